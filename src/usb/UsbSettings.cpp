/*
 * Builds a UsbSettings from a logger image and gives two views of its ten texts as pointers, in
 * the same order that textWidth indexes. Comparison, validation and the settings file code can
 * then loop over the texts by one shared index.
 */
#include "usb/UsbSettings.h"

#include "usb/LoggerHidDevice.h"

UsbSettings UsbSettings::fromImage(const LoggerHidDevice& d) {
  UsbSettings s;
  s.tkPollPeriod = d.measPeriodHours;
  s.clockAdjust = d.clockAdjust;
  s.rfChannel = d.rfChannel;
  s.gsmSendPeriod = d.gsmSendPeriodHours;
  s.texts = UsbGsmTexts::fromImage(d);
  return s;
}

// Pointers into this object's texts, so writing through an entry edits the settings in place. Each
// index also selects the matching width in textWidth.
std::array<QString*, 10> UsbSettings::textFields() {
  UsbGsmTexts& t = texts;
  return {&t.apn,          &t.apnUser,  &t.apnPwd,  &t.mqttHost,      &t.mqttPort,
          &t.mqttClientId, &t.mqttUser, &t.mqttPwd, &t.mqttDataTopic, &t.mqttConfigTopic};
}

std::array<const QString*, 10> UsbSettings::textFields() const {
  const UsbGsmTexts& t = texts;
  return {&t.apn,          &t.apnUser,  &t.apnPwd,  &t.mqttHost,      &t.mqttPort,
          &t.mqttClientId, &t.mqttUser, &t.mqttPwd, &t.mqttDataTopic, &t.mqttConfigTopic};
}

// No range check is made here: i must be the index of a textFields entry, so the two orders have
// to stay aligned.
int UsbSettings::textWidth(int i) { return UsbPayloads::kGsmFields[i].width; }

bool UsbSettings::operator==(const UsbSettings& o) const {
  if (tkPollPeriod != o.tkPollPeriod || clockAdjust != o.clockAdjust || rfChannel != o.rfChannel ||
      gsmSendPeriod != o.gsmSendPeriod)
    return false;
  // Texts are compared by value through the pointers, in payload order, after the four integers.
  const auto a = textFields();
  const auto b = o.textFields();
  for (size_t i = 0; i < a.size(); ++i)
    if (*a[i] != *b[i]) return false;
  return true;
}
