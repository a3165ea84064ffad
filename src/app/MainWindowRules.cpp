#include "app/MainWindowRules.h"

#include <sys/stat.h>

#include "base/NativeFileName.h"
#include "radio/RadioState.h"
#include "usb/UsbState.h"

namespace MainWindowRules {

DataCommands radioDataCommands(bool radioHasDataForSelected, int radioState) {
  const bool idle = radioState == RadioNotConnected || radioState == RadioIdle || radioState == RadioFileData;
  // A logger list sizes the set before anything is downloaded: the commands wait for data
  // of the logger they act on, as the USB page's do.
  const bool data = radioHasDataForSelected && idle;
  return {data, data, data, idle};
}

DataCommands usbDataCommands(bool usbHasDataForLogger0, int usbState) {
  const bool idle = usbState == PSUsbNotConnected || usbState == PSUsbReady || usbState == PSUsbFileData;
  const bool data = usbHasDataForLogger0 && idle;
  return {data, data, data, idle};
}

CommandStates controlStates(const ControlInputs& in) {
  CommandStates states;
  auto set = [&states](Command c, bool on) { states[static_cast<size_t>(c)] = on; };
  const bool radio = in.page == Page::Radio;
  const DataCommands d =
      radio ? radioDataCommands(in.radioHasData, in.radioState) : usbDataCommands(in.usbHasData, in.usbState);
  set(Command::ShowGraphic, d.showGraphic);
  set(Command::ExportToExcel, d.exportToExcel);
  set(Command::ExportToCsv, d.exportToExcel);
  set(radio ? Command::RfSaveDataToFile : Command::UsbSaveDataToFile, d.saveData);
  set(Command::DataFileOpen, d.dataFileOpen);
  // Merging reads and writes files only and touches neither page's data.
  set(Command::MergeDataFiles, true);
  // The archive window only reads until a string is shown, which replaces a page's data as
  // opening a file does (its button follows DataFileOpen); what a page shows is saved into
  // the archive whenever it could be saved to a file.
  set(Command::ArchiveOpen, true);
  set(Command::SaveToArchive, d.saveData);
  // An empty list has nothing to save.
  set(Command::RfDevListFileSave, in.radioListCount > 0);
  // The USB menu is there on every page, so its commands follow the USB state on every page
  // (at start too, before the USB page was ever shown).
  if (radio) set(Command::UsbSaveDataToFile, usbDataCommands(in.usbHasData, in.usbState).saveData);
  for (int a = 0; a < kUsbActionCount; ++a) {
    const auto action = static_cast<UsbAction>(a);
    set(CommandOf(action), UsbActionEnabled(static_cast<uint8_t>(in.usbState), action, in.gsmModule));
  }
  return states;
}

QString startupDataFile(const QStringList& arguments) {
  if (arguments.isEmpty()) return {};
  const QString& first = arguments.first();
  if (first.size() <= 5) return {};
  // The name may carry bytes that are not UTF-8 (NativeFileName), which QFileInfo cannot reach.
  struct stat info {};
  if (::stat(NativeFileName::encode(first).constData(), &info) != 0 || !S_ISREG(info.st_mode) ||
      !first.toLower().endsWith(QLatin1String(".tmd")))
    return {};
  return first;
}

}  // namespace MainWindowRules
