#include "graph/XlsxExport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <xlsxwriter.h>

#include <minizip/unzip.h>

#include "base/RegionalSettings.h"
#include "base/SystemErrorText.h"
#include "data/DayCount.h"
#include "data/SensorLabels.h"

namespace {

constexpr int kSheetNameLength = 31;
constexpr double kSecondsPerDay = 86400.0;

/// The formats every sheet shares; they belong to the workbook.
struct Formats {
  lxw_format* heading = nullptr;
  lxw_format* date = nullptr;
  lxw_format* hundredths = nullptr;
};

QString serialText(int16_t serial) {
  return QStringLiteral("%1").arg(static_cast<uint16_t>(serial), 5, 10, QLatin1Char('0'));
}

/// A name no earlier sheet has (sheet names compare without regard to case), at most 31
/// characters with its suffix.
QString uniqueName(const QString& wanted, QSet<QString>& taken) {
  QString name = wanted;
  for (int n = 2; taken.contains(name.toCaseFolded()); ++n) {
    const QString suffix = QStringLiteral(" (%1)").arg(n);
    name = wanted.left(kSheetNameLength - suffix.size()) + suffix;
  }
  taken.insert(name.toCaseFolded());
  return name;
}

void writeText(lxw_worksheet* sheet, int row, int column, const QString& text, lxw_format* format = nullptr) {
  worksheet_write_string(sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column), text.toUtf8().constData(),
                         format);
}

void writeNumber(lxw_worksheet* sheet, int row, int column, double value, lxw_format* format = nullptr) {
  worksheet_write_number(sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column), value, format);
}

/// The header block and the column headings of a sheet holding string k of logger l.
void writeHeader(lxw_worksheet* sheet, const Formats& f, const MeasurementSet& set, const XlsxExport::Logger& l,
                 int k) {
  const auto tk = static_cast<size_t>(k);
  const auto& distances = set.Distance[l.index][tk];
  const uint8_t type = set.TkType[l.index][tk];
  writeText(sheet, 0, 0, QStringLiteral("Логгер"), f.heading);
  writeText(sheet, 0, 1, l.id);
  writeText(sheet, 1, 0, QStringLiteral("Комментарий"), f.heading);
  if (!l.comment.isEmpty()) writeText(sheet, 1, 1, l.comment);
  writeText(sheet, 2, 0, QStringLiteral("Термокоса"), f.heading);
  writeText(sheet, 2, 1, serialText(set.TkSn[l.index][tk]));
  writeText(sheet, 3, 0, QStringLiteral("Тип термокосы"), f.heading);
  writeNumber(sheet, 3, 1, type);

  const int headings = XlsxExport::HeaderRows - 1;
  writeText(sheet, headings, 0, QStringLiteral("№"), f.heading);
  writeText(sheet, headings, 1, QStringLiteral("Дата, время"), f.heading);
  writeText(sheet, headings, 2, QStringLiteral("Батарея, В"), f.heading);
  // Widths in characters: the header block's titles, a full date-time, and each heading.
  worksheet_set_column(sheet, 0, 0, 15, nullptr);
  worksheet_set_column(sheet, 1, 1, 20, nullptr);
  worksheet_set_column(sheet, 2, 2, 11, nullptr);
  for (size_t s = 0; s < distances.size(); ++s) {
    const QString heading = XlsxExport::sensorHeading(distances, s, type);
    const auto column = static_cast<lxw_col_t>(3 + s);
    writeText(sheet, headings, static_cast<int>(column), heading, f.heading);
    worksheet_set_column(sheet, column, column, std::max<double>(9, heading.size() + 2), nullptr);
  }
  worksheet_freeze_panes(sheet, static_cast<lxw_row_t>(XlsxExport::HeaderRows), 0);
}

/// Whether every part of the package at path reads back whole (each entry's check value
/// holds) and every worksheet ends with its closing tag. libxlsxwriter does not check its
/// writes to the temporary files that hold the sheets' rows: on a full disk it packs a cut
/// sheet and reports success.
bool readsBackWhole(const QByteArray& path) {
  unzFile zip = unzOpen64(path.constData());
  if (!zip) return false;
  bool whole = true;
  std::vector<char> buffer(1 << 16);
  for (int at = unzGoToFirstFile(zip); at == UNZ_OK && whole; at = unzGoToNextFile(zip)) {
    char name[512] = {};
    if (unzGetCurrentFileInfo64(zip, nullptr, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK ||
        unzOpenCurrentFile(zip) != UNZ_OK) {
      whole = false;
      break;
    }
    QByteArray tail;
    int got = 0;
    while ((got = unzReadCurrentFile(zip, buffer.data(), static_cast<unsigned>(buffer.size()))) > 0)
      tail = (tail + QByteArray(buffer.data(), got)).right(64);
    const bool crcOk = unzCloseCurrentFile(zip) == UNZ_OK;
    const bool worksheet = QByteArray(name).startsWith("xl/worksheets/");
    whole = got == 0 && crcOk && (!worksheet || tail.trimmed().endsWith("</worksheet>"));
  }
  unzClose(zip);
  return whole;
}

}  // namespace

QString XlsxExport::sheetName(const QString& loggerId, int16_t serial) {
  QString name = loggerId.trimmed() + QStringLiteral(" ТК ") + serialText(serial);
  for (QChar& c : name)
    if (QStringLiteral("[]:*?/\\").contains(c) || c.unicode() < 0x20) c = QLatin1Char('_');
  name = name.left(kSheetNameLength).trimmed();
  // A sheet name may neither begin nor end with an apostrophe.
  while (name.startsWith(QLatin1Char('\'')) || name.endsWith(QLatin1Char('\''))) {
    name = name.startsWith(QLatin1Char('\'')) ? name.mid(1) : name.chopped(1);
    name = name.trimmed();
  }
  return name;
}

QString XlsxExport::sensorHeading(const std::vector<int16_t>& distances, size_t s, uint8_t type) {
  // A probe's codes are quantity kinds, not positions.
  if (type == 4) return s < distances.size() ? QuantityKindHeading(SensorLabelNumber(distances[s])) : QString();
  return SensorLabels::text(distances, s, true, RegionalSettings::locale());
}

bool XlsxExport::save(const QString& fileName, const MeasurementSet& set, const std::vector<Logger>& loggers,
                      QString* error, int rowsPerSheet) {
  const auto fail = [error](const QString& reason) {
    if (error) *error = reason;
    return false;
  };
  // The workbook goes to a fresh name beside the target and takes its place only when whole.
  const QFileInfo target(fileName);
  QString partName;
  {
    QTemporaryFile reserve(
        target.absoluteDir().filePath(QStringLiteral(".") + target.fileName() + QStringLiteral(".XXXXXX")));
    if (!reserve.open()) return fail(SystemErrorText::translated(reserve.errorString()));
    partName = reserve.fileName();
  }
  const QByteArray partPath = QFile::encodeName(partName);

  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  lxw_workbook* book = workbook_new_opt(partPath.constData(), &options);
  if (!book) return fail(SystemErrorText::fromErrno(errno));
  Formats f;
  f.heading = workbook_add_format(book);
  format_set_bold(f.heading);
  f.date = workbook_add_format(book);
  format_set_num_format(f.date, "dd.mm.yyyy hh:mm:ss");
  f.hundredths = workbook_add_format(book);
  format_set_num_format(f.hundredths, "0.00");

  const int perSheet = std::max(1, rowsPerSheet - HeaderRows);
  QSet<QString> taken;
  for (const Logger& l : loggers) {
    for (int k = 0; k < set.tkCount(l.index); ++k) {
      const auto tk = static_cast<size_t>(k);
      const QString base = sheetName(l.id, set.TkSn[l.index][tk]);
      const auto& times = set.MeasTime[l.index][tk];
      const auto& battery = set.BatteryVoltage[l.index][tk];
      const auto& series = set.Temp[l.index][tk];
      const int count = set.measurementCount(l.index, k);
      int part = 0;
      for (int first = 0; first < count || (first == 0 && part == 0); first += perSheet) {
        ++part;
        const QString name = uniqueName(part == 1 ? base : base + QStringLiteral(" (%1)").arg(part), taken);
        lxw_worksheet* sheet = workbook_add_worksheet(book, name.toUtf8().constData());
        if (!sheet) {
          workbook_close(book);
          QFile::remove(partName);
          return fail(QStringLiteral("не удалось добавить лист ") + name);
        }
        writeHeader(sheet, f, set, l, k);
        const int last = std::min(count, first + perSheet);
        for (int m = first; m < last; ++m) {
          const auto mi = static_cast<size_t>(m);
          const int row = HeaderRows + (m - first);
          writeNumber(sheet, row, 0, m + 1);
          // The day count is the spreadsheet's own date serial; whole seconds, as every date
          // text of the program shows it.
          const DayCount t = DayCount::split(times[mi]);
          writeNumber(sheet, row, 1, QDate(1899, 12, 30).daysTo(t.date) + t.secondOfDay / kSecondsPerDay, f.date);
          writeNumber(sheet, row, 2, battery[mi] / 100.0, f.hundredths);
          for (size_t s = 0; s < series.size(); ++s)
            if (series[s][mi] != NoTempValue)
              writeNumber(sheet, row, 3 + static_cast<int>(s), series[s][mi] / 100.0, f.hundredths);
        }
      }
    }
  }

  const lxw_error closed = workbook_close(book);
  if (closed != LXW_NO_ERROR) {
    // Only a file that could not be created leaves a system reason behind.
    const int cause = errno;
    QFile::remove(partName);
    if (closed == LXW_ERROR_CREATING_XLSX_FILE)
      return fail(QStringLiteral("не удалось создать файл книги: ") + SystemErrorText::fromErrno(cause));
    if (closed == LXW_ERROR_CREATING_TMPFILE)
      return fail(QStringLiteral("не удалось создать временный файл: ") + SystemErrorText::fromErrno(cause));
    return fail(QStringLiteral("ошибка записи книги (код %1)").arg(static_cast<int>(closed)));
  }
  if (!readsBackWhole(partPath)) {
    QFile::remove(partName);
    return fail(QStringLiteral("книга записана не полностью: нет места на диске?"));
  }
  if (std::rename(partPath.constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
    const int cause = errno;
    QFile::remove(partName);
    return fail(SystemErrorText::fromErrno(cause));
  }
  return true;
}
