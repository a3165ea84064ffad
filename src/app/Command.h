#pragma once

#include <QString>

#include <array>
#include <optional>

#include "usb/UsbActionTable.h"

/// Every command of the main window, in the order of its action table. A command is one
/// QAction shared by its menu item, tool button and page button; its object name is the
/// system's action name ("ActionRfDownloadData").
enum class Command {
  DataFileOpen,
  MergeDataFiles,
  ArchiveOpen,
  SaveToArchive,
  ShowGraphic,
  ExportToExcel,
  ExportToCsv,
  PrgSettings,
  FileExit,
  RfChangeLoggerList,
  RfDevListFileOpen,
  RfDevListFileSave,
  RfComPortConnect,
  RfComPortDisconnect,
  RfDownloadData,
  RfSaveDataToFile,
  RfStartMeas,
  RfClearLoggerData,
  RfSyncTime,
  RfSetTkPollPeriod,
  RfSetRadiochannel,
  RfCancelOperation,
  UsbConnect,
  UsbDisconnect,
  UsbDownloadData,
  UsbCancelDataLoading,
  UsbSaveDataToFile,
  UsbStartMeas,
  UsbClearLoggerData,
  UsbStartGsmSending,
  UsbReadSettings,
  UsbWriteSettings,
  UsbResetToDefaults,
  ConfigFileOpen,
  ConfigFileSaveAs,
  UsbPcTimeSync,
  UsbGsmTimeSync,
  HelpContents,
  About,
};
constexpr int kCommandCount = static_cast<int>(Command::About) + 1;

/// The command's action name: "ActionDataFileOpen", "ActionUsbGsmTimeSync".
QString CommandName(Command command);
/// The command behind a USB action of the USB link.
Command CommandOf(UsbAction action);

/// For each command: its enabled state, or nothing where a rule leaves it as it is.
using CommandStates = std::array<std::optional<bool>, kCommandCount>;
