// The logger settings file (*.opt) reader on arbitrary bytes: it must never crash, every
// file it accepts holds texts that fit their fields in the logger, what it accepts is
// written back as a file that reads back the same and writes back byte for byte, and its
// texts survive the way to the logger and back: the settings command's payload, and the
// logger's configuration answer as the decoder reads it.
#include <QDateTime>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "sim/UsbLoggerSimulator.h"
#include "usb/LoggerHidDevice.h"
#include "usb/UsbAnswerDecoder.h"
#include "usb/UsbPayloads.h"
#include "usb/UsbSettingsFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const UsbSettingsFile::Reading r = UsbSettingsFile::fromBytes(bytes);
  if (r.ok != r.error.isEmpty()) std::abort();
  if (!r.ok) return 0;
  // A text longer than its field is taken as it stands and named; the write to the logger
  // cuts it, as the settings page's validation does.
  const auto texts = r.settings.textFields();
  for (size_t i = 0; i < texts.size(); ++i)
    if (texts[i]->size() > UsbSettings::textWidth(static_cast<int>(i)) && r.longKeys.isEmpty()) std::abort();
  if (!r.longKeys.isEmpty() && r.warningText().isEmpty()) std::abort();
  const QByteArray written = UsbSettingsFile::toBytes(r.settings);
  const UsbSettingsFile::Reading again = UsbSettingsFile::fromBytes(written);
  if (!again.ok || !again.missingKeys.isEmpty() || !(again.settings == r.settings)) std::abort();
  if (UsbSettingsFile::toBytes(again.settings) != written) std::abort();

  UsbSettings cut = r.settings;
  for (size_t i = 0; i < texts.size(); ++i) {
    QString* text = cut.textFields()[i];
    *text = text->trimmed().left(UsbSettings::textWidth(static_cast<int>(i)));
  }
  const auto cutTexts = cut.textFields();
  const QByteArray payload = UsbPayloads::gsmConfig(cut.texts);
  for (size_t i = 0; i < texts.size(); ++i) {
    const UsbPayloads::TextField field = UsbPayloads::kGsmFields[i];
    const auto* at = reinterpret_cast<const uint8_t*>(payload.constData()) + field.offset;
    if (UsbPayloads::textField(at, field.width) != *cutTexts[i]) std::abort();
  }

  UsbSimImage image;
  image.texts = cut.texts;
  const QByteArray answer = UsbLoggerSimulator::configAnswer(image, QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9)));
  LoggerHidDevice device;
  device.loggerId = image.loggerId;
  std::copy(answer.begin(), answer.end(), device.data.begin());
  device.dataLen = static_cast<uint16_t>(answer.size());
  device.cmdPacket[1] = static_cast<uint8_t>(answer.size() & 0xFF);
  device.cmdPacket[2] = static_cast<uint8_t>(answer.size() >> 8);
  device.cmdPacketLen = 5;
  if (!UsbAnswerDecoder::configSizeAccepted(device)) std::abort();
  // Any failed check is a finding: the answer is the logger's own, of the logger asked.
  if (!UsbAnswerDecoder::decodeConfig(device, [](const QString&) {}).empty()) std::abort();
  const UsbSettings reported = UsbSettings::fromImage(device);
  const auto back = reported.textFields();
  for (size_t i = 0; i < texts.size(); ++i)
    if (*back[i] != *cutTexts[i]) std::abort();
  return 0;
}
