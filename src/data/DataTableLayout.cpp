/*
 * Turns one logger of a MeasurementSet into table geometry, headings and cell text. Build only
 * records the set, logger and view and counts measurements and sensors; every later call reads the
 * set again, checking each index. A cell maps to a measurement k and an item, chosen by the view:
 * items 0–2 are the fixed columns, then one per sensor. stringFor then finds the thermal string to
 * read, taking strings_ newest first. Static helpers format hundredths, apply the range test and
 * compute the sizing rule that DataTableGrid uses.
 */
#include "data/DataTableLayout.h"

#include <QDateTime>

#include "base/DateTimeValue.h"
#include "data/MeasurementSet.h"
#include "data/SensorLabels.h"

void DataTableLayout::Build(const MeasurementSet* set, int loggerIndex, DataTableView view, bool dateLineBreak) {
  set_ = set;
  logger_ = loggerIndex;
  view_ = view;
  dateLineBreak_ = dateLineBreak;
  measurements_ = 0;
  sensors_ = 0;
  strings_.clear();
  // Without a set, a logger or data, both counts stay 0 and strings_ stays empty, so every cell
  // and sensor heading is empty.
  if (set == nullptr || loggerIndex < 0 || !set->hasData(loggerIndex)) return;
  const int strings = set->tkCount(loggerIndex);
  // measurements_ comes from the last string that has any measurements; sensors_ from the last
  // string, even when it has none. With two strings of 100 and 50 measurements and 5 and 3
  // sensors, for example, the counts are 50 and 3.
  for (int t = 0; t < strings; ++t) {
    const int m = stringMeasurements(t);
    if (m > 0) measurements_ = m;
    sensors_ = stringSensors(t);
  }
  // Newest first, so the searches in stringFor and stringForSensor return the last string that has
  // the cell.
  for (int t = strings - 1; t >= 0; --t) strings_.push_back(t);
}

int DataTableLayout::rowCount() const { return view_ == DataTableView::ByTime ? measurements_ : FixedCount + sensors_; }

int DataTableLayout::columnCount() const {
  return view_ == DataTableView::ByTime ? FixedCount + sensors_ : measurements_;
}

// By sensor, the heading column is counted too: 0 measurements give 2, and 40 give 41.
int DataTableLayout::gridColumnCount() const {
  // By sensor the grid never has fewer than its heading column and one more.
  return view_ == DataTableView::ByTime ? FixedCount + sensors_ : std::max(2, measurements_ + 1);
}

int DataTableLayout::stringSensors(int tk) const {
  if (set_ == nullptr || tk < 0 || tk >= set_->tkCount(logger_)) return 0;
  const auto& temp = set_->Temp[static_cast<size_t>(logger_)];
  return tk < static_cast<int>(temp.size()) ? static_cast<int>(temp[static_cast<size_t>(tk)].size()) : 0;
}

// A string's measurement count is the length of its sensor 0 series; a string without sensors
// counts as none.
int DataTableLayout::stringMeasurements(int tk) const {
  if (stringSensors(tk) == 0) return 0;
  return static_cast<int>(set_->Temp[static_cast<size_t>(logger_)][static_cast<size_t>(tk)][0].size());
}

// The first string in strings_ order that has measurement k and, when a sensor is given, has that
// sensor. If the newest string has 50 measurements, k = 60 falls through to an older string with
// 100.
int DataTableLayout::stringFor(int k, int sensor) const {
  for (int t : strings_) {
    if (stringMeasurements(t) <= k) continue;
    if (sensor >= 0 && stringSensors(t) <= sensor) continue;
    return t;
  }
  return -1;
}

// The string must also hold a distance for the sensor, because the heading is built from that
// distance.
int DataTableLayout::stringForSensor(int sensor) const {
  for (int t : strings_) {
    if (stringSensors(t) > sensor &&
        static_cast<int>(set_->Distance[static_cast<size_t>(logger_)][static_cast<size_t>(t)].size()) > sensor)
      return t;
  }
  return -1;
}

QString DataTableLayout::sensorHeading(int sensor) const {
  const int t = stringForSensor(sensor);
  if (t < 0) return {};
  const auto l = static_cast<size_t>(logger_);
  const std::vector<int16_t>& distances = set_->Distance[l][static_cast<size_t>(t)];
  const int label = SensorLabelNumber(distances[static_cast<size_t>(sensor)]);
  // Strings whose TkType is 4 head their sensors with a quantity-kind name; all others get a
  // distance label through SensorLabels, which is told whether any labels collide.
  const bool probe = static_cast<size_t>(t) < set_->TkType[l].size() && set_->TkType[l][static_cast<size_t>(t)] == 4;
  if (probe) {
    // A kind the program does not know keeps its number as heading, so the row or column
    // can still be told apart.
    QString heading = QuantityKindHeading(label);
    if (!heading.isEmpty()) return heading;
    return QString::number(label);
  }
  return SensorLabels::text(distances, static_cast<size_t>(sensor), SensorLabels::collide(distances), locale_);
}

QString DataTableLayout::Heading(int section) const {
  const bool byTime = view_ == DataTableView::ByTime;
  switch (section) {
    case 0:
      return byTime ? QStringLiteral("№ п.п.") : QStringLiteral("№ замера");
    case 1:
      // The by-sensor heading has a CR LF because its row wraps; textWidths and fitDateRow both
      // measure it line by line.
      return byTime ? QStringLiteral("Дата, время") : QStringLiteral("Дата,\r\nвремя");
    case 2:
      return QStringLiteral("U бат.");
    default:
      return section >= FixedCount && section < FixedCount + sensors_ ? sensorHeading(section - FixedCount) : QString();
  }
}

// Empty when the string stored no time for measurement k. The date and time go on two lines only
// by sensor with dateLineBreak set.
QString DataTableLayout::dateTimeText(int tk, int k) const {
  const auto& times = set_->MeasTime[static_cast<size_t>(logger_)];
  if (static_cast<size_t>(tk) >= times.size() || static_cast<size_t>(k) >= times[static_cast<size_t>(tk)].size())
    return {};
  const QDateTime dt = DateTimeValue::toQDateTime(times[static_cast<size_t>(tk)][static_cast<size_t>(k)]);
  const QString separator =
      dateLineBreak_ && view_ == DataTableView::BySensor ? QStringLiteral("\r\n") : QStringLiteral(" ");
  return locale_.toString(dt.date(), QLocale::ShortFormat) + separator + dt.time().toString(QStringLiteral("HH:mm:ss"));
}

// The view decides which coordinate is the measurement. By time, row 4 and column 5 give k = 4 and
// item 5, which is sensor 2. For the fixed items sensor is -1, so stringFor checks only that
// measurement k exists.
QString DataTableLayout::CellText(int row, int column) const {
  const bool byTime = view_ == DataTableView::ByTime;
  const int k = byTime ? row : column;
  const int item = byTime ? column : row;
  if (k < 0 || k >= measurements_ || item < 0 || item >= FixedCount + sensors_) return {};
  const int sensor = item - FixedCount;
  const int t = stringFor(k, sensor >= 0 ? sensor : -1);
  if (t < 0) return {};
  const auto l = static_cast<size_t>(logger_);
  const auto tk = static_cast<size_t>(t);
  const auto kk = static_cast<size_t>(k);
  switch (item) {
    case 0:
      return QString::number(k + 1);
    case 1:
      return dateTimeText(t, k);
    case 2: {
      const auto& volts = set_->BatteryVoltage[l];
      if (tk >= volts.size() || kk >= volts[tk].size()) return {};
      return TwoDecimalsText(volts[tk][kk], locale_.decimalPoint());
    }
    default: {
      const auto& series = set_->Temp[l][tk][static_cast<size_t>(sensor)];
      // A missing value (NoTempValue) and a series shorter than k both show as an empty cell.
      if (kk >= series.size() || series[kk] == NoTempValue) return {};
      return TwoDecimalsText(series[kk], locale_.decimalPoint());
    }
  }
}

bool DataTableLayout::OutOfRange(int row, int column, double minLimit, double maxLimit) const {
  const bool byTime = view_ == DataTableView::ByTime;
  const int k = byTime ? row : column;
  const int sensor = (byTime ? column : row) - FixedCount;
  // Only sensor cells can be out of range; the number, date and voltage cells return false here.
  if (k < 0 || k >= measurements_ || sensor < 0 || sensor >= sensors_) return false;
  const int t = stringFor(k, sensor);
  if (t < 0) return false;
  const auto& series = set_->Temp[static_cast<size_t>(logger_)][static_cast<size_t>(t)][static_cast<size_t>(sensor)];
  if (static_cast<size_t>(k) >= series.size()) return false;
  return ValueOutOfRange(series[static_cast<size_t>(k)], minLimit, maxLimit);
}

// The magnitude is taken in long long, so negating the lowest int cannot overflow. Trace: 2150
// gives "21" and fraction 50, written as ".5"; 5 gives "0.05"; 2100 gives just "21".
QString DataTableLayout::HundredthsText(int value, const QString& decimalPoint) {
  const bool negative = value < 0;
  const long long magnitude = negative ? -static_cast<long long>(value) : value;
  QString text = negative ? QStringLiteral("-") : QString();
  text += QString::number(magnitude / 100);
  const int fraction = static_cast<int>(magnitude % 100);
  if (fraction != 0) {
    text += decimalPoint;
    if (fraction % 10 == 0)
      text += QString::number(fraction / 10);
    else
      text += QStringLiteral("%1").arg(fraction, 2, 10, QLatin1Char('0'));
  }
  return text;
}

// Both decimals always appear: 5 gives "0.05", -500 gives "-5.00" and 70 gives "0.70" with a "."
// separator.
QString DataTableLayout::TwoDecimalsText(int value, const QString& decimalPoint) {
  const bool negative = value < 0;
  const long long magnitude = negative ? -static_cast<long long>(value) : value;
  return (negative ? QStringLiteral("-") : QString()) + QString::number(magnitude / 100) + decimalPoint +
         QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

// Stored hundredths become degrees before the comparison. A value equal to a limit counts as
// inside.
bool DataTableLayout::ValueOutOfRange(int16_t value, double minLimit, double maxLimit) {
  if (value == NoTempValue) return false;
  const double v = value / 100.0;
  return v > maxLimit || v < minLimit;
}

DataTableWidths DataTableLayout::BaseWidths(DataTableView view) {
  return view == DataTableView::BySensor ? DataTableWidths{60, 60} : DataTableWidths{40, 110};
}

// The +1 per column is the grid line. By sensor with 10 columns of 60 the span is 610, and a table
// 915 px wide gets 915 * 60 / 610 = 90 per column. By time with 6 columns, 40 and 110 give 5 * 41
// + 110 = 315, and 630 px gives 80 and 220. Integer division can leave the stretched sum a few
// pixels short. A table no wider than the sum keeps the base widths.
DataTableWidths DataTableLayout::SizingRule(DataTableView view, int width, int gridColumns, DataTableWidths base) {
  const long long w = width;
  if (view == DataTableView::BySensor) {
    const long long span = static_cast<long long>(gridColumns) * (base.defaultWidth + 1);
    const int def = span > 0 && span < w ? static_cast<int>(w * base.defaultWidth / span) : base.defaultWidth;
    return {def, def};
  }
  const long long a = static_cast<long long>(gridColumns - 1) * (base.defaultWidth + 1) + base.column1Width;
  if (a > 0 && a < w) return {static_cast<int>(w * base.defaultWidth / a), static_cast<int>(w * base.column1Width / a)};
  return base;
}

namespace {
// A text as wide as any hundredths value of the magnitude of value: every digit "0", the
// fraction in full (digits are of one width in the fonts the tables use).
QString hundredthsTemplate(int value, const QString& decimalPoint) {
  // Integer digits of the magnitude's whole part, written as zeros: -1234 gives "-00.00".
  const long long magnitude = value < 0 ? -static_cast<long long>(value) : value;
  const int integerDigits = static_cast<int>(QString::number(magnitude / 100).size());
  return (value < 0 ? QStringLiteral("-") : QString()) + QString(integerDigits, QLatin1Char('0')) + decimalPoint +
         QStringLiteral("00");
}
}  // namespace

void DataTableLayout::WidestTexts(QStringList& dateTexts, QStringList& otherTexts) const {
  dateTexts.clear();
  otherTexts.clear();
  // The number column is as wide as the digit count of the measurement count: 100 000 measurements
  // give six zeros, and none give one.
  otherTexts << QString(static_cast<int>(QString::number(std::max(1, measurements_)).size()), QLatin1Char('0'));
  // The longest date of its format: two-digit day and month, and a time of two-digit fields.
  const QDateTime widest(QDate(2000, 12, 28), QTime(20, 58, 58));
  const QString date = locale_.toString(widest.date(), QLocale::ShortFormat);
  const QString time = widest.time().toString(QStringLiteral("HH:mm:ss"));
  // One entry per screen line, matching the separator dateTimeText uses.
  if (dateLineBreak_ && view_ == DataTableView::BySensor)
    dateTexts << date << time;
  else
    dateTexts << date + QLatin1Char(' ') + time;
  if (set_ == nullptr || logger_ < 0 || !set_->hasData(logger_)) return;
  const auto l = static_cast<size_t>(logger_);
  // The extremes start at 0, so the templates are never narrower than "0.00", even when every
  // value has the same sign.
  int low = 0, high = 0;
  const auto extremes = [&low, &high](const std::vector<int16_t>& values) {
    for (const int16_t v : values) {
      if (v == NoTempValue) continue;
      low = std::min<int>(low, v);
      high = std::max<int>(high, v);
    }
  };
  for (int t : strings_) {
    const auto tk = static_cast<size_t>(t);
    // Battery voltages join the scan so the voltage column fits too.
    if (l < set_->BatteryVoltage.size() && tk < set_->BatteryVoltage[l].size()) extremes(set_->BatteryVoltage[l][tk]);
    if (tk < set_->Temp[l].size())
      for (const auto& series : set_->Temp[l][tk]) extremes(series);
  }
  const QString point = locale_.decimalPoint();
  otherTexts << hundredthsTemplate(low, point) << hundredthsTemplate(high, point);
}

QString DataTableLayout::SelectionText(int top, int bottom, int left, int right,
                                       const std::function<QString(int, int)>& cell) {
  QString text;
  // An inverted rectangle gives an empty text. Otherwise even the last cell of a row is followed
  // by a tab before the CR LF.
  if (top > bottom || left > right) return text;
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right; ++c) {
      QString value = cell(r, c);
      value.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
      value.replace(QLatin1Char('\n'), QLatin1Char(' '));
      text += value;
      text += QLatin1Char('\t');
    }
    text += QStringLiteral("\r\n");
  }
  return text;
}
