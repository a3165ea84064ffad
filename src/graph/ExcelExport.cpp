/*
 * Answers what the Excel export may write and writes it into one sheet. HasExportData decides
 * whether a page has data, and MeasurementCount with LeftOutText tell the user when the 255-column
 * limit drops measurements. WriteSheet writes the header rows and each thermal string's sensor
 * labels and measurement columns through the XlsWriter.
 */
#include "graph/ExcelExport.h"

#include <algorithm>

#include "base/RegionalSettings.h"
#include "data/DayCount.h"
#include "data/RfLogger.h"
#include "graph/XlsWriter.h"

bool ExcelExport::HasExportData(DataPage page, const MeasurementSet& set, int logger) {
  switch (page) {
    case DataPage::Radio:
      // The radio page checks the chosen logger.
      return set.hasData(logger);
    case DataPage::Usb:
      // The USB page ignores logger and looks only at logger 0's first thermal string.
      return set.hasData(0) && set.measurementCount(0, 0) > 0;
    case DataPage::Settings:
      return true;
  }
  // Reached only for a value outside the three enumerators.
  return false;
}

QString ExcelExport::MeasurementTimeText(double value) {
  const DayCount t = DayCount::split(value);
  // Hours, minutes and seconds are zero-padded to two digits, so 7:05:09 becomes "07:05:09".
  return RegionalSettings::locale().toString(t.date, RegionalSettings::shortDateFormat()) +
         QStringLiteral(" %1:%2:%3")
             .arg(t.hour(), 2, 10, QLatin1Char('0'))
             .arg(t.minute(), 2, 10, QLatin1Char('0'))
             .arg(t.second(), 2, 10, QLatin1Char('0'));
}

int ExcelExport::MeasurementCount(DataPage page, const MeasurementSet& set, int logger) {
  if (page == DataPage::Settings) return 0;
  int count = 0;
  // Longest string wins: strings of 120 and 300 measurements give 300. A logger with no strings
  // gives 0.
  for (int k = 0; k < set.tkCount(logger); ++k) count = std::max(count, set.measurementCount(logger, k));
  return count;
}

QString ExcelExport::LeftOutText(int measurementCount) {
  // For example, 300 gives "...255 замеров из 300", and 255 or fewer gives an empty string.
  if (measurementCount <= MaxMeasurements) return QString();
  return QStringLiteral("в файл записаны %1 замеров из %2; все замеры сохраняет экспорт в CSV")
      .arg(MaxMeasurements)
      .arg(measurementCount);
}

void ExcelExport::WriteSheet(XlsWriter& w, DataPage page, const MeasurementSet& set, int logger,
                             const QString& loggerId) {
  w.writeText(4, 1, QStringLiteral("Nomer zamera:"));
  w.writeText(5, 1, QStringLiteral("Data, vremya:"));
  w.writeText(6, 1, QStringLiteral("Datchik:"));
  // The row titles in column 1 are written even for the settings page or a logger without strings.
  if (page == DataPage::Settings || set.tkCount(logger) == 0) return;

  w.writeText(1, 1,
              QStringLiteral("Logger ") + ModelNameLat(loggerId) + QStringLiteral(" \"") + loggerId + QLatin1Char('"'));
  w.writeText(2, 1, QStringLiteral("Termokosa # ") + QString::number(set.TkSn[logger][0]));
  w.setColumnWidth(1, 1, 13);
  w.setColumnWidth(2, set.sensorCount(logger, 0) + 3, 17);

  // Every thermal string writes into the same cells; the last one written stays.
  for (int k = 0; k < set.tkCount(logger); ++k) {
    const auto& distances = set.Distance[logger][k];
    // Type 4 strings label their rows with quantity headings instead of sensor numbers.
    const bool quantities = set.TkType[logger][k] == 4;
    for (size_t s = 0; s < distances.size(); ++s) {
      const int label = SensorLabelNumber(distances[s]);
      w.writeText(7 + static_cast<int>(s), 1, quantities ? QuantityKindHeading(label) : QString::number(label));
    }
    // Measurement m goes to column m+2, so the cap of 255 ends at column 256.
    const int count = std::min(set.measurementCount(logger, k), MaxMeasurements);
    const auto& series = set.Temp[logger][k];
    for (int m = 0; m < count; ++m) {
      w.writeInteger(4, m + 2, static_cast<uint16_t>(m + 1));
      w.writeText(5, m + 2, MeasurementTimeText(set.MeasTime[logger][k][m]));
      for (size_t s = 0; s < series.size(); ++s) {
        // Values are stored in hundredths: 1234 is written as 12.34. NoTempValue becomes an empty
        // text cell.
        const int16_t value = series[s][m];
        if (value == NoTempValue)
          w.writeText(7 + static_cast<int>(s), m + 2, QByteArray());
        else
          w.writeNumber(7 + static_cast<int>(s), m + 2, value / 100.0);
      }
    }
  }
}
