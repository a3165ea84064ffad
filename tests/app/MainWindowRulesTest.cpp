/*
 * Unit tests for the MainWindowRules functions that decide what the window offers. They cover
 * which data commands each radio or USB state enables, which command-line argument is taken as a
 * data file at startup, and which commands each page's control states set. A last test covers the
 * mapping from USB actions to command names. Most checks are table-driven, with one row per case.
 */
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "app/MainWindowRules.h"
#include "usb/UsbState.h"

using namespace MainWindowRules;

TEST(MainWindowRules, DataCommandsFollowStateAndData) {
  const struct {
    bool hasData;
    int state;
    bool data, open;
  } radio[] = {{true, 0, true, true},   {true, 1, true, true},   {true, 8, true, true},  {false, 1, false, true},
               {true, 2, false, false}, {true, 7, false, false}, {true, 9, false, false}};
  for (const auto& c : radio) {
    const DataCommands d = radioDataCommands(c.hasData, c.state);
    EXPECT_EQ(d.showGraphic, c.data) << c.state;
    EXPECT_EQ(d.saveData, c.data) << c.state;
    EXPECT_EQ(d.dataFileOpen, c.open) << c.state;
  }
  EXPECT_TRUE(usbDataCommands(true, PSUsbFileData).exportToExcel);
  // State 5 turns off both export and opening a file, even with data present.
  EXPECT_FALSE(usbDataCommands(true, 5).exportToExcel);
  EXPECT_FALSE(usbDataCommands(true, 5).dataFileOpen);
  EXPECT_FALSE(usbDataCommands(false, PSUsbReady).saveData);
  EXPECT_TRUE(usbDataCommands(false, PSUsbReady).dataFileOpen);
}

TEST(MainWindowRules, StartupArgumentRule) {
  QTemporaryDir dir;
  const QString upper = dir.filePath("DATA.TMD");
  const QString other = dir.filePath("data.txt");
  for (const QString& p : {upper, other}) {
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  // Only the first argument counts: "x" is ignored. The upper-case .TMD extension is accepted, and
  // the name comes back as given.
  EXPECT_EQ(startupDataFile({upper, "x"}), upper);
  EXPECT_TRUE(startupDataFile({other}).isEmpty());
  EXPECT_TRUE(startupDataFile({dir.filePath("missing.tmd")}).isEmpty());
  EXPECT_TRUE(startupDataFile({}).isEmpty());
  // Exactly five characters is too short, even when such a file exists.
  // The folder changes for the relative names only, and is given back even when a check
  // below stops the test: the tests after this one resolve names against it.
  QTemporaryDir cwd;
  const QString before = QDir::currentPath();
  // The guard restores the folder even when an ASSERT below returns early.
  const auto restore = qScopeGuard([&before] { QDir::setCurrent(before); });
  ASSERT_TRUE(QDir::setCurrent(cwd.path()));
  {
    QFile f("a.tmd");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  // "a.tmd" is exactly five characters and is refused although the file exists; "ab.tmd" below is
  // six and is accepted.
  EXPECT_TRUE(startupDataFile({"a.tmd"}).isEmpty());
  {
    QFile f("ab.tmd");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  EXPECT_EQ(startupDataFile({"ab.tmd"}), "ab.tmd");
}

TEST(MainWindowRules, ControlStatesSetTheActivePagesCommandsOnly) {
  using C = Command;
  // CommandStates is indexed by the command's value. An empty optional means the page leaves that
  // command as it is, which is what "active page's commands only" is checked by.
  const auto state = [](const CommandStates& s, C c) { return s[static_cast<size_t>(c)]; };
  ControlInputs radio;
  radio.page = Page::Radio;
  radio.radioState = 1;
  radio.radioHasData = true;
  radio.usbState = PSUsbReady;
  const CommandStates r = controlStates(radio);
  EXPECT_EQ(state(r, C::ShowGraphic), true);
  EXPECT_EQ(state(r, C::RfSaveDataToFile), true);
  // The USB commands follow the USB state on the radio page too: ready, no USB data.
  EXPECT_EQ(state(r, C::UsbSaveDataToFile), false);
  // With the USB link already ready, connecting again is not offered.
  EXPECT_EQ(state(r, C::UsbConnect), false);
  EXPECT_EQ(state(r, C::UsbDownloadData), true);
  EXPECT_FALSE(state(r, C::RfComPortConnect).has_value());
  // The radio list can be saved only when it holds a logger, on any page.
  EXPECT_EQ(state(r, C::RfDevListFileSave), false);
  // Any nonzero count of listed loggers enables saving the list; here 3.
  radio.radioListCount = 3;
  EXPECT_EQ(state(controlStates(radio), C::RfDevListFileSave), true);

  ControlInputs usb;
  usb.page = Page::Usb;
  usb.radioState = 1;
  usb.radioHasData = true;
  usb.usbState = PSUsbReady;
  // Without a GSM module, sending over GSM stays off even with the USB link ready.
  usb.gsmModule = false;
  const CommandStates u = controlStates(usb);
  EXPECT_EQ(state(u, C::ShowGraphic), false);  // no USB data
  EXPECT_EQ(state(u, C::DataFileOpen), true);
  EXPECT_EQ(state(u, C::UsbDownloadData), true);
  EXPECT_EQ(state(u, C::UsbStartGsmSending), false);
  EXPECT_EQ(state(u, C::UsbConnect), false);
  EXPECT_FALSE(state(u, C::RfSaveDataToFile).has_value());
  EXPECT_EQ(state(u, C::RfDevListFileSave), false);

  usb.page = Page::Settings;
  usb.usbState = PSUsbDownloadData;
  usb.usbHasData = true;
  const CommandStates d = controlStates(usb);
  // During a USB download the Settings page offers cancelling, while saving and opening files stay
  // off.
  EXPECT_EQ(state(d, C::UsbCancelDataLoading), true);
  EXPECT_EQ(state(d, C::UsbSaveDataToFile), false);
  EXPECT_EQ(state(d, C::DataFileOpen), false);
  // Merging touches no page's data: offered on every page, even during a download.
  for (const CommandStates& s : {r, u, d}) EXPECT_EQ(state(s, C::MergeDataFiles), true);
}

TEST(Command, UsbActionsMapToTheirCommands) {
  const struct {
    UsbAction action;
    const char* name;
  } cases[] = {{UsbAction::Connect, "ActionUsbConnect"},
               {UsbAction::Disconnect, "ActionUsbDisconnect"},
               {UsbAction::DownloadData, "ActionUsbDownloadData"},
               {UsbAction::CancelDataLoading, "ActionUsbCancelDataLoading"},
               {UsbAction::StartMeas, "ActionUsbStartMeas"},
               {UsbAction::ClearLoggerData, "ActionUsbClearLoggerData"},
               {UsbAction::StartGsmSending, "ActionUsbStartGsmSending"},
               {UsbAction::ReadSettings, "ActionUsbReadSettings"},
               {UsbAction::WriteSettings, "ActionUsbWriteSettings"},
               {UsbAction::ResetToDefaults, "ActionUsbResetToDefaults"},
               {UsbAction::ConfigFileOpen, "ActionConfigFileOpen"},
               {UsbAction::ConfigFileSaveAs, "ActionConfigFileSaveAs"},
               {UsbAction::PcTimeSync, "ActionUsbPcTimeSync"},
               {UsbAction::GsmTimeSync, "ActionUsbGsmTimeSync"}};
  // Fails the build if a USB action is added without a row here.
  static_assert(std::size(cases) == kUsbActionCount);
  for (const auto& c : cases) EXPECT_EQ(CommandName(CommandOf(c.action)), c.name);
  // Commands outside the USB set follow the same "Action" prefix naming.
  EXPECT_EQ(CommandName(Command::DataFileOpen), "ActionDataFileOpen");
  EXPECT_EQ(CommandName(Command::About), "ActionAbout");
}
