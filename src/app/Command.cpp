/*
 * Maps each command to its action name through a table indexed by the enum's value, and maps each
 * USB action of the USB link to the command that carries it. The table holds kCommandCount entries
 * and must list the names in exactly the enum's order, because CommandName indexes it by position
 * alone.
 */
#include "app/Command.h"

namespace {
// One name a line, in the order of Command.
// clang-format off
constexpr std::array<const char*, kCommandCount> kNames = {
    "ActionDataFileOpen",
    "ActionMergeDataFiles",
    "ActionArchiveOpen",
    "ActionSaveToArchive",
    "ActionShowGraphic",
    "ActionExportToExcel",
    "ActionExportToCsv",
    "ActionPrgSettings",
    "ActionFileExit",
    "ActionRfChangeLoggerList",
    "ActionRfDevListFileOpen",
    "ActionRfDevListFileSave",
    "ActionRfComPortConnect",
    "ActionRfComPortDisconnect",
    "ActionRfDownloadData",
    "ActionRfSaveDataToFile",
    "ActionRfStartMeas",
    "ActionRfClearLoggerData",
    "ActionRfSyncTime",
    "ActionRfSetTkPollPeriod",
    "ActionRfSetRadiochannel",
    "ActionRfCancelOperation",
    "ActionUsbConnect",
    "ActionUsbDisconnect",
    "ActionUsbDownloadData",
    "ActionUsbCancelDataLoading",
    "ActionUsbSaveDataToFile",
    "ActionUsbStartMeas",
    "ActionUsbClearLoggerData",
    "ActionUsbStartGsmSending",
    "ActionUsbReadSettings",
    "ActionUsbWriteSettings",
    "ActionUsbResetToDefaults",
    "ActionConfigFileOpen",
    "ActionConfigFileSaveAs",
    "ActionUsbPcTimeSync",
    "ActionUsbGsmTimeSync",
    "ActionHelpContents",
    "ActionAbout",
};
// clang-format on
}  // namespace

// The index is the enumerator's position: Command::RfSyncTime is 18 and yields "ActionRfSyncTime".
// The command must be one of the listed values, since the index is not checked.
QString CommandName(Command command) { return QString::fromLatin1(kNames[static_cast<size_t>(command)]); }

// The two config file actions map to commands without the Usb prefix, and no USB action here maps
// to UsbSaveDataToFile.
Command CommandOf(UsbAction action) {
  switch (action) {
    case UsbAction::Connect:
      return Command::UsbConnect;
    case UsbAction::Disconnect:
      return Command::UsbDisconnect;
    case UsbAction::DownloadData:
      return Command::UsbDownloadData;
    case UsbAction::CancelDataLoading:
      return Command::UsbCancelDataLoading;
    case UsbAction::StartMeas:
      return Command::UsbStartMeas;
    case UsbAction::ClearLoggerData:
      return Command::UsbClearLoggerData;
    case UsbAction::StartGsmSending:
      return Command::UsbStartGsmSending;
    case UsbAction::ReadSettings:
      return Command::UsbReadSettings;
    case UsbAction::WriteSettings:
      return Command::UsbWriteSettings;
    case UsbAction::ResetToDefaults:
      return Command::UsbResetToDefaults;
    case UsbAction::ConfigFileOpen:
      return Command::ConfigFileOpen;
    case UsbAction::ConfigFileSaveAs:
      return Command::ConfigFileSaveAs;
    case UsbAction::PcTimeSync:
      return Command::UsbPcTimeSync;
    case UsbAction::GsmTimeSync:
      return Command::UsbGsmTimeSync;
  }
  // Reached only for a value outside the cases listed in the switch; such a value gives
  // UsbConnect.
  return Command::UsbConnect;
}
