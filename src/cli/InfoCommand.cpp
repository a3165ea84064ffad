/*
 * Implements info: reads a data file and describes its loggers, thermal strings and measurements,
 * either as Russian text or as JSON streamed to stdout. loggersOf gives one list for both file
 * kinds, so both writers walk the measurement set by each logger's index in the same way. The run
 * reports an output failure, or a file that was not read to its end, as exit code 1, after
 * printing what was read.
 */
#include "cli/InfoCommand.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>

#include "base/StringFunc.h"
#include "cli/CliCommand.h"
#include "cli/CliDataFile.h"
#include "data/DataFileTexts.h"
#include "data/DayCount.h"

namespace {

// One logger of either file kind; index is its slot in the measurement set.
struct LoggerView {
  QString id, firmware, comment;
  int index;  // in the set
};

std::vector<LoggerView> loggersOf(const DataFileContent& c) {
  std::vector<LoggerView> out;
  // A USB file has at most one logger, at index 0, and none when its set is empty; it carries no
  // comment.
  if (c.usbFile) {
    if (c.usbSet.loggerCount() > 0) out.push_back({c.usbHeader.loggerId, c.usbHeader.firmware, QString(), 0});
  } else {
    // Radio loggers keep their list order, so index i is both their position in the list and their
    // slot in the set.
    for (size_t i = 0; i < c.radioLoggers.size(); ++i)
      out.push_back({c.radioLoggers[i].LoggerId, c.radioLoggers[i].Firmware, c.radioLoggers[i].Comment, int(i)});
  }
  return out;
}

// Writes the document as it goes, in QJsonDocument's compact form with the keys in its
// order: built whole, the document of a large file would take many times the file's size.
class JsonStream {
 public:
  // Reserves room past the flush threshold so that appends between flushes rarely reallocate.
  explicit JsonStream(std::FILE* out) : out_(out) { buffer_.reserve(kFlushBytes + 4096); }
  // The destructor writes out what is left, so the closing "}\n" reaches stdout only when
  // writeJson returns, before runInfo flushes.
  ~JsonStream() { flush(); }
  JsonStream(const JsonStream&) = delete;
  JsonStream& operator=(const JsonStream&) = delete;

  void text(const QString& value) {
    put('"');
    const QByteArray utf8 = value.toUtf8();
    for (const char ch : utf8) {
      // Compared unsigned so that bytes of multibyte UTF-8 characters (0x80 and up) are never
      // taken for control bytes.
      const auto u = static_cast<unsigned char>(ch);
      if (u == '"' || u == '\\') {
        put('\\');
        put(ch);
      } else if (u < 0x20) {
        static const char kHex[] = "0123456789abcdef";
        const char* named = u == '\b'   ? "b"
                            : u == '\f' ? "f"
                            : u == '\n' ? "n"
                            : u == '\r' ? "r"
                            : u == '\t' ? "t"
                                        : nullptr;
        put('\\');
        if (named) {
          put(*named);
        } else {
          raw("u00");
          put(kHex[u >> 4]);
          put(kHex[u & 0xF]);
        }
      } else {
        put(ch);
      }
    }
    put('"');
  }
  void number(int64_t value) {
    char digits[24];
    // 24 bytes hold any int64_t in decimal with its sign (at most 20 characters), so to_chars
    // cannot run out of room.
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    buffer_.append(digits, end);
    flushIfFull();
  }
  void boolean(bool value) { raw(value ? "true" : "false"); }
  /// "key": of the next member; first: no comma before it.
  void key(const char* name, bool first = false) {
    if (!first) put(',');
    put('"');
    raw(name);
    raw("\":");
  }
  void put(char c) {
    buffer_ += c;
    flushIfFull();
  }
  void raw(const char* s) {
    buffer_ += s;
    flushIfFull();
  }

 private:
  static constexpr size_t kFlushBytes = 1 << 16;
  void flushIfFull() {
    if (buffer_.size() >= kFlushBytes) flush();
  }
  void flush() {
    // A short write sets the stream's error flag, which runInfo tests after flushing.
    std::fwrite(buffer_.data(), 1, buffer_.size(), out_);
    buffer_.clear();
  }

  std::FILE* out_;
  std::string buffer_;
};

// Keys are written alphabetically at each level (damaged_lines to variant; comment, firmware, id,
// strings), so a new key has to go in its sorted place to keep that order.
void writeJson(const DataFileContent& c, std::FILE* out) {
  const MeasurementSet& set = c.set();
  JsonStream j(out);
  j.put('{');
  j.key("damaged_lines", true);
  j.number(c.damagedCount);
  j.key("end_reached");
  j.boolean(c.endReached);
  j.key("loggers");
  j.put('[');
  bool firstLogger = true;
  for (const LoggerView& l : loggersOf(c)) {
    // exchange returns the old flag and clears it: no comma before the first logger, and one
    // before each logger after it.
    if (!std::exchange(firstLogger, false)) j.put(',');
    j.put('{');
    j.key("comment", true);
    j.text(l.comment);
    j.key("firmware");
    j.text(l.firmware);
    j.key("id");
    j.text(l.id);
    j.key("strings");
    j.put('[');
    for (int k = 0; k < set.tkCount(l.index); ++k) {
      if (k > 0) j.put(',');
      j.put('{');
      j.key("measurements", true);
      j.put('[');
      // Temp is indexed by sensor first and then by measurement: series[s][m] is sensor s's value
      // at measurement m.
      const auto& series = set.Temp[l.index][k];
      for (int m = 0; m < set.measurementCount(l.index, k); ++m) {
        if (m > 0) j.put(',');
        j.put('{');
        j.key("battery", true);
        j.number(set.BatteryVoltage[l.index][k][m]);
        j.key("time");
        j.text(IsoTimeText(set.MeasTime[l.index][k][m]));
        j.key("values");
        j.put('[');
        for (size_t s = 0; s < series.size(); ++s) {
          if (s > 0) j.put(',');
          j.number(series[s][m]);
        }
        j.raw("]}");
      }
      j.put(']');
      j.key("positions");
      j.put('[');
      bool firstPosition = true;
      for (const int16_t d : set.Distance[l.index][k]) {
        if (!std::exchange(firstPosition, false)) j.put(',');
        j.number(d);
      }
      j.put(']');
      j.key("serial");
      // The cast maps the serial into 0..65535 (for example, -1 becomes 65535), the same as the
      // text output prints it.
      j.number(static_cast<uint16_t>(set.TkSn[l.index][k]));
      j.key("type");
      j.number(set.TkType[l.index][k]);
      j.put('}');
    }
    j.raw("]}");
  }
  j.put(']');
  j.key("signature_ok");
  j.boolean(c.signatureOk);
  j.key("variant");
  j.text(c.usbFile ? QStringLiteral("usb") : QStringLiteral("radio"));
  j.raw("}\n");
}

// Builds the whole report in one QString and writes it as UTF-8 with a single fputs; it holds
// counts and time ranges, not the measured values.
void printText(const QString& fileName, const DataFileContent& c) {
  const MeasurementSet& set = c.set();
  QString out;
  out += QStringLiteral("файл: %1\n").arg(fileName);
  out += QStringLiteral("вид: %1\n").arg(c.usbFile ? QStringLiteral("USB") : QStringLiteral("радиоканал"));
  out += QStringLiteral("прочитан до конца: %1\n").arg(c.endReached ? QStringLiteral("да") : QStringLiteral("нет"));
  out += QStringLiteral("повреждено строк: %1\n").arg(c.damagedCount);
  out += QStringLiteral("подпись: %1\n").arg(c.signatureOk ? QStringLiteral("верна") : QStringLiteral("нарушена"));
  const auto loggers = loggersOf(c);
  out += QStringLiteral("логгеров: %1\n").arg(loggers.size());
  for (const LoggerView& l : loggers) {
    // A file that does not say which firmware wrote it holds the data files' own "n/a".
    const QString firmware = l.firmware == QLatin1String("n/a") ? QStringLiteral("не указана") : l.firmware;
    out += QStringLiteral("логгер %1, микропрограмма %2, комментарий \"%3\"\n").arg(l.id, firmware, l.comment);
    for (int k = 0; k < set.tkCount(l.index); ++k) {
      const int m = set.measurementCount(l.index, k);
      // Numbered from 1, as summary, plot and the window number them.
      out += QStringLiteral("  термокоса %1: тип %2, номер %3, %4, %5")
                 .arg(k + 1)
                 .arg(set.TkType[l.index][k])
                 .arg(static_cast<uint16_t>(set.TkSn[l.index][k]))
                 .arg(CountText(set.sensorCount(l.index, k), QStringLiteral("датчик"), QStringLiteral("датчика"),
                                QStringLiteral("датчиков")),
                      CountText(m, QStringLiteral("замер"), QStringLiteral("замера"), QStringLiteral("замеров")));
      // Only when there are measurements, since front() and back() need a non-empty time list.
      if (m > 0)
        out += QStringLiteral(", %1 .. %2")
                   .arg(IsoTimeText(set.MeasTime[l.index][k].front()), IsoTimeText(set.MeasTime[l.index][k].back()));
      out += QLatin1Char('\n');
    }
  }
  std::fputs(out.toUtf8().constData(), stdout);
}

}  // namespace

CliParsed<InfoOptions> parseInfoArguments(const QStringList& args) {
  InfoOptions o;
  // Any argument not starting with "--" is the file, and a second one is refused, so exactly one
  // file is accepted; "--json" may be given more than once.
  for (const QString& a : args) {
    if (a == QStringLiteral("--json"))
      o.json = true;
    else if (a.startsWith(QStringLiteral("--")))
      return CliProblem{QStringLiteral("неизвестный параметр ") + a};
    else if (!o.fileName.isEmpty())
      return CliProblem{QStringLiteral("лишний параметр ") + a};
    else
      o.fileName = a;
  }
  if (o.fileName.isEmpty()) return CliProblem{QStringLiteral("не задан файл данных")};
  return o;
}

int runInfo(const InfoOptions& o) {
  const QString& fileName = o.fileName;
  const bool json = o.json;
  DataFileContent content;
  if (!CliReadDataFile(fileName, content)) return 1;
  if (json)
    writeJson(content, stdout);
  else
    printText(fileName, content);
  // Output that did not all arrive (a full disk, a closed pipe) is a failed command.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    CliError(QStringLiteral("Не удалось вывести сведения о файле ") + fileName);
    return 1;
  }
  // What was read has already been printed; a file not read to its end still fails afterwards,
  // with exit code 1.
  if (!content.endReached) {
    // Only the first line of the critical-error text, up to its first "\r\n", is used, followed by
    // the reader's own error in parentheses when it gave one.
    CliError(DataFileTexts::CriticalErrorText(fileName).section(QStringLiteral("\r\n"), 0, 0) +
             (content.errorText.isEmpty() ? QString() : QStringLiteral(" (") + content.errorText + QLatin1Char(')')));
    return 1;
  }
  return 0;
}

const CliCommand& infoCommand() {
  static const CliCommand command(
      "info", "info FILE.tmd [--json]", {},
      [](const QStringList& args) {
        const CliParsed<InfoOptions> parsed = parseInfoArguments(args);
        return parsed.options ? runInfo(*parsed.options) : CliUsageError(parsed.problem, infoCommand().help);
      },
      "показать, что содержит файл данных: логгеры, термокосы, замеры, подпись");
  return command;
}
