#include "app/ProgramSettings.h"

#include <algorithm>

#include "base/IniField.h"
#include "base/IniFile.h"
#include "base/SettingsFileUpdate.h"

namespace {

/// When the close writes a key.
enum class Saved {
  Always,
  /// Read only: the close leaves the line in the file as it was.
  Never,
  /// Only when the port box shows "COM" followed by a number; that number is written.
  ForComPort,
  /// Only when the port box shows a device path; that path is written.
  ForDevicePath,
  /// Only when the text is not empty: a file that never had the key does not get it empty.
  WhenGiven,
  /// When the text is not empty or the file has the key: a value the user cleared is
  /// cleared in the file too, and a file that never had the key does not get it empty.
  WhenGivenOrKept,
};

struct Key {
  const char* section;
  const char* name;
  IniField<ProgramSettings> field;
  Saved saved = Saved::Always;
};

static_assert(static_cast<int>(FileKind::Data) == 0 && static_cast<int>(FileKind::Settings) == 5 &&
              kFileKindCount == 6);

// The keys in file order; loading and saving both walk it. LastFolders follow FileKind.
constexpr Key kKeys[] = {
    {"Main", "Top", iniMember<&ProgramSettings::top>()},
    {"Main", "Left", iniMember<&ProgramSettings::left>()},
    {"Main", "Height", iniMember<&ProgramSettings::height>()},
    {"Main", "Width", iniMember<&ProgramSettings::width>()},
    {"Settings", "Port", iniMember<&ProgramSettings::port>(), Saved::ForComPort},
    {"Settings", "PortName", iniMember<&ProgramSettings::portName>(), Saved::ForDevicePath},
    {"Settings", "MinChannel", iniMember<&ProgramSettings::minChannel>(), Saved::Never},
    {"Settings", "MaxChannel", iniMember<&ProgramSettings::maxChannel>(), Saved::Never},
    {"Settings", "Channel", iniMember<&ProgramSettings::channel>()},
    {"Strategy", "DataBlockSize", iniMember<&ProgramSettings::dataBlockSize>()},
    {"Strategy", "Power1", iniElement<&ProgramSettings::power, 0>()},
    {"Strategy", "Power2", iniElement<&ProgramSettings::power, 1>()},
    {"Strategy", "Power3", iniElement<&ProgramSettings::power, 2>()},
    {"Strategy", "Attempt1", iniElement<&ProgramSettings::attempt, 0>()},
    {"Strategy", "Attempt2", iniElement<&ProgramSettings::attempt, 1>()},
    {"Strategy", "Attempt3", iniElement<&ProgramSettings::attempt, 2>()},
    {"RF", "DataMaxLimit", iniMember<&ProgramSettings::rfMaxLimit>()},
    {"RF", "DataMinLimit", iniMember<&ProgramSettings::rfMinLimit>()},
    {"RF", "HighlightOutOfRangeData", iniMember<&ProgramSettings::rfHighlight>()},
    {"USB", "DataMaxLimit", iniMember<&ProgramSettings::usbMaxLimit>()},
    {"USB", "DataMinLimit", iniMember<&ProgramSettings::usbMinLimit>()},
    {"USB", "HighlightOutOfRangeData", iniMember<&ProgramSettings::usbHighlight>()},
    {"PrgSettings", "DataFiles", iniMember<&ProgramSettings::dataFilesDir>()},
    {"PrgSettings", "DeviceList", iniMember<&ProgramSettings::deviceListDir>()},
    {"LastFolders", "Data", iniElement<&ProgramSettings::lastFolders, 0>(), Saved::WhenGiven},
    {"LastFolders", "Workbook", iniElement<&ProgramSettings::lastFolders, 1>(), Saved::WhenGiven},
    {"LastFolders", "Csv", iniElement<&ProgramSettings::lastFolders, 2>(), Saved::WhenGiven},
    {"LastFolders", "Picture", iniElement<&ProgramSettings::lastFolders, 3>(), Saved::WhenGiven},
    {"LastFolders", "List", iniElement<&ProgramSettings::lastFolders, 4>(), Saved::WhenGiven},
    {"LastFolders", "Settings", iniElement<&ProgramSettings::lastFolders, 5>(), Saved::WhenGiven},
    {"Export", "WorkbookForm", iniMember<&ProgramSettings::workbookForm>(), Saved::WhenGiven},
    {"Archive", "Url", iniMember<&ProgramSettings::archiveUrl>(), Saved::WhenGivenOrKept},
};

bool givenText(const IniField<ProgramSettings>& field, const ProgramSettings& s) {
  const auto* text = std::get_if<QString& (*)(ProgramSettings&)>(&field);
  return text && !(*text)(const_cast<ProgramSettings&>(s)).isEmpty();
}

}  // namespace

ProgramSettings ProgramSettings::load(const QString& iniFileName, const ProgramSettings& defaults) {
  IniFile ini;
  ini.load(iniFileName);
  ProgramSettings s = defaults;
  for (const Key& key : kKeys)
    readIniField(ini, QString::fromLatin1(key.section), QString::fromLatin1(key.name), key.field, s);
  // Taken as one byte, as the port list compares it.
  s.port &= 0xFF;
  if (s.maxChannel < s.minChannel) s.maxChannel = s.minChannel;
  s.channel = std::clamp(s.channel, s.minChannel, s.maxChannel);
  return s;
}

bool ProgramSettings::save(const QString& iniFileName, const QString& portText, UserPrompt& prompt) const {
  bool isComNumber = false;
  const int comNumber = portText.startsWith(QLatin1String("COM")) ? portText.mid(3, 10).toInt(&isComNumber) : 0;
  const bool isDevicePath = portText.startsWith(QLatin1Char('/'));
  // The port keys take what the port box shows, not the values loaded.
  ProgramSettings written = *this;
  written.port = comNumber;
  written.portName = portText;
  return UpdateSettingsFile(
      iniFileName,
      [&](IniFile& ini) {
        for (const Key& key : kKeys) {
          const bool write = key.saved == Saved::Always || (key.saved == Saved::ForComPort && isComNumber) ||
                             (key.saved == Saved::ForDevicePath && isDevicePath) ||
                             (key.saved == Saved::WhenGiven && givenText(key.field, written)) ||
                             (key.saved == Saved::WhenGivenOrKept &&
                              (givenText(key.field, written) ||
                               ini.hasKey(QString::fromLatin1(key.section), QString::fromLatin1(key.name))));
          if (write)
            writeIniField(ini, QString::fromLatin1(key.section), QString::fromLatin1(key.name), key.field, written);
        }
      },
      prompt);
}
