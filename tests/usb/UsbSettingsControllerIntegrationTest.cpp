/*
 * Drives UsbSettingsController end to end against a UsbLoggerSimulator on a simulated HID bus.
 * Each Link gives the simulated logger its chosen modules and plugs it in, then builds the data
 * module, the connection controller, the settings controller and the tasks in that order. It
 * connects and pumps the Qt event loop until the connection is ready, and tears down in reverse
 * after unhooking the host's refresh. Tests edit the recording page's values, run an action, and
 * then check the simulator's command log, its image after the write, and what the re-read put back
 * on the page. Prompts, bars and timers are recording or manual doubles, so boxes and time-outs
 * can be observed and fired by hand.
 */
#include <QCoreApplication>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

#include "ManualClock.h"
#include "ScriptedFileChooser.h"
#include "TestSupport.h"
#include "UsbTestDoubles.h"
#include "base/Cp1251.h"
#include "sim/UsbLoggerSimulator.h"
#include "usb/HidDataModule.h"
#include "usb/UsbCommands.h"
#include "usb/UsbConnectionController.h"
#include "usb/UsbLoggerTasks.h"
#include "usb/UsbSettingsController.h"
#include "usb/UsbSettingsFile.h"

namespace {

using Bar = UsbViewInterface::Bar;

// The controller takes the user's values from `values` and writes read values back into it, so a
// test edits `values` before a write and finds the re-read logger values there afterwards.
// clearFields empties only the time text.
class RecordingSettingsPage : public UsbSettingsView {
 public:
  UsbSettings settings() const override { return values; }
  void setSettings(const UsbSettings& s) override { values = s; }
  void setLoggerTime(const QString& text) override { time = text; }
  void clearFields() override { time.clear(); }
  void setLayout(const Layout& l) override { layout = l; }
  UsbSettings values;
  Layout layout;
  QString time;
};

/// The window's refresh, reduced to the settings page.
class RefreshingHost : public RecordingUsbHost {
 public:
  // The base call runs first and keeps the update count that tests compare; the settings refresh
  // is what fills or clears the page. The pointer stays null until Link sets it, and Link nulls it
  // again before destroying the controller.
  void UpdateControls() override {
    RecordingUsbHost::UpdateControls();
    if (settings) settings->RefreshSettingsPage();
  }
  UsbSettingsController* settings = nullptr;
};

// Bit flags: GsmRf is Gsm | Rf, and Link and the tests check each bit with &.
enum Modules { Plain = 0, Gsm = 1, Rf = 2, GsmRf = 3 };

/// Program side and simulated logger on one simulated bus, connected and read.
struct Link {
  // Members are built in declaration order, so the backend and the clock exist before the
  // simulator that takes them.
  SimulatedHidBackend backend;
  ManualClock clock{QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))};
  UsbLoggerSimulator sim{backend, clock};
  RecordingUsbView view;
  RefreshingHost host;
  RecordingPrompt prompt;
  RecordingSettingsPage page;
  // Link keeps raw pointers to both timers after handing their ownership to the module and the
  // connection controller, so tests can fire or inspect them while those owners live.
  ManualUsbTimer* timeout = new ManualUsbTimer(true);
  ManualUsbTimer* progress = new ManualUsbTimer(false);
  std::unique_ptr<HidDataModule> module;
  std::unique_ptr<UsbConnectionController> usb;
  std::unique_ptr<UsbSettingsController> settings;
  std::unique_ptr<UsbLoggerTasks> tasks;

  // The image gets its modules before plug, so the logger that appears on the bus already has
  // them. host.settings is set before connecting, so the refresh during the first read chain fills
  // the page.
  explicit Link(Modules modules = GsmRf) {
    sim.image() = UsbLoggerSimulator::demoImage(clock.now());
    sim.image().gsmModule = (modules & Gsm) != 0;
    sim.image().rfModule = (modules & Rf) != 0;
    sim.plug();
    module = std::make_unique<HidDataModule>(backend, clock, std::unique_ptr<UsbTimer>(timeout));
    module->setView(&view);
    usb = std::make_unique<UsbConnectionController>(*module, view, host, prompt, clock,
                                                    std::unique_ptr<UsbTimer>(progress));
    settings = std::make_unique<UsbSettingsController>(*module, *usb, view, page, host, prompt);
    tasks = std::make_unique<UsbLoggerTasks>(*usb, view, host, prompt, clock);
    host.settings = settings.get();
    usb->ActionUsbConnectExecute();
    runUntilReady();
  }
  ~Link() {
    // Cleared first so no refresh reaches the settings controller once it is gone; the resets then
    // destroy the controllers in reverse order of creation, with the data module they all use
    // going last.
    host.settings = nullptr;
    tasks.reset();
    settings.reset();
    usb.reset();
    module.reset();
  }
  void runUntilReady() {
    // At most 400 event-loop passes, stopping as soon as the state is ready; EXPECT_EQ records a
    // hang without stopping the test.
    for (int i = 0; i < 400 && usb->UsbState() != PSUsbReady; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(usb->UsbState(), PSUsbReady);
  }
  std::vector<uint8_t> commandsSince(size_t from) const {
    const auto& log = sim.commandLog();
    // `from` is clamped to the log size, so a start past the end gives an empty vector instead of
    // an iterator beyond end.
    return std::vector<uint8_t>(log.begin() + static_cast<long>(std::min(from, log.size())), log.end());
  }
  /// Writes the page's settings and returns the commands the logger received.
  std::vector<uint8_t> write() {
    // The log length before the write marks where this write's commands begin; runUntilReady waits
    // through the re-read, so the result ends with the read chain.
    const size_t from = sim.commandLog().size();
    settings->ActionUsbWriteSettingsExecute();
    runUntilReady();
    return commandsSince(from);
  }
};

// The commands of a full read of the logger, in order, as sent after connecting and after each
// write or reset.
const std::vector<uint8_t> kReadChain{CMD_GET_HEADER, CMD_GET_CONFIG, CMD_GET_TIME_ADJUSTMENT, CMD_GET_SW_VERSION,
                                      CMD_GET_DATA_STRUCT};

std::vector<uint8_t> thenReadChain(std::vector<uint8_t> writes) {
  writes.insert(writes.end(), kReadChain.begin(), kReadChain.end());
  return writes;
}

TEST(UsbSettingsControllerIntegrationTest, FillsThePageFromTheLoggerByItsModules) {
  const struct {
    Modules modules;
    bool rf, gsm;
  } cases[] = {{GsmRf, true, true}, {Gsm, false, true}, {Rf, true, false}, {Plain, false, false}};
  for (const auto& c : cases) {
    Link link(c.modules);
    const UsbSettingsView::Layout& l = link.page.layout;
    EXPECT_TRUE(l.mainEnabled);
    // The RF channel is offered only with an RF module, and the GSM period and groups only with a
    // GSM module; the poll period, and with GSM the send period and APN, come from the simulator's
    // demo image.
    EXPECT_EQ(l.rfChannelOffered(), c.rf) << c.modules;
    EXPECT_EQ(l.gsmPeriodOffered(), c.gsm) << c.modules;
    EXPECT_EQ(l.gsmGroupsVisible, c.gsm) << c.modules;
    EXPECT_EQ(link.page.values.tkPollPeriod, 8);
    EXPECT_EQ(link.page.time.size(), 19);
    if (c.gsm) {
      EXPECT_EQ(link.page.values.gsmSendPeriod, 24);
      EXPECT_EQ(link.page.values.texts.apn, QStringLiteral("internet.tundra"));
    }
  }
}

TEST(UsbSettingsControllerIntegrationTest, SettingsTabOnlyAfterTheLoggerWasReadAndWhileItStaysConnected) {
  Link link;
  EXPECT_TRUE(link.settings->settingsPageAvailable());
  link.settings->ActionUsbWriteSettingsExecute();
  EXPECT_EQ(link.usb->UsbState(), PSUsbWriteSettings);
  EXPECT_TRUE(link.settings->settingsPageAvailable()) << "the page stays while its own write runs";
  link.runUntilReady();
  link.usb->ActionUsbDisconnectExecute();
  // The page is checked after a host refresh, which is the path that makes the controller refresh
  // the page.
  link.host.UpdateControls();
  EXPECT_FALSE(link.settings->settingsPageAvailable());
  EXPECT_FALSE(link.page.layout.mainEnabled);
  EXPECT_TRUE(link.page.time.isEmpty());
  // Connecting again: the read chain runs in PSUsbInit with nothing read yet.
  link.usb->ActionUsbConnectExecute();
  // Right after connecting the state is PSUsbInit and nothing has been read yet, so the page is
  // not offered until the chain ends.
  ASSERT_EQ(link.usb->UsbState(), PSUsbInit);
  EXPECT_FALSE(link.settings->settingsPageAvailable());
  link.runUntilReady();
  EXPECT_TRUE(link.settings->settingsPageAvailable());
}

TEST(UsbSettingsControllerIntegrationTest, ValidationTrimsAndCutsTextsAndShowsTheResult) {
  Link link;
  // Worked through: two spaces, 25 letters and two spaces are trimmed to 25 letters and then cut
  // to 20; the 12-letter user name is cut to 8, the port loses its tab and space, and the host
  // keeps its first 64 characters.
  link.page.values.texts.apn = QStringLiteral("  ") + QStringLiteral("a").repeated(25) + QStringLiteral("  ");
  link.page.values.texts.apnUser = QStringLiteral("пользователь");
  link.page.values.texts.mqttPort = QStringLiteral("\t1883 ");
  link.page.values.texts.mqttHost = QStringLiteral("h").repeated(64) + QStringLiteral("tail");
  EXPECT_TRUE(link.settings->ValidateUsbSettings());
  EXPECT_EQ(link.page.values.texts.apn, QStringLiteral("a").repeated(20));
  EXPECT_EQ(link.page.values.texts.apnUser, QStringLiteral("пользова"));
  EXPECT_EQ(link.page.values.texts.mqttPort, QStringLiteral("1883"));
  EXPECT_EQ(link.page.values.texts.mqttHost, QStringLiteral("h").repeated(64));
  EXPECT_TRUE(link.prompt.boxes().empty());
}

TEST(UsbSettingsControllerIntegrationTest, ValidationLimitsFollowTheControlsOnOffer) {
  // Each range named in these messages is probed by the rows at both ends and just past them.
  const QString poll = QStringLiteral("Недопустимое значение периода опроса МЦДТ! Задайте значение от 1 до 100");
  const QString clock = QStringLiteral("Недопустимое значение коррекции хода часов! Задайте значение от -499 до 500");
  const QString rf = QStringLiteral("Недопустимое значение радиочастотного канала! Задайте значение от 16 до 23");
  const QString gsm = QStringLiteral("Недопустимое значение периода отправки по GSM! Задайте значение от 12 до 168");
  // RF channel and GSM period are checked only when their module is fitted: a Gsm or Plain logger
  // passes channel 30, and an Rf or Plain logger passes period 11 or 0, while the poll period is
  // checked on every logger.
  const struct {
    Modules modules;
    // A pointer to the int member this row sets, so one table covers all four fields.
    int UsbSettings::*field;
    int value;
    QString box;  ///< empty: passes
  } cases[] = {
      {GsmRf, &UsbSettings::tkPollPeriod, 0, poll},   {GsmRf, &UsbSettings::tkPollPeriod, 101, poll},
      {GsmRf, &UsbSettings::tkPollPeriod, 1, {}},     {GsmRf, &UsbSettings::tkPollPeriod, 100, {}},
      {Plain, &UsbSettings::tkPollPeriod, 0, poll},   {GsmRf, &UsbSettings::clockAdjust, -500, clock},
      {GsmRf, &UsbSettings::clockAdjust, 501, clock}, {GsmRf, &UsbSettings::clockAdjust, 1000, clock},
      {GsmRf, &UsbSettings::clockAdjust, -499, {}},   {GsmRf, &UsbSettings::clockAdjust, 500, {}},
      {GsmRf, &UsbSettings::rfChannel, 15, rf},       {GsmRf, &UsbSettings::rfChannel, 24, rf},
      {Rf, &UsbSettings::rfChannel, 30, rf},          {GsmRf, &UsbSettings::rfChannel, 16, {}},
      {GsmRf, &UsbSettings::rfChannel, 23, {}},       {Gsm, &UsbSettings::rfChannel, 30, {}},
      {Plain, &UsbSettings::rfChannel, 30, {}},       {Gsm, &UsbSettings::gsmSendPeriod, 11, gsm},
      {GsmRf, &UsbSettings::gsmSendPeriod, 169, gsm}, {GsmRf, &UsbSettings::gsmSendPeriod, 12, {}},
      {GsmRf, &UsbSettings::gsmSendPeriod, 168, {}},  {Rf, &UsbSettings::gsmSendPeriod, 11, {}},
      {Plain, &UsbSettings::gsmSendPeriod, 0, {}},
  };
  for (const auto& c : cases) {
    Link link(c.modules);
    link.page.values.*c.field = c.value;
    const size_t before = link.sim.commandLog().size();
    link.settings->ActionUsbWriteSettingsExecute();
    const std::string what = c.box.toStdString() + " value " + std::to_string(c.value);
    // A passing value starts the write, so the loop waits for it to end before the next Link is
    // built.
    if (c.box.isEmpty()) {
      EXPECT_TRUE(link.prompt.boxes().empty()) << what;
      link.runUntilReady();
      continue;
    }
    // A refusal shows exactly one plain box under the program's caption, with the text for that
    // field.
    ASSERT_EQ(link.prompt.boxes().size(), 1u) << what;
    EXPECT_EQ(link.prompt.boxes()[0].kind, UserPrompt::Kind::Plain);
    EXPECT_EQ(link.prompt.boxes()[0].caption, QStringLiteral("Tundrabase"));
    EXPECT_EQ(link.prompt.boxes()[0].text, c.box);
    EXPECT_EQ(link.sim.commandLog().size(), before) << "nothing is written after a refusal";
    EXPECT_EQ(link.usb->UsbState(), PSUsbReady);
  }
}

TEST(UsbSettingsControllerIntegrationTest, LeavingAnEmptyClockFieldIsRefused) {
  Link link;
  // The time text the read put on the page passes; the empty mask text is refused with one plain
  // box.
  link.settings->loggerTimeEdited(link.page.time);
  EXPECT_TRUE(link.prompt.boxes().empty()) << link.page.time.toStdString();
  link.settings->loggerTimeEdited(QStringLiteral("..  ::"));  // the mask's text when empty
  ASSERT_EQ(link.prompt.boxes().size(), 1u);
  EXPECT_EQ(link.prompt.boxes()[0].kind, UserPrompt::Kind::Plain);
  EXPECT_EQ(link.prompt.boxes()[0].text, QStringLiteral("Указано недопустимое значение даты/времени!"));
}

TEST(UsbSettingsControllerIntegrationTest, TextsTheCodePageLacksAreRefusedNotSentAsQuestionMarks) {
  Link link;
  // A check mark has no place in the code page the logger texts are encoded in, so validation
  // fails and the box quotes the character and the field name instead of sending it.
  link.page.values.texts.mqttDataTopic = QStringLiteral("tk/✓");
  EXPECT_FALSE(link.settings->ValidateUsbSettings());
  ASSERT_EQ(link.prompt.boxes().size(), 1u);
  EXPECT_TRUE(link.prompt.boxes()[0].text.contains(QStringLiteral("«✓» в поле «Топик данных»")));
}

TEST(UsbSettingsControllerIntegrationTest, GsmLoggerGetsTextsPeriodCorrectionAndPollPeriodThenIsReadBack) {
  Link link(Gsm);
  UsbSettings& s = link.page.values;
  s.tkPollPeriod = 5;
  s.gsmSendPeriod = 36;
  s.clockAdjust = -7;
  s.texts.apn = QStringLiteral("  m2m.example  ");
  s.texts.mqttUser = QStringLiteral("Изыскатель");
  s.texts.mqttConfigTopic = QStringLiteral("tk/cfg");
  // The GSM texts go first, then the send period, the clock correction and the poll period, and
  // the read chain follows.
  EXPECT_EQ(link.write(), thenReadChain({CMD_SET_GSM_CONFIG, CMD_SET_GSM_SEND_PERIOD, CMD_SET_TIME_ADJUSTMENT,
                                         CMD_SET_TK_POLL_PERIOD}));
  const UsbSimImage& logger = link.sim.image();
  // Page values are hours and the logger stores seconds: 5 becomes 18000 and 36 becomes 129600;
  // the APN arrives trimmed.
  EXPECT_EQ(logger.tkPollPeriodSec, 5 * 3600);
  EXPECT_EQ(logger.gsmSendPeriodSec, 36 * 3600);
  EXPECT_EQ(logger.clockAdjust, -7);
  EXPECT_EQ(logger.texts.apn, QStringLiteral("m2m.example"));
  EXPECT_EQ(logger.texts.mqttUser, QStringLiteral("Изыскатель"));
  EXPECT_EQ(logger.texts.mqttConfigTopic, QStringLiteral("tk/cfg"));
  // What the page shows now came back with the re-read.
  EXPECT_EQ(link.page.values.tkPollPeriod, 5);
  EXPECT_EQ(link.page.values.gsmSendPeriod, 36);
  EXPECT_EQ(link.page.values.texts.apn, QStringLiteral("m2m.example"));
  // After success the status says the settings were written, the bar is hidden and the progress
  // timer has stopped.
  EXPECT_EQ(link.view.bars[Bar::Settings].status, QStringLiteral("Настройки записаны"));
  EXPECT_FALSE(link.view.bars[Bar::Settings].visible);
  EXPECT_FALSE(link.progress->isActive());
  EXPECT_TRUE(link.view.usbLog.contains(QStringLiteral("RunCommand(CMD_SET_GSM_CONFIG)")));
  EXPECT_TRUE(link.prompt.boxes().empty());
}

TEST(UsbSettingsControllerIntegrationTest, EachKindOfLoggerGetsWhatItsModulesTake) {
  // Only a logger with a GSM module gets the texts, the send period and the clock correction; the
  // RF channel follows them when both modules are fitted, and every logger ends with the poll
  // period.
  const struct {
    Modules modules;
    std::vector<uint8_t> writes;
  } cases[] = {
      // A logger with both modules gets its radio channel too, after the GSM settings.
      {GsmRf,
       {CMD_SET_GSM_CONFIG, CMD_SET_GSM_SEND_PERIOD, CMD_SET_TIME_ADJUSTMENT, CMD_SET_RF_CHANNEL,
        CMD_SET_TK_POLL_PERIOD}},
      {Rf, {CMD_SET_RF_CHANNEL, CMD_SET_TK_POLL_PERIOD}},
      {Plain, {CMD_SET_TK_POLL_PERIOD}},
  };
  for (const auto& c : cases) {
    Link link(c.modules);
    link.page.values.tkPollPeriod = 3;
    link.page.values.rfChannel = 17;
    EXPECT_EQ(link.write(), thenReadChain(c.writes)) << c.modules;
    EXPECT_EQ(link.sim.image().tkPollPeriodSec, 3 * 3600) << c.modules;
    EXPECT_EQ(link.page.values.tkPollPeriod, 3) << c.modules;
    if (c.modules & Rf) {
      // Checked only with an RF module, since the channel is written only then.
      EXPECT_EQ(link.sim.image().rfChannel, 17) << c.modules;
      EXPECT_EQ(link.page.values.rfChannel, 17) << c.modules;
    }
    EXPECT_EQ(link.view.bars[Bar::Settings].status, QStringLiteral("Настройки записаны"));
  }
}

// The result of a write speaks of that write only: the next read or task of the logger takes
// it away.
TEST(UsbSettingsControllerIntegrationTest, WrittenResultGoesWithTheNextOperation) {
  // A settings read and a measurement task each clear the status as they start, and it stays empty
  // after they end.
  const std::function<void(Link&)> next[] = {
      [](Link& link) { link.usb->ActionUsbReadSettingsExecute(); },
      [](Link& link) { link.tasks->ActionUsbStartMeasExecute(); },
  };
  for (const auto& operation : next) {
    Link link(Plain);
    link.page.values.tkPollPeriod = 3;
    link.write();
    ASSERT_EQ(link.view.bars[Bar::Settings].status, QStringLiteral("Настройки записаны"));
    operation(link);
    EXPECT_EQ(link.view.bars[Bar::Settings].status, QString());
    link.runUntilReady();
    EXPECT_EQ(link.view.bars[Bar::Settings].status, QString());
  }
}

TEST(UsbSettingsControllerIntegrationTest, AFirstCommandThatCannotBeWrittenShowsItsBox) {
  const struct {
    Modules modules;
    const char* box;
    uint8_t state;  ///< the GSM path enters PSUsbWriteSettings before it sends
  } cases[] = {{Gsm, "Ошибка записи параметров GSM!", PSUsbWriteSettings},
               {Rf, "Ошибка установки радиоканала!", PSUsbReady},
               {Plain, "Ошибка записи периода опроса датчиков!", PSUsbReady}};
  for (const auto& c : cases) {
    Link link(c.modules);
    link.sim.unplug();  // its writes fail from now on; the unplug notice is still queued
    // Taken before the write, so the check below can see whether the host was refreshed during it.
    const int updates = link.host.updates;
    link.settings->ActionUsbWriteSettingsExecute();
    // Exactly one box, naming the first command of that logger's path: the GSM texts, the RF
    // channel or the poll period.
    EXPECT_EQ(link.prompt.texts(), QStringList{QString::fromUtf8(c.box)}) << c.modules;
    EXPECT_EQ(link.usb->UsbState(), c.state) << c.modules;
    EXPECT_FALSE(link.progress->isActive()) << c.modules;
    if (c.state != PSUsbReady) {
      EXPECT_GT(link.host.updates, updates) << "the commands follow the busy state";
    }
  }
}

TEST(UsbSettingsControllerIntegrationTest, AChainStepTimingOutEndsTheWriteWithItsBox) {
  Link link(Gsm);
  // The simulator leaves the clock correction unanswered once, so the chain stops there and waits
  // for it.
  link.sim.injectFault(UsbSimFault::NoAnswer, 1, CMD_SET_TIME_ADJUSTMENT);
  link.settings->ActionUsbWriteSettingsExecute();
  for (int i = 0; i < 100; ++i) QCoreApplication::processEvents();
  ASSERT_EQ(link.module->currentDevice()->pendingCode, CMD_SET_TIME_ADJUSTMENT);
  EXPECT_EQ(link.usb->UsbState(), PSUsbWriteSettings);
  // Firing the time-out by hand ends the write: the state returns to ready, one time-out box
  // appears and the bar is hidden with no title left.
  ASSERT_TRUE(link.timeout->fire());
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(link.usb->UsbState(), PSUsbReady);
  EXPECT_EQ(link.prompt.texts(), QStringList{QStringLiteral("Истёк таймаут ожидания!")});
  EXPECT_FALSE(link.view.bars[Bar::Settings].visible);
  EXPECT_TRUE(link.view.bars[Bar::Settings].title.isEmpty()) << "no title of a write that is over";
}

TEST(UsbSettingsControllerIntegrationTest, WritingOrResettingWhileBusyIsRefused) {
  Link link;
  link.settings->ActionUsbWriteSettingsExecute();
  // The second write and the reset each meet the running write and each get the not-ready box,
  // which makes two texts; the first write still finishes.
  link.settings->ActionUsbWriteSettingsExecute();
  link.settings->ActionUsbResetToDefaultsExecute();
  EXPECT_EQ(link.prompt.texts(), QStringList(2, UsbConnectionController::kNotReady));
  link.runUntilReady();
}

TEST(UsbSettingsControllerIntegrationTest, ResetAsksThenRestoresTheDefaultsAndReadsThemBack) {
  Link link;
  link.sim.image().tkPollPeriodSec = 3 * 3600;
  link.sim.image().rfChannel = 18;
  // The first question is answered no and nothing is sent; running the action again asks again,
  // and the reset starts.
  link.prompt.answerNext(false);
  link.settings->ActionUsbResetToDefaultsExecute();
  EXPECT_EQ(link.usb->UsbState(), PSUsbReady) << "No sends nothing";
  const size_t from = link.sim.commandLog().size();
  link.settings->ActionUsbResetToDefaultsExecute();
  EXPECT_EQ(link.usb->UsbState(), PSUsbResetToDefaults);
  // The reset uses the Settings bar with a maximum of 11 and its own title.
  EXPECT_EQ(link.view.bars[Bar::Settings].maximum, 11);
  EXPECT_EQ(link.view.bars[Bar::Settings].title, QStringLiteral("Сброс настроек по умолч."));
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  link.sim.releaseHeld();
  link.runUntilReady();
  std::vector<uint8_t> expected{CMD_RESET_TO_DEFAULTS};
  expected.insert(expected.end(), kReadChain.begin(), kReadChain.end());
  // The reset command is followed by the read chain, and the page shows the values read back, not
  // the 3 and 18 put into the image before the reset.
  EXPECT_EQ(link.commandsSince(from), expected);
  EXPECT_EQ(link.page.values.tkPollPeriod, 8);
  EXPECT_EQ(link.page.values.rfChannel, 20);
  EXPECT_EQ(link.view.bars[Bar::Settings].status, QStringLiteral("Настройки сброшены"));
  ASSERT_EQ(link.prompt.boxes().size(), 2u);
  EXPECT_EQ(link.prompt.boxes()[1].text, QStringLiteral("Выполнить сброс настроек в значения по умолчанию?"));
}

TEST(UsbSettingsControllerIntegrationTest, SettingsFilesSaveEveryKeyAndOpenWithoutChangingOrSending) {
  QTemporaryDir dir;
  ScriptedFileChooser files;
  // An RF-only logger: the GSM and MQTT texts are hidden, yet the file holds them.
  Link link(Rf);
  link.page.values.texts.apn = QStringLiteral("kept.apn");
  link.page.values.texts.mqttHost = QStringLiteral("kept.host");
  const QString path = dir.filePath(QStringLiteral("rf.opt"));
  // The chooser hands this path to the save dialog; the request carries the folder passed in and
  // the opt suffix.
  files.answer(path);
  link.settings->ActionConfigFileSaveAsExecute(files, QStringLiteral("/lists"));
  EXPECT_EQ(files.lastRequest().folder, QStringLiteral("/lists"));
  EXPECT_EQ(files.lastRequest().defaultSuffix, QStringLiteral("opt"));
  // The saved file is decoded from the code page and its lines end in CRLF; the hidden GSM texts
  // and the send period are in it.
  const QString text = Cp1251::decode(readTestFile(path));
  EXPECT_TRUE(text.contains(QStringLiteral("[GSM]\r\nApnName=kept.apn\r\n"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Server=kept.host\r\n")));
  EXPECT_TRUE(text.contains(QStringLiteral("GsmSendPeriod=24\r\n")));

  // Out-of-range values reach the page unchanged; only writing refuses them.
  const QString odd =
      writeTestFile(dir.filePath(QStringLiteral("odd.opt")),
                    "[Main]\r\nTkPollPeriod=8\r\nClockAdjust=1000\r\nRfChannel=30\r\nGsmSendPeriod=24\r\n"
                    "[GSM]\r\nApnName=x\r\n");
  const size_t before = link.sim.commandLog().size();
  files.answer(odd);
  link.settings->ActionConfigFileOpenExecute(files, QStringLiteral("/lists"));
  EXPECT_EQ(link.page.values.rfChannel, 30);
  EXPECT_EQ(link.page.values.clockAdjust, 1000);
  // Opening sends nothing; the file holds only a few keys, so one warning box names the missing
  // ones.
  EXPECT_EQ(link.sim.commandLog().size(), before) << "opening a file sends nothing";
  ASSERT_EQ(link.prompt.boxes().size(), 1u);
  EXPECT_EQ(link.prompt.boxes()[0].kind, UserPrompt::Kind::Warning) << "missing keys are named";
  link.prompt.clear();
  // The next write refuses the clock correction of 1000 with its box.
  link.settings->ActionUsbWriteSettingsExecute();
  ASSERT_EQ(link.prompt.boxes().size(), 1u);
  EXPECT_TRUE(link.prompt.boxes()[0].text.contains(QStringLiteral("коррекции хода часов")));

  // A file that is none leaves the page as it was.
  const UsbSettings shown = link.page.values;
  // Bytes that form no settings file: opening them gives one error box and leaves the page equal
  // to the snapshot.
  files.answer(writeTestFile(dir.filePath(QStringLiteral("junk.opt")),
                             "\x7f"
                             "ELF\x02\x01"));
  link.prompt.clear();
  link.settings->ActionConfigFileOpenExecute(files, QString());
  ASSERT_EQ(link.prompt.boxes().size(), 1u);
  EXPECT_EQ(link.prompt.boxes()[0].kind, UserPrompt::Kind::Error);
  EXPECT_TRUE(link.page.values == shown);

  // A refused validation writes no file.
  link.page.values.tkPollPeriod = 0;
  files.answer(dir.filePath(QStringLiteral("never.opt")));
  link.settings->ActionConfigFileSaveAsExecute(files, QString());
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("never.opt"))));
}

TEST(UsbSettingsControllerIntegrationTest, AStrayDataReportDoesNotShiftTheTextsOfTheNextWrite) {
  Link link(Gsm);
  // A write that never reached its command left one data report behind in the logger.
  QByteArray stray(65, '\0');
  // A full 65-byte output report with the data-out ID and a short text, the rest zeros, sent
  // straight to the simulator before the write.
  stray[0] = static_cast<char>(USB_REPORT_DATA_OUT);
  stray.replace(1, 5, "STRAY");
  link.sim.outputReport(stray);
  link.page.values.texts.apn = QStringLiteral("m2m.example");
  link.page.values.texts.mqttConfigTopic = QStringLiteral("tk/cfg");
  link.write();
  // The texts land in their own fields and the MQTT host keeps the value read at connect, so the
  // leftover report did not shift them.
  EXPECT_EQ(link.sim.image().texts.apn, QStringLiteral("m2m.example"));
  EXPECT_EQ(link.sim.image().texts.mqttConfigTopic, QStringLiteral("tk/cfg"));
  EXPECT_EQ(link.page.values.texts.mqttHost, QStringLiteral("mqtt.tundra.local"));
}

}  // namespace
