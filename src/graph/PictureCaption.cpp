/*
 * Builds the caption placed with a printed or saved chart. composeTitle, period and strings are
 * independent helpers that yield pieces of a title. setLegend fills the legend either with the
 * entries themselves or, past kMaxLegendEntries, with a range text and a colour key.
 */
#include "graph/PictureCaption.h"

#include <QStringList>

#include <algorithm>

#include "base/DateTimeValue.h"

QString PictureCaption::composeTitle(const QString& loggerId, const QString& comment, const QString& shown,
                                     const QString& period) {
  QStringList parts;
  QString logger = loggerId.trimmed();
  // The comment is quoted and preceded by a space only when there is an identifier; a blank
  // comment adds nothing.
  if (!comment.trimmed().isEmpty())
    logger += (logger.isEmpty() ? QString() : QStringLiteral(" ")) + QStringLiteral("«") + comment.trimmed() +
              QStringLiteral("»");
  for (const QString& part : {logger, shown.trimmed(), period.trimmed()})
    if (!part.isEmpty()) parts << part;
  return parts.join(QStringLiteral(", "));
}

QString PictureCaption::period(double fromDays, double toDays, const QLocale& locale) {
  // Reversed bounds are swapped; an invalid date on either side gives an empty period, which
  // composeTitle then leaves out.
  if (toDays < fromDays) std::swap(fromDays, toDays);
  const QString format = locale.dateFormat(QLocale::ShortFormat);
  const QDate from = DateTimeValue::toQDateTime(fromDays).date();
  const QDate to = DateTimeValue::toQDateTime(toDays).date();
  if (!from.isValid() || !to.isValid()) return {};
  if (from == to) return locale.toString(from, format);
  return QStringLiteral("с ") + locale.toString(from, format) + QStringLiteral(" по ") + locale.toString(to, format);
}

QString PictureCaption::strings(int count) {
  if (count <= 0) return {};
  if (count == 1) return QStringLiteral("термокоса 1");
  return QStringLiteral("термокосы 1–%1").arg(count);
}

void PictureCaption::setLegend(const std::vector<Entry>& lines) {
  entries.clear();
  rangeText.clear();
  key.clear();
  // All three legend fields are cleared first, so only one form is ever set. Exactly 16 lines
  // still get named entries; 17 give the first and last titles, the count 17 and 17 colours.
  if (static_cast<int>(lines.size()) <= kMaxLegendEntries) {
    entries = lines;
    return;
  }
  rangeText = lines.front().title + QStringLiteral(" … ") + lines.back().title + QStringLiteral(", линий: ") +
              QString::number(lines.size());
  key.reserve(lines.size());
  for (const Entry& line : lines) key.push_back(line.colour);
}
