#pragma once

#include <QStringList>

#include "app/Command.h"

/// The main window's rules that need no widgets: which commands are enabled in which page
/// and state, and the start-up argument rule.
namespace MainWindowRules {

enum class Page { Radio = 0, Usb = 1, Settings = 2 };

struct DataCommands {
  bool showGraphic = false;
  bool exportToExcel = false;
  bool saveData = false;
  bool dataFileOpen = false;
};

DataCommands radioDataCommands(bool radioHasDataForSelected, int radioState);
DataCommands usbDataCommands(bool usbHasDataForLogger0, int usbState);

/// What UpdateControls looks at.
struct ControlInputs {
  Page page = Page::Radio;
  int radioState = 0;
  bool radioHasData = false;  ///< the radio set has data for the selected logger
  int radioListCount = 0;     ///< entries of the radio logger list
  int usbState = 0;
  bool usbHasData = false;  ///< the USB set has data for logger 0
  bool gsmModule = true;    ///< the current USB logger has a GSM module (or none is current)
};

/// The enabled states UpdateControls sets: the data commands of the active page, the USB
/// commands by UsbState on every page, and the radio list's save command by the list.
/// Commands the rules leave alone carry no value.
CommandStates controlStates(const ControlInputs& in);

/// The data file named by the first argument (arguments without the program name), or
/// empty: it must be longer than 5 characters, exist as a file and end in ".tmd" in any case.
QString startupDataFile(const QStringList& arguments);

}  // namespace MainWindowRules
