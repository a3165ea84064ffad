/*
 * Keeps the grid's per-row text (cells_) and indicator state (indicators_) for the logger list
 * that it shares by reference as list_, and updates all three as device events arrive. cells_ is
 * sized by ShowListRows and ShowRadioData; indicators_ is sized by FillDevList and emptied by
 * FreeDevList. Each event handler therefore writes the logger first, and then touches cells or
 * indicators only where they exist, guarded by validLogger, validRow and hasIndicators. Every
 * change ends in rowChanged or rowsReset, which RfLoggerGridModel turns into dataChanged or a
 * model reset.
 */
#include "radio/RfLoggerRows.h"

#include "base/Clock.h"
#include "base/DateTimeValue.h"
#include "data/MeasurementSet.h"

RfLoggerRows::RfLoggerRows(RfLoggerArray& list, QObject* parent) : QObject(parent), list_(list) {}

QString RfLoggerRows::cell(int row, int column) const {
  // Out-of-range rows and columns give an empty string, which is what the model's blank row
  // displays.
  if (!validRow(row) || column < 0 || column >= ColumnCount) return {};
  return cells_[static_cast<size_t>(row)][static_cast<size_t>(column)];
}

bool RfLoggerRows::selected(int row) const { return validLogger(row) && list_[static_cast<size_t>(row)].Selected; }

void RfLoggerRows::setSelected(int row, bool selected) {
  // No signal is sent when the flag already has the requested value.
  if (!validLogger(row) || list_[static_cast<size_t>(row)].Selected == selected) return;
  list_[static_cast<size_t>(row)].Selected = selected;
  emit rowChanged(row);
}

void RfLoggerRows::setCurrentDevRow(int index) {
  // Both the old and the new row are announced so the aqua highlight is repainted off one and onto
  // the other.
  if (index == currentDevRow_) return;
  const int old = currentDevRow_;
  currentDevRow_ = index;
  if (validRow(old)) emit rowChanged(old);
  if (validRow(index)) emit rowChanged(index);
}

void RfLoggerRows::trace(const QString& message) {
  if (!trace_) return;
  // An injected clock is used when set, otherwise the system clock.
  const Clock& clock = clock_ ? *clock_ : Clock::system();
  trace_(DateTimeValue::traceStamp(clock.now()) + QStringLiteral(": ") + message);
}

void RfLoggerRows::FillDevList(MeasurementSet& radioSet) {
  trace(QStringLiteral("in FillDevList"));
  // Every status returns to 0, and each logger gets fresh default indicators: a black dot with the
  // not-polled hint, and the battery, error, antenna and bar hidden.
  for (RfLogger& logger : list_) logger.Status = 0;
  radioSet.reset(static_cast<int>(list_.size()));
  indicators_.assign(list_.size(), RfLoggerIndicators{});
  emit rowsReset();
}

void RfLoggerRows::FreeDevList() {
  trace(QStringLiteral("in FreeDevList"));
  indicators_.clear();
  emit rowsReset();
}

// assign discards all earlier text, so cells not filled afterwards show empty.
void RfLoggerRows::resizeRows(int count) { cells_.assign(static_cast<size_t>(count), {}); }

void RfLoggerRows::ShowListRows() {
  resizeRows(static_cast<int>(list_.size()));
  for (size_t i = 0; i < list_.size(); ++i) {
    cells_[i][0] = kIndent + list_[i].LoggerId;
    cells_[i][1] = ModelNameRu(list_[i].LoggerId);
  }
  emit rowsReset();
}

void RfLoggerRows::ShowRadioData(const MeasurementSet& set, bool fileShown) {
  resizeRows(static_cast<int>(list_.size()));
  for (size_t i = 0; i < list_.size(); ++i) {
    const RfLogger& logger = list_[i];
    auto& row = cells_[i];
    const int index = static_cast<int>(i);
    row[0] = kIndent + logger.LoggerId;
    row[1] = ModelNameRu(logger.LoggerId);
    const bool hasString = set.tkCount(index) > 0;
    // When a file is shown, only the string serial, sensor count and stored count come from the
    // set, and only for rows whose set holds a string. Column 5 is the length of the first
    // sensor's temperature series.
    if (fileShown) {
      if (hasString) {
        // The cast to uint16_t shows the serial as an unsigned number.
        row[2] = QString::number(static_cast<uint16_t>(set.TkSn[i][0]));
        row[3] = QString::number(set.sensorCount(index, 0));
        row[5] = QString::number(set.sensorCount(index, 0) > 0 ? static_cast<int>(set.Temp[i][0][0].size()) : 0);
      }
    } else if (logger.Status >= 2 && logger.Status <= 5) {
      if (hasString) row[2] = QString::number(static_cast<uint16_t>(set.TkSn[i][0]));
      row[3] = QString::number(logger.SensorCount);
      row[4] = QString::number(logger.PeriodHours);
      row[5] = QString::number(logger.StoredCount);
      // The date as everywhere on the pages (the regional short date, four-digit year in the
      // users' locale), not the data files' own form.
      row[6] = locale_.toString(DateTimeValue::toQDateTime(logger.ClockTime).date(), QLocale::ShortFormat) +
               QLatin1Char(' ') + DateTimeValue::fileTime(logger.ClockTime);
      row[7] = ShortestDecimal(logger.BatteryVolts, locale_);
      row[8] = kIndent + QString::number(logger.ErrorCode);
    }
  }
  emit rowsReset();
}

void RfLoggerRows::HideErrorsAndBatteries() {
  // Each row is announced on its own, even when it had nothing visible.
  for (size_t i = 0; i < indicators_.size(); ++i) {
    indicators_[i].errorVisible = false;
    indicators_[i].batteryPicture = -1;
    indicators_[i].batteryHint.clear();
    emit rowChanged(static_cast<int>(i));
  }
}

QString RfLoggerRows::OnDevStatus(int index, int status, bool running) {
  if (!validLogger(index)) return {};
  list_[static_cast<size_t>(index)].Status = static_cast<uint8_t>(status);
  RfLoggerIndicators::Dot dot;
  QString hint;
  // A status outside 0..5 returns an empty hint and leaves the indicators and the row unannounced.
  if (!StatusIndicator(status, &dot, &hint, running)) return {};
  if (hasIndicators(index)) {
    RfLoggerIndicators& ind = indicators_[static_cast<size_t>(index)];
    ind.statusDot = dot;
    ind.statusHint = hint;
    // Status 0 hides the antenna and the bar. Status 1 shows the antenna with a no-signal hint and
    // leaves the bar as it was.
    if (status == 0) {
      ind.antennaVisible = false;
      ind.barVisible = false;
    } else if (status == 1) {
      ind.antennaVisible = true;
      ind.antennaHint = QStringLiteral("Нет сигнала");
    }
    emit rowChanged(index);
  }
  return hint;
}

void RfLoggerRows::OnSignal(int index, uint8_t signalByte) {
  if (!validLogger(index)) return;
  const double level = SignalLevelFromByte(signalByte);
  list_[static_cast<size_t>(index)].SignalLevel = level;
  if (!hasIndicators(index)) return;
  RfLoggerIndicators& ind = indicators_[static_cast<size_t>(index)];
  // Byte 0x10 gives -66 dBm, shown as "-66dBm", and a bar of 44 * 0.6 + 1 = 27.4, which rounds to
  // 27 px.
  const QString hint = ShortestDecimal(level, locale_) + QStringLiteral("dBm");
  ind.antennaHint = hint;
  ind.barHint = hint;
  ind.barWidth = SignalBarWidth(level);
  ind.barVisible = true;
  emit rowChanged(index);
}

void RfLoggerRows::OnErrorCode(int index, int code) {
  if (!validLogger(index)) return;
  RfLogger& logger = list_[static_cast<size_t>(index)];
  logger.ErrorCode = static_cast<uint8_t>(code);
  // The text is chosen from the stored byte value of the code.
  logger.ErrorText = LoggerErrorText(logger.ErrorCode);
  if (validRow(index)) cells_[static_cast<size_t>(index)][8] = kIndent + QString::number(logger.ErrorCode);
  if (hasIndicators(index)) {
    RfLoggerIndicators& ind = indicators_[static_cast<size_t>(index)];
    ind.errorHint = logger.ErrorText;
    ind.errorGreen = logger.ErrorCode == 0;
    ind.errorVisible = true;
  }
  // rowChanged is emitted even when the row has no indicators; the model drops rows outside its
  // range.
  emit rowChanged(index);
}

void RfLoggerRows::setBattery(int index) {
  // This does no index check of its own; OnVoltage calls it only after validLogger has passed.
  const RfLogger& logger = list_[static_cast<size_t>(index)];
  if (!hasIndicators(index)) return;
  RfLoggerIndicators& ind = indicators_[static_cast<size_t>(index)];
  ind.batteryPicture = BatteryPictureIndex(logger.LoggerId, logger.BatteryVolts);
  ind.batteryHint = BatteryHint(logger.LoggerId, logger.BatteryVolts, locale_);
}

void RfLoggerRows::OnVoltage(int index, int hundredths) {
  if (!validLogger(index)) return;
  RfLogger& logger = list_[static_cast<size_t>(index)];
  // The reading is in hundredths, so 362 becomes 3.62 V.
  logger.BatteryVolts = hundredths / 100.0;
  setBattery(index);
  // The cell uses the locale's decimal separator without grouping, so 3.62 V appears as "3,62" in
  // a comma locale.
  if (validRow(index)) cells_[static_cast<size_t>(index)][7] = ShortestDecimal(logger.BatteryVolts, locale_);
  emit rowChanged(index);
}

void RfLoggerRows::OnSensors(int index, uint16_t tkSerial, int sensorCount) {
  if (!validLogger(index)) return;
  RfLogger& logger = list_[static_cast<size_t>(index)];
  logger.TkSerial = tkSerial;
  logger.SensorCount = sensorCount;
  if (validRow(index)) {
    // The cell shows the new string serial and sensor count at once, without waiting for the next
    // ShowRadioData.
    cells_[static_cast<size_t>(index)][2] = QString::number(logger.TkSerial);
    cells_[static_cast<size_t>(index)][3] = QString::number(logger.SensorCount);
  }
  emit rowChanged(index);
}

void RfLoggerRows::OnPeriodCount(int index, int periodHours, int storedCount) {
  if (!validLogger(index)) return;
  RfLogger& logger = list_[static_cast<size_t>(index)];
  logger.PeriodHours = periodHours;
  logger.StoredCount = storedCount;
  if (validRow(index)) {
    cells_[static_cast<size_t>(index)][4] = QString::number(logger.PeriodHours);
    cells_[static_cast<size_t>(index)][5] = QString::number(logger.StoredCount);
  }
  emit rowChanged(index);
}
