// The settings file reader on arbitrary bytes: it must never crash, every file it accepts
// holds texts that fit their fields in the logger, and what it accepts is written back as a
// file that reads back the same and writes back byte for byte.
#include <cstdint>
#include <cstdlib>

#include "usb/UsbSettingsFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const UsbSettingsFile::Reading r = UsbSettingsFile::fromBytes(bytes);
  if (r.ok != r.error.isEmpty()) std::abort();
  if (!r.ok) return 0;
  const auto texts = r.settings.textFields();
  for (size_t i = 0; i < texts.size(); ++i)
    if (texts[i]->size() > UsbSettings::textWidth(static_cast<int>(i))) std::abort();
  const QByteArray written = UsbSettingsFile::toBytes(r.settings);
  const UsbSettingsFile::Reading again = UsbSettingsFile::fromBytes(written);
  if (!again.ok || !again.missingKeys.isEmpty() || !(again.settings == r.settings)) std::abort();
  if (UsbSettingsFile::toBytes(again.settings) != written) std::abort();
  return 0;
}
