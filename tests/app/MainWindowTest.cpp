#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include <gtest/gtest.h>

#include "MainWindowFixture.h"
#include "TestSupport.h"
#include "app/HelpWindow.h"
#include "app/MainWindow.h"
#include "base/FileChooser.h"
#include "base/IniFile.h"
#include "base/Logging.h"
#include "commands/ExcelExportCommand.h"
#include "usb/UsbState.h"
#include "usb/UsbViewInterface.h"

using mainwindowtest::Fixture;

TEST(MainWindow, BuildsMenusToolBarPagesAndStartingState) {
  Fixture fx;
  auto w = fx.make();
  EXPECT_EQ(w->windowTitle(), "Tundrabase");
  // The default 1000 x 640, widened where the screen allows the logger grid to show whole,
  // as tall as the design's 874 where it has room, and never larger than the screen.
  const QSize area = w->screen()->availableGeometry().size();
  EXPECT_GE(w->width(), std::min(1000, area.width()));
  EXPECT_LE(w->width(), area.width());
  EXPECT_GE(w->height(), std::min(640, area.height()));
  EXPECT_LE(w->height(), std::min(874, area.height()));
  EXPECT_EQ(w->size(), w->defaultSize(w->screen()->availableGeometry()));
  QStringList menus;
  for (QAction* a : w->menuBar()->actions()) menus << a->text();
  EXPECT_EQ(menus, QStringList({"Файл", "Радиоканал", "&USB", "Настройки логгера", "Справка"}));
  auto* bar = w->findChild<QToolBar*>("ActionToolBar1");
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->actions().size(), 17);  // 14 commands and 3 separators

  QAction* open = w->action(Command::DataFileOpen);
  EXPECT_EQ(open->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
  EXPECT_EQ(w->action(Command::RfSetTkPollPeriod)->toolTip(), "Задать период опроса датчиков логгером");
  EXPECT_EQ(w->action(Command::UsbResetToDefaults)->text(), "Сброс к настройкам по умолч.");

  auto* pages = w->findChild<QTabWidget*>("PageControl1");
  EXPECT_EQ(pages->count(), 3);
  EXPECT_FALSE(pages->isTabVisible(MainWindow::ConfigTab));
  EXPECT_EQ(pages->tabText(MainWindow::UsbTab), "USB-интерфейс");

  // Nothing loaded, not connected: files can be opened, nothing can be shown or saved.
  EXPECT_TRUE(open->isEnabled());
  EXPECT_FALSE(w->action(Command::ShowGraphic)->isEnabled());
  EXPECT_FALSE(w->action(Command::RfSaveDataToFile)->isEnabled());
  EXPECT_FALSE(w->action(Command::UsbDisconnect)->isEnabled());
  EXPECT_EQ(w->radioState(), 0);

  // The logging switch is off: the trace panes are hidden.
  EXPECT_TRUE(w->findChild<QPlainTextEdit*>("Memo1")->isHidden());

  auto* grid = w->findChild<QTableView*>("StringGridRfLoggers");
  EXPECT_EQ(grid->model()->columnCount(), 11);
  EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(), "Серийный\nномер\nлоггера");
  EXPECT_EQ(w->findChild<QLabel*>("ShapeUsbErrorLamp")->toolTip(), "Нет ошибок");
}

TEST(MainWindow, AppliesStoredSettingsAndWritesThemAtClose) {
  Fixture fx;
  fx.writeIni(
      "[Main]\r\nTop=5\r\nLeft=6\r\nWidth=700\r\nHeight=500\r\n[Settings]\r\nMinChannel=18\r\nMaxChannel=21\r\n"
      "Channel=23\r\n[Strategy]\r\nDataBlockSize=3\r\nAttempt3=1\r\nPower1=2\r\n[Graphic ]\r\nKeep=me\r\n");
  auto w = fx.make();
  auto* channel = w->findChild<QSpinBox*>("JvSpinEditRfChannel");
  EXPECT_EQ(channel->value(), 21);
  EXPECT_EQ(w->findChild<QSpinBox*>("JvSpinEditNewRfChannel")->maximum(), 21);
  EXPECT_EQ(w->findChild<QSlider*>("TrackBarDataBlockSize")->value(), 3);
  // The exchange group itself is off until the modem is connected; its attempts decide inside it.
  auto* exchange = w->findChild<QGroupBox*>("GroupBoxRfExchange");
  EXPECT_TRUE(w->findChild<QGroupBox*>("RadioGrPower3")->isEnabledTo(exchange));
  EXPECT_EQ(w->size(), QSize(700, 500));

  w->findChild<QCheckBox*>("CheckBoxAttempt2")->setChecked(false);
  EXPECT_FALSE(w->findChild<QGroupBox*>("RadioGrPower2")->isEnabledTo(exchange));
  EXPECT_TRUE(w->close());
  IniFile ini;
  ASSERT_TRUE(ini.load(fx.folders.iniPath()));
  EXPECT_EQ(ini.value("Settings", "Channel"), "21");
  EXPECT_EQ(ini.value("Settings", "MinChannel"), "18");
  EXPECT_EQ(ini.value("Strategy", "Attempt2"), "0");
  EXPECT_EQ(ini.value("Strategy", "Power1"), "2");
  EXPECT_EQ(ini.value("Graphic ", "Keep"), "me");
  EXPECT_FALSE(ini.hasKey("Settings", "Port"));  // the port box was empty
  EXPECT_EQ(w->radioState(), 9);
}

// The window opens where it was closed, run after run. Left and Top are the corner of the
// frame, which the window manager draws around the window, so what is restored and what is
// stored must both be the frame's: mixing in the inside's corner moves the window down by
// the title bar at every run. The offscreen platform reports a frame margin for top-level
// windows without drawing one, which is enough to show the difference.
TEST(MainWindow, OpensWhereItWasClosedRunAfterRun) {
  Fixture fx;
  fx.writeIni("[Main]\r\nTop=100\r\nLeft=60\r\nWidth=600\r\nHeight=420\r\n");
  QSize size;
  for (int run = 0; run < 10; ++run) {
    SCOPED_TRACE(run);
    auto w = fx.make();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    // Without a frame both corners are one and the test would prove nothing.
    ASSERT_NE(w->frameGeometry().topLeft(), w->geometry().topLeft());
    EXPECT_EQ(w->frameGeometry().topLeft(), QPoint(60, 100));
    if (run == 0) size = w->size();
    EXPECT_EQ(w->size(), size);
    ASSERT_TRUE(w->close());
  }
  IniFile ini;
  ASSERT_TRUE(ini.load(fx.folders.iniPath()));
  EXPECT_EQ(ini.value("Main", "Top"), "100");
  EXPECT_EQ(ini.value("Main", "Left"), "60");
  EXPECT_EQ(QSize(ini.readInteger("Main", "Width", 0), ini.readInteger("Main", "Height", 0)), size);
}

// Whatever size and place the file holds, the window opens on the screen and paints: a
// width of 2147483647 once asked for a backing store no system can give.
TEST(MainWindow, StoredGeometryBeyondTheScreenIsFittedToIt) {
  Fixture fx;
  fx.writeIni("[Main]\r\nTop=-40000\r\nLeft=2147483647\r\nWidth=2147483647\r\nHeight=2147483647\r\n");
  auto w = fx.make();
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
  w->repaint();
  const QRect area = w->screen()->availableGeometry();
  EXPECT_LE(w->width(), area.width());
  EXPECT_LE(w->height(), area.height());
  EXPECT_EQ(w->pos(), QPoint(area.right() + 1 - w->width(), area.top()));
}

// Without a settings folder the user is told at start, and nothing goes beside the program.
TEST(MainWindow, SettingsFolderThatCannotBeMadeIsReported) {
  Fixture fx;
  writeTestFile(fx.dir.filePath("config"), "a file where the folder would go");
  auto w = fx.make();
  ASSERT_EQ(fx.prompt.boxes().size(), 1u);
  EXPECT_EQ(fx.prompt.boxes()[0].kind, UserPrompt::Kind::Warning);
  EXPECT_TRUE(fx.prompt.boxes()[0].text.startsWith("Не удалось создать папку настроек "))
      << fx.prompt.texts()[0].toStdString();
  EXPECT_TRUE(w->close());
  EXPECT_EQ(fx.prompt.boxes().size(), 1u);
  EXPECT_EQ(QDir(fx.dir.filePath("bin")).entryList(QDir::Files), QStringList());
}

TEST(MainWindow, CloseWithUnsavedDataAsksOnceAndNoKeepsRunning) {
  Fixture fx;
  auto w = fx.make();
  w->book().RadioReceivedCount = 3;
  w->book().RadioDataSaved = false;
  w->book().UsbReceivedCount = 1;
  w->book().UsbDataSaved = false;
  fx.prompt.answerNext(false);
  EXPECT_FALSE(w->close());
  ASSERT_EQ(fx.prompt.boxes().size(), 1u);
  EXPECT_EQ(fx.prompt.boxes()[0].text,
            "Ранее принятые данные не сохранены, закрытие программы приведет к их потере.\r\nПродолжить?");
  EXPECT_EQ(w->radioState(), 0);
  EXPECT_FALSE(QFile::exists(fx.folders.iniPath()));
  fx.prompt.answerNext(true);
  EXPECT_TRUE(w->close());
  EXPECT_TRUE(QFile::exists(fx.folders.iniPath()));
}

TEST(MainWindow, FirstShowingOpensAFileOrConnectsUsbOnlyOnce) {
  Fixture fx;
  const QString file = fx.dir.filePath("Data.TMD");
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  auto w = fx.make({file});
  QStringList requested;
  QObject::connect(w.get(), &MainWindow::dataFileRequested, [&](const QString& p) { requested << p; });
  int connects = 0;
  QObject::connect(w->action(Command::UsbConnect), &QAction::triggered, [&] { ++connects; });
  w->show();
  EXPECT_EQ(requested, QStringList({file}));
  EXPECT_EQ(connects, 0);
  w->hide();

  auto plain = fx.make({"short"});
  QObject::connect(plain->action(Command::UsbConnect), &QAction::triggered, [&] { ++connects; });
  plain->show();
  auto* pages = plain->findChild<QTabWidget*>("PageControl1");
  pages->setCurrentIndex(MainWindow::UsbTab);
  plain->hide();
  plain->show();
  // Showing again brings the radio page back but never connects again.
  EXPECT_EQ(pages->currentIndex(), MainWindow::RadioTab);
  EXPECT_EQ(connects, 1);
  EXPECT_TRUE(plain->usbAutoConnectDone());
  plain->hide();
}

// The title names the file the current page shows, with the modified mark of Qt.
TEST(MainWindow, TitleNamesTheFileOfTheCurrentPage) {
  Fixture fx;
  auto w = fx.make();
  EXPECT_EQ(w->windowTitle(), "Tundrabase");
  fx.files.answer(QStringLiteral(TUNDRA_FIXTURES_DIR "/datafile/example.tmd"));
  w->action(Command::DataFileOpen)->trigger();
  ASSERT_EQ(w->tabs().currentIndex(), MainWindow::RadioTab);
  EXPECT_EQ(w->windowTitle(), "example.tmd[*] - Tundrabase");
  EXPECT_FALSE(w->isWindowModified());

  fx.files.answer(QStringLiteral(TUNDRA_FIXTURES_DIR "/datafile/usb.tmd"));
  w->action(Command::DataFileOpen)->trigger();
  ASSERT_EQ(w->tabs().currentIndex(), MainWindow::UsbTab);
  EXPECT_EQ(w->windowTitle(), "usb.tmd[*] - Tundrabase");
  w->tabs().setCurrentIndex(MainWindow::RadioTab);
  EXPECT_EQ(w->windowTitle(), "example.tmd[*] - Tundrabase");
  EXPECT_TRUE(fx.prompt.boxes().empty()) << fx.prompt.texts().join('|').toStdString();
}

// Each kind of file dialog starts, run after run, where its last file was chosen (first in the
// documents folder, never in the program's own), and the Excel export offers the file type
// chosen last.
TEST(MainWindow, FileDialogsRememberTheirFoldersAndTheWorkbookFormBetweenRuns) {
  Fixture fx;
  const QString docs = fx.dir.filePath("docs");
  const QString field = fx.dir.filePath("field");
  const QString books = fx.dir.filePath("books");
  for (const QString& f : {docs, field, books}) ASSERT_TRUE(QDir().mkpath(f));
  ASSERT_TRUE(QFile::copy(QStringLiteral(TUNDRA_FIXTURES_DIR "/datafile/example.tmd"), field + "/example.tmd"));
  {
    auto w = fx.make();
    fx.files.answer(field + "/example.tmd");
    w->action(Command::DataFileOpen)->trigger();
    EXPECT_EQ(fx.files.lastRequest().folder, docs);
    ASSERT_TRUE(w->action(Command::ExportToExcel)->isEnabled());
    fx.files.answer(books + "/book.xls", ExcelExportCommand::XlsFilter);
    w->action(Command::ExportToExcel)->trigger();
    EXPECT_EQ(fx.files.lastRequest().folder, docs);
    EXPECT_EQ(fx.files.offeredFilter(), ExcelExportCommand::XlsxFilter);  // a new user's
    EXPECT_TRUE(QFile::exists(books + "/book.xls"));
    ASSERT_TRUE(w->close());
  }
  auto w = fx.make();
  w->action(Command::DataFileOpen)->trigger();  // cancelled
  EXPECT_EQ(fx.files.lastRequest().folder, field);
  fx.files.answer(field + "/example.tmd");
  w->action(Command::DataFileOpen)->trigger();
  w->action(Command::ExportToExcel)->trigger();  // cancelled
  EXPECT_EQ(fx.files.lastRequest().folder, books);
  EXPECT_EQ(fx.files.offeredFilter(), ExcelExportCommand::XlsFilter);
  EXPECT_TRUE(fx.files.lastRequest().fileName.endsWith(".xls")) << fx.files.lastRequest().fileName.toStdString();
  EXPECT_TRUE(fx.prompt.boxes().empty()) << fx.prompt.texts().join('|').toStdString();
}

// The period pickers write the year as the logger rows and tables do, with four digits.
TEST(MainWindow, DatePickersShowFourDigitYears) {
  Fixture fx;
  auto w = fx.make();
  const QList<QDateTimeEdit*> pickers = w->findChildren<QDateTimeEdit*>();
  ASSERT_GE(pickers.size(), 4);
  for (const QDateTimeEdit* picker : pickers) {
    if (!picker->displayFormat().contains("MM")) continue;  // a time alone
    EXPECT_TRUE(picker->displayFormat().contains("yyyy")) << picker->objectName().toStdString();
  }
}

TEST(MainWindow, LoggingMarkerShowsTheTracePanes) {
  Fixture fx;
  {
    QFile f(fx.dir.filePath("bin/logging.on"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  auto w = fx.make();
  EXPECT_FALSE(w->findChild<QPlainTextEdit*>("Memo1")->isHidden());
  EXPECT_FALSE(w->findChild<QPlainTextEdit*>("Memo2")->isHidden());
  SetLoggingOn(false);
}

TEST(MainWindow, EveryEnabledCommandHasAHandler) {
  Fixture fx;
  auto w = fx.make({}, true);  // the simulated USB logger connects at the first showing
  const auto expectHandlers = [&w](const char* when) {
    for (int c = 0; c < kCommandCount; ++c) {
      const auto command = static_cast<Command>(c);
      if (w->action(command)->isEnabled()) {
        EXPECT_TRUE(w->actions().hasHandler(command)) << CommandName(command).toStdString() << " " << when;
      }
    }
  };
  expectHandlers("before the first showing");
  w->show();
  for (int i = 0; i < 500 && w->usbState() != PSUsbReady; ++i) QTest::qWait(10);
  ASSERT_EQ(w->usbState(), PSUsbReady);
  for (const MainWindow::Tab tab : {MainWindow::UsbTab, MainWindow::ConfigTab, MainWindow::RadioTab}) {
    w->tabs().setCurrentIndex(tab);
    expectHandlers(tab == MainWindow::RadioTab ? "radio page" : "USB pages");
  }
  // The USB link enables its commands by state.
  w->usbView().setActionEnabled(UsbAction::StartMeas, true);
  EXPECT_TRUE(w->action(Command::UsbStartMeas)->isEnabled());
  w->hide();
  // A command without a handler stays off whatever is asked, and takes the last state asked
  // for once it is bound (every USB command has its handler now, so a bare set of actions
  // shows it).
  QMainWindow bare;
  MainActions actions(&bare);
  actions.setEnabled(Command::UsbWriteSettings, true);
  EXPECT_FALSE(actions.action(Command::UsbWriteSettings)->isEnabled());
  actions.bind(Command::UsbWriteSettings, [] {});
  EXPECT_TRUE(actions.action(Command::UsbWriteSettings)->isEnabled());
}

TEST(MainWindow, ColumnButtonsKeepTheirShortCaptionsWhenTheirCommandChanges) {
  Fixture fx;
  auto w = fx.make();
  const struct {
    const char* button;
    Command command;
    const char* caption;
  } cases[] = {{"ButtonUsbDownloadData", Command::UsbDownloadData, "Принять"},
               {"ButtonUsbSaveDataToFile", Command::UsbSaveDataToFile, "Сохранить"},
               {"ButtonUsbResetToDefaults", Command::UsbResetToDefaults, "Сброс настроек по умолч."}};
  for (const auto& c : cases) {
    auto* button = w->findChild<QToolButton*>(c.button);
    ASSERT_NE(button, nullptr) << c.button;
    QAction* a = w->action(c.command);
    a->setEnabled(!a->isEnabled());
    a->setToolTip(QStringLiteral("changed"));
    EXPECT_EQ(button->text(), QString::fromUtf8(c.caption));
    EXPECT_EQ(button->defaultAction(), a);
  }
}

// A plain start with no logger offers only what can work: of the USB commands only
// "Подключить", nothing to show or save, and no list to save while the list is empty.
TEST(MainWindow, PlainStartOffersOnlyWorkingCommands) {
  Fixture fx;
  auto w = fx.make();
  w->show();
  QCoreApplication::processEvents();
  ASSERT_EQ(w->usbState(), PSUsbNotConnected);
  const Command usbCommands[] = {Command::UsbDisconnect,      Command::UsbDownloadData, Command::UsbCancelDataLoading,
                                 Command::UsbSaveDataToFile,  Command::UsbStartMeas,    Command::UsbClearLoggerData,
                                 Command::UsbStartGsmSending, Command::UsbReadSettings, Command::UsbWriteSettings,
                                 Command::UsbResetToDefaults, Command::ConfigFileOpen,  Command::ConfigFileSaveAs,
                                 Command::UsbPcTimeSync,      Command::UsbGsmTimeSync};
  for (const MainWindow::Tab tab : {MainWindow::RadioTab, MainWindow::UsbTab}) {
    w->tabs().setCurrentIndex(tab);
    const std::string where = tab == MainWindow::RadioTab ? "radio page" : "USB page";
    EXPECT_TRUE(w->action(Command::UsbConnect)->isEnabled()) << where;
    for (const Command c : usbCommands)
      EXPECT_FALSE(w->action(c)->isEnabled()) << CommandName(c).toStdString() << " on the " << where;
    for (const Command c :
         {Command::ShowGraphic, Command::ExportToExcel, Command::ExportToCsv, Command::RfSaveDataToFile})
      EXPECT_FALSE(w->action(c)->isEnabled()) << CommandName(c).toStdString() << " on the " << where;
    EXPECT_FALSE(w->action(Command::RfDevListFileSave)->isEnabled()) << where;
    for (const Command c : {Command::DataFileOpen, Command::RfDevListFileOpen, Command::HelpContents, Command::About})
      EXPECT_TRUE(w->action(c)->isEnabled()) << CommandName(c).toStdString() << " on the " << where;
  }
  // A list read from a file can be saved again.
  w->tabs().setCurrentIndex(MainWindow::RadioTab);
  fx.files.answer(QStringLiteral(TUNDRA_FIXTURES_DIR "/lst/four-loggers.lst"));
  w->action(Command::RfDevListFileOpen)->trigger();
  EXPECT_TRUE(w->action(Command::RfDevListFileSave)->isEnabled());
  w->hide();
}

// A logger's status text during a radio job must not widen the command column past its box:
// the progress bar and the dates beside it would be cut at the right.
TEST(MainWindow, RadioStatusTextWrapsInsideTheCommandColumn) {
  Fixture fx;
  auto w = fx.make();
  w->show();
  w->tabs().setCurrentIndex(MainWindow::RadioTab);
  auto* status = w->findChild<QLabel*>("JvLabelCurrDevStatus");
  ASSERT_NE(status, nullptr);
  QScrollArea* scroll = nullptr;
  for (QWidget* p = status; p && !scroll; p = p->parentWidget()) scroll = qobject_cast<QScrollArea*>(p);
  ASSERT_NE(scroll, nullptr);
  status->parentWidget()->show();
  status->setText(QStringLiteral("Загрузка измерений выполнена частично"));
  QCoreApplication::processEvents();
  EXPECT_LE(scroll->widget()->minimumSizeHint().width(), scroll->viewport()->width());
  w->hide();
}

// At the size the window opens at on a 1366 × 768 screen, every group of each page's
// command column shows whole without scrolling, with a job's progress shown as during one.
TEST(MainWindow, CommandColumnsFitTheDefaultWindowOnALaptopScreen) {
  Fixture fx;
  auto w = fx.make();
  w->tabs().setTabVisible(MainWindow::ConfigTab, true);
  w->resize(w->defaultSize(QRect(0, 0, 1366, 768)));
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
  ASSERT_LE(w->height(), 768);
  // The phase and a logger's status as a radio download shows them.
  const QString phase = QStringLiteral("Загрузка...");
  const QString status = QStringLiteral("Загрузка измерений выполнена частично");
  // What a radio download of six loggers leaves when it ends: three lines for each.
  QStringList results;
  for (int i = 1; i <= 6; ++i)
    results << QStringLiteral("D123SN0000%1: принято замеров: 720, пропущено: 0, статус: загрузка измерений выполнена")
                   .arg(i);
  const QString summary = results.join(QLatin1Char('\n'));
  const struct {
    MainWindow::Tab tab;
    const char* scroll;
    const char* phaseLabel;
    const char* statusLabel;
  } pages[] = {{MainWindow::RadioTab, "ScrollBoxRfCtrls", "LabelExecution", "JvLabelCurrDevStatus"},
               {MainWindow::UsbTab, "ScrollBoxUsbCtrls", "LabelUsbExecution", "JvLabelUsbProgressStatus"},
               {MainWindow::ConfigTab, "ScrollBoxCfgCtrls", "LabelSettingsExecution", "JvLabelSettingsProgressStatus"}};
  for (const auto& page : pages) {
    SCOPED_TRACE(page.scroll);
    w->tabs().setCurrentIndex(page.tab);
    auto* scroll = w->findChild<QScrollArea*>(page.scroll);
    ASSERT_NE(scroll, nullptr);
    // Every group as with a logger connected and a job running.
    for (QWidget* child : scroll->widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) child->show();
    for (QProgressBar* bar : scroll->widget()->findChildren<QProgressBar*>()) bar->show();
    const QString& phaseText = page.tab == MainWindow::RadioTab ? summary : phase;
    for (const auto& [name, text] : {std::pair{page.phaseLabel, phaseText}, std::pair{page.statusLabel, status}}) {
      auto* label = scroll->widget()->findChild<QLabel*>(name);
      ASSERT_NE(label, nullptr) << name;
      label->setText(text);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0);
    for (QGroupBox* group : scroll->widget()->findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly))
      EXPECT_LE(group->geometry().bottom(), scroll->viewport()->height()) << group->objectName().toStdString();
  }
}

// F1 and "Содержание" show the guide compiled into the program, whatever is installed.
TEST(MainWindow, HelpShowsTheBuiltInGuide) {
  Fixture fx;
  auto w = fx.make();
  QAction* help = w->action(Command::HelpContents);
  EXPECT_EQ(help->shortcut(), QKeySequence(Qt::Key_F1));
  ASSERT_TRUE(help->isEnabled());
  help->trigger();
  auto* window = w->findChild<HelpWindow*>(QStringLiteral("FormHelp"));
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  const QString text = window->browser()->toPlainText();
  for (const char* topic : {"--simulate", "Приём данных из радиологгеров", "Приём данных из USB-логгера", "Таблицы",
                            "Экспорт в Excel", "tundrabase-cli"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(topic))) << topic;
  window->close();
  // F1 in another window of the program (the graph window) opens it as well.
  w->show();
  QWidget other;
  other.show();
  QApplication::setActiveWindow(&other);
  QTest::keyClick(&other, Qt::Key_F1);
  EXPECT_TRUE(window->isVisible());
  window->close();
  w->hide();
}
