/*
 * Writes data files in the layout DataFileParser reads: comment lines at the head, then for each
 * logger a logger line and for each thermal string a header line of sensor distances and one line
 * per measurement, each record closed by a three-digit CRC check value. Text collects in buf_ and
 * is written to the device in chunks through flush, and a failed write clears ok_. writeHead comes
 * first, writeLogger next, and flush(true) writes whatever is left. The file functions write
 * through QSaveFile, while radioBytes and usbBytes write into memory.
 */
#include "data/DataFileWriter.h"

#include <QBuffer>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <charconv>
#include <cmath>
#include <functional>

#include "base/AtomicSave.h"
#include "base/Clock.h"
#include "base/Cp1251.h"
#include "base/Crc8.h"
#include "base/DateTimeValue.h"
#include "base/NativeFileName.h"
#include "base/UserPrompt.h"
#include "data/DayCount.h"

namespace {

// Bytes buf_ collects before flush(false) writes them out: 1 MiB.
constexpr qsizetype kChunk = 1 << 20;

// Right-aligns value in a field of width characters; a longer number is written whole.
char* putNumber(char* p, int value, int width) {
  // Large enough for any int in decimal, sign included.
  char digits[16];
  const auto res = std::to_chars(digits, digits + sizeof digits, value);
  const int len = static_cast<int>(res.ptr - digits);
  // Example: value 23, width 7 gives five spaces then "23"; -32768 takes 6 characters, so a
  // width-7 field always keeps at least one space.
  for (int i = len; i < width; ++i) *p++ = ' ';
  for (int i = 0; i < len; ++i) *p++ = digits[i];
  return p;
}

// Writes the last two decimal digits, e.g. 123 gives "23".
char* putTwo(char* p, int value) {
  *p++ = static_cast<char>('0' + value / 10 % 10);
  *p++ = static_cast<char>('0' + value % 10);
  return p;
}

// "dd.mm.yy hh:nn:ss" of a day count.
char* putStamp(char* p, double value) {
  // Always writes exactly 17 characters, which is the size of writeHead's stamp buffer.
  const DayCount t = DayCount::split(value);
  p = putTwo(p, t.date.day());
  *p++ = '.';
  p = putTwo(p, t.date.month());
  *p++ = '.';
  // Keeps the two-digit year non-negative: 2024 gives 24, and -1 gives (-1 + 100) % 100 = 99.
  p = putTwo(p, ((t.date.year() % 100) + 100) % 100);
  *p++ = ' ';
  p = putTwo(p, t.hour());
  *p++ = ':';
  p = putTwo(p, t.minute());
  *p++ = ':';
  return putTwo(p, t.second());
}

// A thermal-string serial is the logger's unsigned 16-bit number kept in a signed field;
// written as that number it always fits the five zero-filled digits the reader takes.
QByteArray serialField(int16_t serial) {
  QByteArray digits = QByteArray::number(static_cast<uint16_t>(serial));
  while (digits.size() < 5) digits.prepend('0');
  return digits;
}

bool writeDataFile(const QString& fileName, bool showErrors, UserPrompt& prompt, const QString& busyText,
                   const std::function<bool(DataFileWriter&)>& body) {
  const QFileInfo info(fileName);
  const QDir folder = info.absoluteDir();
  // Makes one missing folder level; if that fails, the save file's open fails and the busy text is
  // shown.
  if (!folder.exists()) QDir().mkdir(folder.absolutePath());
  // Qt would write a name with bytes that are not UTF-8 under another name.
  if (!NativeFileName::qtCanName(fileName)) {
    if (showErrors)
      prompt.error(QStringLiteral("Не удалось сохранить файл ") + fileName + QStringLiteral(": ") +
                   NativeFileName::notUtf8Text());
    return false;
  }
  // QSaveFile replaces fileName only on a successful commit, so a failed body or commit leaves any
  // earlier file as it was.
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly)) {
    if (showErrors) prompt.error(busyText);
    return false;
  }
  DataFileWriter writer(file);
  // body returns false once the writer's ok_ is cleared; cancelWriting then discards what was
  // written.
  if (!body(writer) || !CommitSaveFile(file)) {
    file.cancelWriting();
    if (showErrors)
      prompt.error(QStringLiteral("Критическая ошибка при сохранении файла ") + fileName + QLatin1Char('!'));
    return false;
  }
  return true;
}

}  // namespace

// For a line that does not end a record, the CRC also runs over its CR LF, so one check value
// covers every line of a record. A line that ends a record gets " (nnn)", the register in three
// decimal digits (7 gives " (007)"), and the register restarts at 0. That suffix and its line
// break are left out of the CRC.
void WriteSignedLine(QByteArray& out, QByteArrayView text, uint8_t& crcRegister, bool endsRecord) {
  crcRegister = Crc8::compute(text.data(), static_cast<size_t>(text.size()), crcRegister);
  out.append(text);
  if (endsRecord) {
    char suffix[6] = {
        ' ', '(', char('0' + crcRegister / 100), char('0' + crcRegister / 10 % 10), char('0' + crcRegister % 10), ')'};
    out.append(suffix, 6);
    crcRegister = 0;
  } else {
    static const char kCrLf[2] = {'\r', '\n'};
    crcRegister = Crc8::compute(kCrLf, 2, crcRegister);
  }
  out.append("\r\n", 2);
}

QString DataFileWriter::SpacedLoggerId(const QString& loggerId) {
  // A space before the 5th character, then one before the 8th of the result; a short
  // identity gets its spaces at the end.
  QString text = loggerId;
  // Example: "ABCDEFGH" becomes "ABCD EFGH", then "ABCD EF GH"; "AB" becomes "AB " and then "AB
  // ".
  text.insert(std::min<qsizetype>(4, text.size()), QLatin1Char(' '));
  text.insert(std::min<qsizetype>(7, text.size()), QLatin1Char(' '));
  return text;
}

bool DataFileWriter::flush(bool force) {
  // Without force, nothing is written until the buffer reaches kChunk. After a failed write, the
  // buffer is dropped unwritten and the result stays false.
  if (buf_.isEmpty() || (!force && buf_.size() < kChunk)) return ok_;
  if (ok_ && out_.write(buf_) != buf_.size()) ok_ = false;
  // resize, not clear: clear() gives the chunk's memory back, and every chunk after it
  // would grow again from nothing, copying itself over and over.
  buf_.resize(0);
  return ok_;
}

void DataFileWriter::writeHead(bool usb, const QDateTime& written) {
  // A chunk plus room for the lines appended before the next flush.
  buf_.reserve(kChunk + 64 * 1024);
  char stamp[17];
  putStamp(stamp, DateTimeValue::fromQDateTime(written));
  // The parser takes a comment line containing " (USB) " as marking a USB file.
  QByteArray first =
      usb ? QByteArray("//[tmd] Created by Tundrabase (USB) ") : QByteArray("//[tmd] Created by Tundrabase ");
  first.append(stamp, 17);
  for (const QByteArray& line :
       {first,
        Cp1251::encode(
            QStringLiteral("//Предупреждение: Внесение изменений в данные приведет к нарушению электронной подписи")),
        Cp1251::encode(QStringLiteral("//Комментарии:")), QByteArray("//")}) {
    // Head lines carry no check value and leave no CRC register running.
    buf_.append(line);
    buf_.append("\r\n", 2);
  }
}

void DataFileWriter::writeLogger(const MeasurementSet& set, int logger, const QByteArray& loggerLine) {
  uint8_t reg = 0;
  // The first record of a logger chains the empty line, the logger line, its first string's header
  // line and that string's first measurement line into one register.
  WriteSignedLine(buf_, QByteArrayView(), reg, false);
  WriteSignedLine(buf_, loggerLine, reg, false);
  std::vector<char> line;
  for (int tk = 0; tk < set.tkCount(logger); ++tk) {
    if (tk > 0) {
      // Each later string starts from zero, even when the string before it wrote no measurement
      // line and left the register running.
      reg = 0;
      WriteSignedLine(buf_, QByteArrayView(), reg, false);
    }
    const auto& distances = set.Distance[logger][tk];
    const auto& series = set.Temp[logger][tk];
    const size_t sensors = distances.size();
    // Longest line: stamp, battery, fields of at most 7 characters each.
    line.resize(64 + 8 * sensors);

    // With a one-digit type and serial 42, "T3   SN 00042" plus nine spaces is 22 characters, so
    // the first distance field starts at offset 22, where the reader's field search begins
    // (LayoutEstimate: 22 + type digits - 1).
    QByteArray tkLine = "T" + QByteArray::number(set.TkType[logger][tk]) + "   SN " +
                        serialField(set.TkSn[logger][tk]) + QByteArray(9, ' ');
    {
      char* p = line.data();
      for (const int16_t d : distances) p = putNumber(p, d, ValueFieldWidth);
      tkLine.append(line.data(), p - line.data());
    }
    WriteSignedLine(buf_, tkLine, reg, false);

    const auto& times = set.MeasTime[logger][tk];
    const auto& battery = set.BatteryVoltage[logger][tk];
    for (size_t m = 0; m < times.size(); ++m) {
      char* p = putStamp(line.data(), times[m]);
      // The battery value goes in a field of 4 followed by 'V', e.g. 36 gives "  36V".
      p = putNumber(p, battery[m], 5 - 1);
      *p++ = 'V';
      for (size_t s = 0; s < sensors; ++s) p = putNumber(p, series[s][m], ValueFieldWidth);
      WriteSignedLine(buf_, QByteArrayView(line.data(), p - line.data()), reg, true);
      // After a failed write, this logger's remaining lines are not built.
      if (!flush(false)) return;
    }
  }
}

bool DataFileWriter::writeRadio(const MeasurementSet& set, const RfLoggerArray& loggers, const QDateTime& written) {
  writeHead(false, written);
  // Bounded by both counts; loggers that are not Selected or have no data are left out.
  for (int i = 0; i < set.loggerCount() && i < static_cast<int>(loggers.size()); ++i) {
    if (!loggers[i].Selected || !set.hasData(i)) continue;
    // A comment is one line of the file; a line break in it would split the logger line.
    QString comment = loggers[i].Comment;
    comment.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    writeLogger(set, i, Cp1251::encode(SpacedLoggerId(loggers[i].LoggerId) + QStringLiteral(" © ") + comment));
    if (!ok_) break;
  }
  // Writes the rest and returns false if any write failed.
  return flush(true);
}

bool UsbSetLacksIdentity(const MeasurementSet& set, const QString& loggerId) {
  // Data for logger 0 with a blank or whitespace-only identity: the logger line would have no
  // identity.
  return set.hasData(0) && loggerId.trimmed().isEmpty();
}

bool DataFileWriter::writeUsb(const MeasurementSet& set, const QString& loggerId, const QDateTime& written) {
  if (UsbSetLacksIdentity(set, loggerId)) {
    // Nothing is written, and ok_ stays false for later calls.
    ok_ = false;
    return false;
  }
  writeHead(true, written);
  // A USB file holds logger 0 alone, with nothing after " © "; with no data the file holds only
  // the head.
  if (set.hasData(0)) writeLogger(set, 0, Cp1251::encode(SpacedLoggerId(loggerId) + QStringLiteral(" © ")));
  return flush(true);
}

QByteArray DataFileWriter::radioBytes(const MeasurementSet& set, const RfLoggerArray& loggers,
                                      const QDateTime& written) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  DataFileWriter(buffer).writeRadio(set, loggers, written);
  // Whatever was written into the buffer, whatever writeRadio returned.
  return buffer.data();
}

QByteArray DataFileWriter::usbBytes(const MeasurementSet& set, const QString& loggerId, const QDateTime& written) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  DataFileWriter(buffer).writeUsb(set, loggerId, written);
  return buffer.data();
}

bool WriteRadioDataFile(const QString& fileName, bool showErrors, const MeasurementSet& set,
                        const RfLoggerArray& loggers, UserPrompt& prompt, const Clock& clock) {
  return writeDataFile(fileName, showErrors, prompt,
                       QStringLiteral("Файл ") + fileName + QStringLiteral(" занят другим приложением."),
                       [&](DataFileWriter& w) { return w.writeRadio(set, loggers, clock.now()); });
}

bool WriteUsbDataFile(const QString& fileName, bool showErrors, const MeasurementSet& set, const QString& loggerId,
                      UserPrompt& prompt, const Clock& clock) {
  // Checked before writeDataFile, so no folder is made and no save file is opened.
  if (UsbSetLacksIdentity(set, loggerId)) {
    if (showErrors) prompt.error(kNoLoggerIdText);
    return false;
  }
  return writeDataFile(fileName, showErrors, prompt,
                       QStringLiteral("Файл ") + fileName + QStringLiteral(" занят другим приложением"),
                       [&](DataFileWriter& w) { return w.writeUsb(set, loggerId, clock.now()); });
}
