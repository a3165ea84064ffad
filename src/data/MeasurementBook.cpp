#include "data/MeasurementBook.h"

// Clears, shapes and fills the book's two measurement sets, and keeps the received counters and
// saved flags that the hasUnsaved checks read. Clearing also tells the MeasurementBookView to drop
// the matching indicators. A USB download runs clearUsbData(false), then PrepareUsbData, then
// addUsbRecord once per record.
void MeasurementBook::clearRadioData(bool destroy, MeasurementBookView& view) {
  RadioReceivedCount = 0;
  if (destroy) {
    view.freeDevList();
    RadioSet.clear();
    return;
  }
  view.clearRfLoggerIndicators();
  // Each logger keeps its serial and type, and only string 0 is emptied. Strings after the first
  // are left as they are.
  for (int i = 0; i < RadioSet.loggerCount(); ++i) RadioSet.clearFirstString(i);
}

void MeasurementBook::clearUsbData(bool all, MeasurementBookView& view) {
  UsbReceivedCount = 0;
  UsbLoggerId.clear();
  if (all) {
    UsbSet.clear();
    return;
  }
  view.clearUsbLoggerIndicators();
  UsbSet.reset(1);
}

void MeasurementBook::PrepareUsbData(const QString& loggerId, uint16_t tkSerial, uint8_t tkType,
                                     const std::vector<int16_t>& distances) {
  // A set emptied with all true gets one logger here, so index [0][0] exists below.
  if (UsbSet.loggerCount() == 0) UsbSet.reset(1);
  UsbLoggerId = loggerId;
  // The cast keeps the bits: serial 40000 is stored as -25536.
  UsbSet.TkSn[0][0] = static_cast<int16_t>(tkSerial);
  UsbSet.TkType[0][0] = tkType;
  UsbSet.Distance[0][0] = distances;
  // One empty series per sensor position keeps Temp in step with Distance.
  UsbSet.Temp[0][0].assign(distances.size(), {});
  UsbSet.MeasTime[0][0].clear();
  UsbSet.BatteryVoltage[0][0].clear();
}

void MeasurementBook::addUsbRecord(double time, int16_t battery, const int16_t* values) {
  UsbSet.appendMeasurement(0, 0, time, battery, values);
  ++UsbReceivedCount;
  UsbDataSaved = false;
}

QString SelectedRfLoggerId(const MeasurementBook& book, const RfLoggerArray& loggers) {
  const int logger = book.SelectedRfLogger;
  // A negative or past-the-end selection gives an empty identifier.
  return logger >= 0 && logger < static_cast<int>(loggers.size()) ? loggers[static_cast<size_t>(logger)].LoggerId
                                                                  : QString();
}
