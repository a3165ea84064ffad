// The flow test: the real main window, offscreen, with the simulated radio modem on its
// pseudo-terminal and the simulated USB logger, driven through random sequences of what a
// field engineer does and what goes wrong in the field (a Cancel, a cable pulled, a modem
// that drops out, a wrong file picked, an erase after a download). After every step it
// checks what must always hold:
//   - every record in a set is one the simulators served, each once, with its values;
//     after a whole download that ran to its end, every record the logger held is there;
//   - every file the program wrote reads back to exactly the set it was written from, with
//     its signature good;
//   - an enabled command does something, and every command ends within its time-out;
//   - unsaved data are never cleared without the unsaved-data question answered Yes.
// A failing sequence is printed step by step; Flow::replay runs such a list again, which is
// how a sequence it found becomes a regression test of its own.
//
// `scripts/soak SECONDS` runs Flow.DISABLED_Soak: new seeds until the time is up.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QSet>
#include <QStatusBar>
#include <QtTest>

#include <cmath>
#include <map>
#include <optional>

#include <gtest/gtest.h>

#include "MainWindowFixture.h"
#include "ScriptedFileChooser.h"
#include "TempFolders.h"
#include "app/RadioPage.h"
#include "app/UsbPage.h"
#include "base/DateTimeValue.h"
#include "data/DataFileReader.h"
#include "graph/GraphWindow.h"
#include "radio/RadioState.h"
#include "sim/RadioSimulator.h"
#include "sim/UsbLoggerSimulator.h"
#include "usb/UsbDownload.h"
#include "usb/UsbState.h"

namespace {

const QString kUnsavedMark = QStringLiteral("не сохранены");

/// Answers every question from the step's script and keeps what was asked in this step.
class FlowPrompt : public UserPrompt {
 public:
  bool show(Kind kind, const QString& caption, const QString& text) override {
    (void)caption;
    boxes.append(text);
    if (kind != Kind::Question && kind != Kind::WarningQuestion) return true;
    const bool yes = answers.isEmpty() ? defaultAnswer : answers.takeFirst();
    if (text.contains(kUnsavedMark)) {
      unsavedAsked = true;
      unsavedYes = unsavedYes || yes;
    }
    return yes;
  }
  void startStep(bool answer) {
    boxes.clear();
    answers.clear();
    defaultAnswer = answer;
    unsavedAsked = false;
    unsavedYes = false;
  }
  QStringList boxes;
  QList<bool> answers;
  bool defaultAnswer = true;
  bool unsavedAsked = false;
  bool unsavedYes = false;
};

/// One measurement as the invariants compare it.
struct Record {
  qint16 battery = 0;
  std::vector<qint16> values;
  bool operator==(const Record&) const = default;
};
/// Records by time (seconds since the epoch), per logger identifier.
using RecordBook = std::map<QString, std::map<qint64, Record>>;

/// Times as whole seconds of the program's own day count, the same way for both sides.
qint64 secondsOf(double days) { return std::llround(days * 86400.0); }
qint64 secondsOf(const QDateTime& time) { return secondsOf(DateTimeValue::fromQDateTime(time)); }
QString timeText(qint64 seconds) {
  return DateTimeValue::toQDateTime(static_cast<double>(seconds) / 86400.0).toString(Qt::ISODate);
}

/// The records of thermal string 0 of logger i; duplicates (same time) are reported.
std::map<qint64, Record> recordsOf(const MeasurementSet& set, int logger, QStringList* duplicates) {
  std::map<qint64, Record> out;
  if (logger >= set.loggerCount() || set.tkCount(logger) == 0) return out;
  const int sensors = set.sensorCount(logger, 0);
  for (int m = 0; m < set.measurementCount(logger, 0); ++m) {
    Record r;
    r.battery = set.BatteryVoltage[logger][0][m];
    for (int s = 0; s < sensors; ++s) r.values.push_back(set.Temp[logger][0][s][m]);
    const qint64 t = secondsOf(set.MeasTime[logger][0][m]);
    if (!out.emplace(t, r).second && duplicates) duplicates->append(timeText(t));
  }
  return out;
}

/// The kinds of step; each draws its own parameters from the generator.
enum class Kind {
  RfConnect,
  RfDisconnect,
  RfDownload,
  RfErase,
  RfCommand,
  RfSave,
  ModemDrop,
  ModemBack,
  ListOpen,
  UsbConnect,
  UsbDisconnect,
  UsbDownload,
  UsbErase,
  UsbUnplug,
  UsbReplug,
  UsbSettings,
  UsbSave,
  OpenFile,
  Graph,
  Page,
  Count
};

const char* kindName(Kind k) {
  static const char* names[] = {"RfConnect",     "RfDisconnect", "RfDownload", "RfErase",   "RfCommand",
                                "RfSave",        "ModemDrop",    "ModemBack",  "ListOpen",  "UsbConnect",
                                "UsbDisconnect", "UsbDownload",  "UsbErase",   "UsbUnplug", "UsbReplug",
                                "UsbSettings",   "UsbSave",      "OpenFile",   "Graph",     "Page"};
  return names[static_cast<int>(k)];
}

/// One step: its kind, a variant, a delay before an interruption (ms) and the answer to
/// questions. Written as "UsbDownload 2 140 no" so that a printed sequence replays.
struct Step {
  Kind kind = Kind::Page;
  int variant = 0;
  int delayMs = 0;
  bool yes = true;

  QString text() const {
    return QStringLiteral("%1 %2 %3 %4")
        .arg(QString::fromLatin1(kindName(kind)))
        .arg(variant)
        .arg(delayMs)
        .arg(yes ? QStringLiteral("yes") : QStringLiteral("no"));
  }
  static std::optional<Step> parse(const QString& line) {
    const QStringList f = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (f.size() != 4) return std::nullopt;
    for (int k = 0; k < static_cast<int>(Kind::Count); ++k) {
      if (f[0] == QLatin1String(kindName(static_cast<Kind>(k)))) {
        return Step{static_cast<Kind>(k), f[1].toInt(), f[2].toInt(), f[3] == QLatin1String("yes")};
      }
    }
    return std::nullopt;
  }
};

class Flow {
 public:
  static constexpr int kUsbRecords = 40;
  static constexpr int kSettleMs = 20000;
  static constexpr int kEffectMs = 3000;

  Flow() {
    StartupOptions options;
    options.simulate = true;
    options.radioSimConfig = RadioSimConfig::generated(3, 30, 4, QDateTime::currentDateTime());
    options.radioSimConfig->answerDelayMs = 0;
    window_ = std::make_unique<MainWindow>(options, &prompt_, &files_, folders_);
    UsbLoggerSimulator* usb = window_->usbSimulator();
    if (usb) {
      usb->setAnswerDelayMs(2);
      auto& records = usb->image().records;
      if (static_cast<int>(records.size()) > kUsbRecords) records.erase(records.begin(), records.end() - kUsbRecords);
    }
    learnServed();
  }

  bool ready() const { return window_->radioSimulator() && window_->usbSimulator(); }

  /// Runs steps until one breaks an invariant; the failure with the sequence so far, or
  /// empty.
  QString run(const std::vector<Step>& steps) {
    for (const Step& step : steps) {
      done_.append(step.text());
      const QString failure = perform(step);
      if (!failure.isEmpty())
        return failure + QStringLiteral("\nSequence (replay with Flow::replay):\n  ") +
               done_.join(QStringLiteral("\n  "));
    }
    return {};
  }

  int stepsRun() const { return static_cast<int>(done_.size()); }

 private:
  MainWindow& w() { return *window_; }
  QAction* act(Command c) { return w().action(c); }
  bool enabled(Command c) { return act(c)->isEnabled(); }

  /// Everything an enabled command could visibly change, to tell a dead control.
  QString effectSignature() {
    QStringList parts;
    parts << QString::number(w().radioState()) << QString::number(w().usbState())
          << QString::number(prompt_.boxes.size()) << QString::number(files_.requests())
          << QString::number(w().radioPage().memo()->blockCount())
          << QString::number(w().usbPage().memo()->blockCount()) << w().radioPage().executionLabel()->text()
          << w().usbPage().executionLabel()->text() << QString::number(w().book().RadioReceivedCount)
          << QString::number(w().book().UsbReceivedCount) << QString::number(w().tabs().currentIndex())
          << QString::number(w().graphWindow()->isVisible());
    for (const QLabel* panel : w().statusBar()->findChildren<QLabel*>()) parts << panel->text();
    return parts.join(QLatin1Char('|'));
  }

  /// Triggers c when it is enabled; an enabled command that changes nothing is a failure.
  /// A cancellation shows only when the link has taken it, so the effect may come later.
  QString trigger(Command c) {
    if (!enabled(c)) return {};
    const QString before = effectSignature();
    act(c)->trigger();
    QElapsedTimer t;
    t.start();
    do QTest::qWait(1);
    while (effectSignature() == before && t.elapsed() < kEffectMs);
    if (effectSignature() == before)
      return QStringLiteral(
                 "Enabled command %1 had no effect (radio state %2, USB state %3, page %4, USB set %5 "
                 "measurements of %6 sensors)")
          .arg(CommandName(c))
          .arg(w().radioState())
          .arg(w().usbState())
          .arg(w().tabs().currentIndex())
          .arg(w().book().UsbSet.measurementCount(0, 0))
          .arg(w().book().UsbSet.sensorCount(0, 0));
    return {};
  }

  bool radioBusy() { return RadioStateBusy(w().radioState()); }
  bool usbBusy() {
    const int s = w().usbState();
    return s == PSUsbInit || s == PSUsbDownloadData || s == PSUsbReadSettings || UsbStateBusy(static_cast<uint8_t>(s));
  }
  /// Waits for both links to come to rest; false when one stays busy past the time-out.
  bool settle(int ms = kSettleMs) {
    QElapsedTimer t;
    t.start();
    while ((radioBusy() || usbBusy()) && t.elapsed() < ms) QTest::qWait(10);
    QTest::qWait(5);
    return !radioBusy() && !usbBusy();
  }

  /// Remembers every record the simulators hold now: an erase takes them from the
  /// simulator but not from what was served before.
  void learnServed() {
    if (RadioSimulator* radio = w().radioSimulator()) {
      for (const QString& id : radio->engine().loggerIds()) {
        const std::optional<RadioSimLogger> logger = radio->engine().logger(id);
        if (!logger) continue;
        auto& book = served_[id];
        for (const RadioSimRecord& r : logger->records) {
          Record rec;
          rec.battery = r.battery;
          rec.values.assign(r.temps.begin(), r.temps.end());
          book[secondsOf(r.time)] = rec;
        }
      }
    }
    if (UsbLoggerSimulator* usb = w().usbSimulator()) {
      auto& book = served_[usb->image().loggerId];
      for (const UsbSimRecord& r : usb->image().records) {
        Record rec;
        rec.battery = static_cast<qint16>(r.battery);
        rec.values.assign(r.temps.begin(), r.temps.end());
        book[secondsOf(r.time)] = rec;
      }
    }
  }

  /// The records now held, per logger identifier.
  RecordBook held(QStringList* problems) {
    RecordBook out;
    const RfLoggerArray& list = w().loggerList();
    const MeasurementSet& radio = w().book().RadioSet;
    for (int i = 0; i < radio.loggerCount() && i < static_cast<int>(list.size()); ++i) {
      QStringList dup;
      out[QStringLiteral("radio:") + list[static_cast<size_t>(i)].LoggerId] = recordsOf(radio, i, &dup);
      if (!dup.isEmpty())
        problems->append(QStringLiteral("radio logger %1 holds a record twice: %2")
                             .arg(list[static_cast<size_t>(i)].LoggerId, dup.join(QLatin1Char(' '))));
    }
    QStringList dup;
    out[QStringLiteral("usb:") + w().book().UsbLoggerId] = recordsOf(w().book().UsbSet, 0, &dup);
    if (!dup.isEmpty())
      problems->append(QStringLiteral("the USB set holds a record twice: ") + dup.join(QLatin1Char(' ')));
    return out;
  }

  /// Every held record of a simulated logger is one it served, with its values.
  void checkServed(const RecordBook& book, QStringList* problems) {
    for (const auto& [key, records] : book) {
      const QString id = key.section(QLatin1Char(':'), 1);
      const auto served = served_.find(id);
      if (served == served_.end()) continue;  // a logger no simulator has: from a file
      for (const auto& [t, r] : records) {
        const auto s = served->second.find(t);
        if (s == served->second.end())
          problems->append(QStringLiteral("%1 holds a record at %2 that was never served").arg(key, timeText(t)));
        else if (!(s->second == r))
          problems->append(
              QStringLiteral("%1 holds the record at %2 with other values than served").arg(key, timeText(t)));
      }
    }
  }

  /// A file the program says it wrote reads back to the set it was written from.
  QString checkFile(const QString& path, const MeasurementSet& set, bool usb) {
    DataFileContent content;
    QString error;
    if (!DataFileReader(2000).readFile(path, content, error)) return QStringLiteral("saved file unreadable: ") + error;
    if (!content.signatureOk || !content.endReached || content.damagedCount > 0)
      return QStringLiteral("saved file %1 does not verify").arg(path);
    if (content.usbFile != usb) return QStringLiteral("saved file %1 has the wrong variant").arg(path);
    const MeasurementSet& read = content.set();
    if (usb && content.usbHeader.loggerId.isEmpty()) return QStringLiteral("USB file without a logger identity");
    if (read.loggerCount() != set.loggerCount())
      return QStringLiteral("saved file holds %1 loggers, the set %2").arg(read.loggerCount()).arg(set.loggerCount());
    for (int i = 0; i < set.loggerCount(); ++i) {
      if (recordsOf(read, i, nullptr) != recordsOf(set, i, nullptr) ||
          read.measurementCount(i, 0) != set.measurementCount(i, 0))
        return QStringLiteral("saved file %1 differs from the set at logger %2").arg(path).arg(i);
    }
    return {};
  }

  /// Lost: records held before the step that are gone after it.
  static int lostRecords(const RecordBook& before, const RecordBook& after) {
    int lost = 0;
    for (const auto& [key, records] : before) {
      const auto a = after.find(key);
      for (const auto& [t, r] : records) {
        (void)r;
        if (a == after.end() || !a->second.count(t)) ++lost;
      }
    }
    return lost;
  }

  QString perform(const Step& step) {
    prompt_.startStep(step.yes);
    learnServed();
    QStringList problems;
    const bool unsavedRadio = w().book().hasUnsavedRadioData();
    const bool unsavedUsb = w().book().hasUnsavedUsbData();
    const RecordBook before = held(&problems);

    QString failure = act(step);
    if (!failure.isEmpty()) return failure;
    if (!settle()) {
      return QStringLiteral("A command did not end within %1 s: radio state %2, USB state %3")
          .arg(kSettleMs / 1000)
          .arg(w().radioState())
          .arg(w().usbState());
    }
    learnServed();
    const RecordBook after = held(&problems);
    checkServed(after, &problems);
    if (!w().book().RadioSet.isConsistent() || !w().book().UsbSet.isConsistent())
      problems.append(QStringLiteral("a measurement set broke its invariants"));

    // Unsaved records may go only after the question, answered Yes.
    RecordBook beforeRadio, beforeUsb, afterRadio, afterUsb;
    for (const auto& [key, records] : before)
      (key.startsWith(QLatin1String("usb:")) ? beforeUsb : beforeRadio)[key] = records;
    for (const auto& [key, records] : after)
      (key.startsWith(QLatin1String("usb:")) ? afterUsb : afterRadio)[key] = records;
    const bool allowed = prompt_.unsavedAsked && prompt_.unsavedYes;
    if (unsavedRadio && lostRecords(beforeRadio, afterRadio) > 0 && !allowed)
      problems.append(QStringLiteral("%1 unsaved radio records were cleared without the unsaved-data question")
                          .arg(lostRecords(beforeRadio, afterRadio)));
    if (unsavedUsb && lostRecords(beforeUsb, afterUsb) > 0 && !allowed)
      problems.append(QStringLiteral("%1 unsaved USB records were cleared without the unsaved-data question")
                          .arg(lostRecords(beforeUsb, afterUsb)));
    if (!problems.isEmpty())
      return problems.join(QLatin1Char('\n')) + QStringLiteral("\nBoxes of the step: ") +
             prompt_.boxes.join(QStringLiteral(" / "));
    return {};
  }

  /// Variant 3 downloads the pickers' period, the others everything.
  QString startDownload(QCheckBox* all, Command download, const Step& s, bool* started) {
    if (all->isEnabled() && all->isChecked() != (s.variant != 3)) all->click();
    *started = enabled(download);
    return trigger(download);
  }

  /// Waits up to ms while the links work; interruptions happen part-way through.
  void during(int ms) { QTest::qWait(ms); }

  QString act(const Step& s) {
    switch (s.kind) {
      case Kind::RfConnect:
        if (RadioSimulator* radio = w().radioSimulator(); radio && radio->isRunning())
          w().radioPage().portBox()->setEditText(radio->ptyPath());
        return trigger(Command::RfComPortConnect);
      case Kind::RfDisconnect:
        return trigger(Command::RfComPortDisconnect);
      case Kind::RfDownload: {
        bool started = false;
        QString f = startDownload(w().radioPage().allDataBox(), Command::RfDownloadData, s, &started);
        if (!f.isEmpty() || !started) return f;
        if (s.variant == 0) return awaitRadioComplete(s);
        during(s.delayMs);
        if (s.variant == 1) return trigger(Command::RfCancelOperation);
        if (s.variant == 2) {
          w().radioSimulator()->dropPort();
          return {};
        }
        return {};
      }
      case Kind::RfErase:
        return trigger(Command::RfClearLoggerData);
      case Kind::RfCommand: {
        const Command c[] = {Command::RfSyncTime, Command::RfStartMeas, Command::RfSetTkPollPeriod,
                             Command::RfCancelOperation};
        return trigger(c[s.variant % 4]);
      }
      case Kind::RfSave:
        return save(Command::RfSaveDataToFile, false);
      case Kind::ModemDrop:
        if (w().radioSimulator()->isRunning()) w().radioSimulator()->dropPort();
        during(s.delayMs);
        return {};
      case Kind::ModemBack:
        if (!w().radioSimulator()->isRunning()) {
          QString error;
          if (!w().radioSimulator()->start(&error)) return QStringLiteral("simulated modem did not restart: ") + error;
        }
        return {};
      case Kind::ListOpen: {
        if (!enabled(Command::RfDevListFileOpen)) return {};
        QStringList ids = w().radioSimulator()->engine().loggerIds();
        while (ids.size() > std::max(1, s.variant)) ids.removeLast();
        const QString path = dir().filePath(QStringLiteral("list.lst"));
        writeTestFile(path, ids.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
        files_.answer(path);
        return trigger(Command::RfDevListFileOpen);
      }
      case Kind::UsbConnect:
        return trigger(Command::UsbConnect);
      case Kind::UsbDisconnect:
        return trigger(Command::UsbDisconnect);
      case Kind::UsbDownload: {
        bool started = false;
        QString f = startDownload(w().usbPage().allDataBox(), Command::UsbDownloadData, s, &started);
        if (!f.isEmpty() || !started) return f;
        if (s.variant == 0) return awaitUsbComplete(s);
        during(s.delayMs / 4);
        if (s.variant == 1) return trigger(Command::UsbCancelDataLoading);
        if (s.variant == 2) w().usbSimulator()->unplug();
        return {};
      }
      case Kind::UsbErase:
        return trigger(Command::UsbClearLoggerData);
      case Kind::UsbUnplug:
        if (w().usbSimulator()->plugged()) w().usbSimulator()->unplug();
        during(s.delayMs / 4);
        return {};
      case Kind::UsbReplug:
        if (!w().usbSimulator()->plugged()) w().usbSimulator()->plug();
        during(s.delayMs / 4);
        return {};
      case Kind::UsbSettings:
        return trigger(s.variant % 2 ? Command::UsbReadSettings : Command::UsbWriteSettings);
      case Kind::UsbSave:
        return save(Command::UsbSaveDataToFile, true);
      case Kind::OpenFile:
        return openFile(s);
      case Kind::Graph: {
        QString f = trigger(Command::ShowGraphic);
        if (!f.isEmpty()) return f;
        w().graphWindow()->close();
        return {};
      }
      case Kind::Page:
        w().tabs().setCurrentIndex(s.variant % 2);
        return {};
      case Kind::Count:
        break;
    }
    return {};
  }

  /// A download left alone: when it ends without an error, every record the logger holds
  /// is in the set (or was reported as skipped).
  QString awaitRadioComplete(const Step&) {
    if (!settle()) return {};
    const QStringList texts = prompt_.boxes;
    const RfLoggerArray& list = w().loggerList();
    const MeasurementSet& set = w().book().RadioSet;
    for (size_t i = 0; i < list.size() && static_cast<int>(i) < set.loggerCount(); ++i) {
      if (list[i].Status != 4 || !w().radioPage().allDataBox()->isChecked()) continue;
      const std::optional<RadioSimLogger> logger = w().radioSimulator()->engine().logger(list[i].LoggerId);
      if (!logger) continue;
      const int have = set.measurementCount(static_cast<int>(i), 0);
      if (have != static_cast<int>(logger->records.size()))
        return QStringLiteral("radio logger %1 reported done with %2 of its %3 records")
            .arg(list[i].LoggerId)
            .arg(have)
            .arg(logger->records.size());
    }
    return {};
  }

  QString awaitUsbComplete(const Step&) {
    if (!settle()) return {};
    if (!prompt_.boxes.isEmpty() || w().usbState() != PSUsbReady || !w().usbPage().allDataBox()->isChecked()) return {};
    const int have = w().book().UsbSet.measurementCount(0, 0);
    const int served = static_cast<int>(w().usbSimulator()->image().records.size());
    const int skipped = w().usbDownload().skippedRecords();
    if (have + skipped != served)
      return QStringLiteral("a whole USB download ended with %1 records (%2 skipped) of the logger's %3")
          .arg(have)
          .arg(skipped)
          .arg(served);
    return {};
  }

  QString save(Command c, bool usb) {
    if (!enabled(c)) return {};
    const QString path = dir().filePath(QStringLiteral("save%1.tmd").arg(++saves_));
    files_.answer(path);
    const MeasurementSet set = usb ? w().book().UsbSet : w().book().RadioSet;
    QString f = trigger(c);
    if (!f.isEmpty()) return f;
    if (!QFileInfo::exists(path)) return {};  // refused, with a reason shown
    (usb ? lastUsbFile_ : lastRadioFile_) = path;
    return checkFile(path, set, usb);
  }

  QString openFile(const Step& s) {
    if (!enabled(Command::DataFileOpen)) return {};
    QString path;
    switch (s.variant) {
      case 0:
        path = lastRadioFile_;
        break;
      case 1:
        path = lastUsbFile_;
        break;
      case 2:
        path = writeTestFile(dir().filePath(QStringLiteral("notes.tmd")), "Полевой журнал\r\nскважина 4\r\n");
        break;
      default: {
        QByteArray noise;
        QRandomGenerator rng(static_cast<quint32>(s.delayMs));
        for (int i = 0; i < 3000; ++i) noise.append(static_cast<char>(rng.bounded(256)));
        path = writeTestFile(dir().filePath(QStringLiteral("noise.tmd")), noise);
        break;
      }
    }
    if (path.isEmpty()) return {};
    const int radioState = w().radioState();
    files_.answer(path);
    QString f = trigger(Command::DataFileOpen);
    if (!f.isEmpty()) return f;
    // A file that is not a data file changes nothing: the modem stays connected.
    if (s.variant >= 2 && radioState == RadioIdle && w().radioState() != RadioIdle)
      return QStringLiteral("opening a file that is no data file disconnected the modem");
    return {};
  }

  QDir dir() const { return QDir(tmp_.path()); }

  QTemporaryDir tmp_;
  TempFolders folders_{tmp_.path()};
  FlowPrompt prompt_;
  ScriptedFileChooser files_;
  std::unique_ptr<MainWindow> window_;
  std::map<QString, std::map<qint64, Record>> served_;
  QStringList done_;
  QString lastRadioFile_;
  QString lastUsbFile_;
  int saves_ = 0;
};

std::vector<Step> randomSteps(quint32 seed, int count) {
  QRandomGenerator rng(seed);
  std::vector<Step> steps;
  steps.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    Step s;
    s.kind = static_cast<Kind>(rng.bounded(static_cast<int>(Kind::Count)));
    s.variant = static_cast<int>(rng.bounded(4));
    s.delayMs = static_cast<int>(rng.bounded(250));
    s.yes = rng.bounded(3) != 0;
    steps.push_back(s);
  }
  return steps;
}

/// Runs a printed sequence again.
QString replay(const QStringList& lines) {
  std::vector<Step> steps;
  for (const QString& line : lines) {
    const std::optional<Step> s = Step::parse(line);
    if (!s) return QStringLiteral("unreadable step: ") + line;
    steps.push_back(*s);
  }
  Flow flow;
  return flow.run(steps);
}

QString runSeed(quint32 seed, int count, int* stepsRun = nullptr) {
  Flow flow;
  if (!flow.ready()) return QStringLiteral("the simulators did not start");
  const QString failure = flow.run(randomSteps(seed, count));
  if (stepsRun) *stepsRun = flow.stepsRun();
  return failure.isEmpty() ? QString() : QStringLiteral("seed %1: ").arg(seed) + failure;
}

}  // namespace

TEST(Flow, FixedSeedsKeepEveryInvariant) {
  for (quint32 seed : {1u, 2u, 3u, 4u}) {
    const QString failure = runSeed(seed, 30);
    EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
  }
}

// Sequences the flow found, each a fault mended since: replayed as they were printed.
TEST(Flow, SequencesItFoundStayMended) {
  const QStringList found[] = {
      // Connect with no USB logger plugged in did nothing at all.
      {"UsbUnplug 0 0 yes", "UsbConnect 0 0 yes"},
      // Reading the settings moves to the settings page, where the graph command did nothing.
      {"UsbUnplug 2 194 yes", "UsbReplug 3 91 no", "UsbDownload 1 153 yes", "UsbSettings 3 96 yes", "Graph 2 72 yes"},
      // A Connect that found no logger cleared the records of the one pulled out, and left the
      // graph command enabled over the empty set.
      {"UsbConnect 2 40 no", "UsbDownload 1 144 yes", "UsbUnplug 2 228 yes", "UsbConnect 2 159 yes", "Graph 3 121 no"},
  };
  for (const QStringList& steps : found) {
    const QString failure = replay(steps);
    EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
  }
}

// The long run: TUNDRA_SOAK_SECONDS of new seeds (from TUNDRA_SOAK_FIRST_SEED on).
TEST(Flow, DISABLED_Soak) {
  const int seconds = qEnvironmentVariableIntValue("TUNDRA_SOAK_SECONDS");
  quint32 seed = static_cast<quint32>(qEnvironmentVariableIntValue("TUNDRA_SOAK_FIRST_SEED"));
  if (seed == 0) seed = 1000;
  QElapsedTimer t;
  t.start();
  int sequences = 0;
  int steps = 0;
  int failures = 0;
  while (t.elapsed() < qint64(seconds) * 1000) {
    int run = 0;
    const QString failure = runSeed(seed, 40, &run);
    ++sequences;
    steps += run;
    if (!failure.isEmpty()) {
      ++failures;
      ADD_FAILURE() << failure.toStdString();
    }
    ++seed;
  }
  std::printf("soak: %d sequences, %d steps, %d failing\n", sequences, steps, failures);
}

// TUNDRA_FLOW_REPLAY names a file with a printed sequence, one step a line.
TEST(Flow, ReplaysASequenceFromTheEnvironment) {
  const QString path = qEnvironmentVariable("TUNDRA_FLOW_REPLAY");
  if (path.isEmpty()) GTEST_SKIP() << "TUNDRA_FLOW_REPLAY not set";
  const QStringList lines = QString::fromUtf8(readTestFile(path)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  const QString failure = replay(lines);
  EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
}
