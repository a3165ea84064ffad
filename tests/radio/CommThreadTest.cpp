/*
 * Drives CommThread against a SimulatedSerialPort or a RadioModemEngine under a ManualClock. It
 * checks modem identification on open, the error texts for open and configuration failures, RTS
 * framing and guard times around modem commands, the command bytes, the log lines a send produces,
 * and refusals on a closed or vanished port. ThreadLog is tested on its own: lines are held in
 * memory with an event stamp and written to file with a second write stamp. This happens at the
 * 1001st append, on a verbose end of request, or when the CommThread is destroyed.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>

#include <gtest/gtest.h>

#include "LentSerialPort.h"
#include "ManualClock.h"
#include "SimulatedSerialPort.h"
#include "TestSupport.h"
#include "base/Clock.h"
#include "radio/CommThread.h"
#include "radio/ThreadLog.h"
#include "sim/RadioModemEngine.h"

namespace {

using Event = SimulatedSerialPort::Event;

// The port is shared so the test keeps a handle on the same SimulatedSerialPort that the thread
// reaches through LentSerialPort. Members are destroyed in reverse order, so the thread goes
// before the port and the clock it was built with.
struct Link {
  ManualClock clock;
  std::shared_ptr<SimulatedSerialPort> port;
  std::unique_ptr<CommThread> thread;

  explicit Link(RadioModemEngine* engine = nullptr)
      : port(std::make_shared<SimulatedSerialPort>(engine)),
        thread(std::make_unique<CommThread>(std::make_unique<LentSerialPort>(port), clock)) {}
  QStringList logTexts() const {
    QStringList texts;
    // Each held line starts with a 23-character stamp such as 03/02/2026 04:05:06.789 followed by
    // ": ", so dropping 25 characters leaves only the text.
    for (const QString& line : thread->log().heldLines()) texts.append(line.mid(25));  // after the stamp and ": "
    return texts;
  }
};

}  // namespace

TEST(CommThread, ModemIdentification) {
  struct Case {
    const char* name;
    QByteArray reply;
    QString modemText;  // empty: rejected
    QString logLine;
  } cases[] = {
      {"seven characters", "?D130ABCDEFG", QStringLiteral("USB/PM ABCDEFG"), {}},
      {"nineteen characters", "?D130ABCDEFGHIJKLMNO", QStringLiteral("USB/PM ABCDEFG"), {}},
      {"six characters", "?D130ABCDEF", {}, {}},
      {"other modem", "?D131ABCDEFG", {}, {}},
      {"21 bytes", "?D130ABCDEFGHIJKLMNOP", {}, QStringLiteral("SendToModem: getModemName error: (nb > 20)")},
      {"one byte", "?", {}, QStringLiteral("SendToModem: getModemName error: (nb < 2)")},
      {"no reply", "", {}, QStringLiteral("SendToModem: getModemName error: (nb < 2)")},
      {"control character",
       QByteArray("?D130ABC\x01"
                  "EFG"),
       {},
       QStringLiteral("SendToModem: getModemName error: (DataBuf[i] < $20)")},
      {"first byte not ?",
       "!D130ABCDEFG",
       {},
       QStringLiteral("SendToModem: getModemName error: (DataBuf[0] <> byte(\"?\"))")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Link link;
    // The reply answers the identification request OpenLink sends; an empty reply means nothing
    // comes back.
    link.port->replyOnce(c.reply);
    const CommThread::OpenResult r = link.thread->OpenLink(QStringLiteral("/dev/ttyUSB0"));
    const QStringList log = link.logTexts();
    // Accepted replies here are 12 to 20 bytes starting with ?D130, and the modem text keeps only
    // the seven characters after D130. A 21-byte reply fails with nb > 20, and the 11-byte reply
    // is rejected too.
    if (c.modemText.isEmpty()) {
      EXPECT_EQ(r.errorText, QStringLiteral("Радиомодем не обнаружен"));
      EXPECT_FALSE(link.thread->PortOpen());
      EXPECT_FALSE(link.port->isOpen());
      EXPECT_EQ(log.last(), QStringLiteral("Create: Радиомодем не обнаружен на СОМ/dev/ttyUSB0"));
    } else {
      EXPECT_TRUE(r.ok());
      EXPECT_EQ(r.modemText, c.modemText);
      // ModemName is the whole reply after the leading '?', e.g. D130ABCDEFG.
      EXPECT_EQ(link.thread->ModemName(), QString::fromLatin1(c.reply.mid(1)));
      EXPECT_TRUE(link.thread->PortOpen());
      EXPECT_EQ(log.last(), QStringLiteral("Create: New thread started: port=/dev/ttyUSB0"));
    }
    // Only the format errors have a reason line to look for; for them the stored modem name is
    // also left empty.
    if (!c.logLine.isEmpty()) {
      EXPECT_TRUE(log.contains(c.logLine)) << log.join('\n').toStdString();
      EXPECT_TRUE(link.thread->ModemName().isEmpty());
    }
  }
}

TEST(CommThread, AModemAnsweringLateIsStillIdentified) {
  ManualClock clock;
  for (const int delayMs : {0, 60, 300}) {
    SCOPED_TRACE(delayMs);
    RadioSimConfig config;
    // The engine answers the identification 0, 60 or 300 ms late, and each delay still yields its
    // A000417 name.
    config.identifyDelayMs = delayMs;
    RadioModemEngine modem(config, clock);
    Link link(&modem);
    const CommThread::OpenResult r = link.thread->OpenLink(QStringLiteral("/dev/ttyUSB0"));
    ASSERT_TRUE(r.ok()) << r.errorText.toStdString();
    EXPECT_EQ(r.modemText, QStringLiteral("USB/PM A000417"));
  }
}

// Each open errno maps to a fixed text; for EACCES and EIO the errno itself (13 and 5 on Linux) is
// appended.
TEST(CommThread, OpenFailuresGiveTheirTexts) {
  struct Case {
    int error;
    QString text;
  } cases[] = {
      {ENOENT, QStringLiteral("Попытка открыть несуществующий COM-порт")},
      {EBUSY, QStringLiteral("Порт занят другой программой")},
      {EACCES, QStringLiteral("Нет прав доступа к COM-порту, код ошибки 13")},
      {EIO, QStringLiteral("Не удалось открыть COM-порт, код ошибки 5")},
  };
  for (const Case& c : cases) {
    Link link;
    link.port->setOpenError(c.error);
    const auto r = link.thread->OpenLink(QStringLiteral("/dev/ttyUSB3"));
    EXPECT_EQ(r.errorText, c.text);
    EXPECT_FALSE(link.thread->PortOpen());
    EXPECT_TRUE(link.port->written().isEmpty());
    // A failed open writes nothing and logs exactly two lines, the attempt and the error text.
    EXPECT_EQ(link.logTexts(), (QStringList{QStringLiteral("Create: Trying to open COM-port"), c.text}));
  }
}

// A configuration step failing with ENOTTY (25 on Linux) is reported by a function name for that
// step plus the errno, and no identification follows.
TEST(CommThread, ConfigurationFailuresNameTheStep) {
  using Step = SimulatedSerialPort::Step;
  const std::pair<Step, QString> cases[] = {
      {Step::ReadSettings, QStringLiteral("Функция GetCommState вернула код ошибки 25")},
      {Step::WriteSettings, QStringLiteral("Функция SetCommState вернула код ошибки 25")},
      {Step::Timeouts, QStringLiteral("Функция SetCommTimeouts вернула код ошибки 25")},
      {Step::QueueSizes, QStringLiteral("Функция SetupComm вернула код ошибки 25")},
  };
  for (const auto& [step, text] : cases) {
    Link link;
    link.port->setStepError(step, ENOTTY);
    EXPECT_EQ(link.thread->OpenLink(QStringLiteral("/dev/null")).errorText, text);
    EXPECT_FALSE(link.thread->LastOpOk());
    EXPECT_TRUE(link.port->written().isEmpty());  // no identification attempted
    link.thread.reset();                          // discarding the object closes the port
    EXPECT_FALSE(link.port->isOpen());
  }
}

TEST(CommThread, ModemCommandsAreFramedByRts) {
  Link link;
  link.port->replyOnce("?D130ABCDEFG");
  ASSERT_TRUE(link.thread->OpenLink(QStringLiteral("/dev/ttyUSB0")).ok());
  // After opening: both directions purged, RTS on, DTR off, then "#?" framed by RTS.
  const QList<Event> open = link.port->events();
  ASSERT_GE(open.size(), 8);
  EXPECT_EQ(open[1].kind, Event::Purge);
  EXPECT_TRUE(open[2].kind == Event::Rts && open[2].flag);
  EXPECT_TRUE(open[3].kind == Event::Dtr && !open[3].flag);

  // SendPower goes out RTS-framed: RTS low, "#P" with PowerCode(2), then RTS high.
  link.thread->SendPower(2);
  // With false as first argument the logger command is written without touching RTS.
  link.thread->SendToModem(false, "D123SN00042HEADER-", false);
  // An empty framed command produces no event at all, which is why exactly four events follow the
  // open.
  link.thread->SendToModem(true, {}, false);
  const QList<Event> events = link.port->events().mid(open.size());
  ASSERT_EQ(events.size(), 4);
  EXPECT_TRUE(events[0].kind == Event::Rts && !events[0].flag);
  EXPECT_EQ(events[1].kind, Event::Write);
  EXPECT_EQ(events[1].bytes, QByteArray("#P\x6E"));
  EXPECT_TRUE(events[2].kind == Event::Rts && events[2].flag);
  EXPECT_EQ(events[3].kind, Event::Write);
  EXPECT_EQ(events[3].bytes, "D123SN00042HEADER-");
  // Guard times are lower bounds: RTS falls at least 10 ms before the write and rises at
  // least 15 ms after it.
  using std::chrono::milliseconds;
  EXPECT_GE(events[1].at - events[0].at, milliseconds(CommThread::kRtsLeadMs));
  EXPECT_GE(events[2].at - events[1].at, milliseconds(CommThread::kRtsTrailMs));
}

TEST(CommThread, ModemCommandBytes) {
  // Only 0 and 2 have bytes of their own here; every other value shown, including 3 and -1, gives
  // 0x60, the same byte as 1.
  EXPECT_EQ(CommThread::PowerCode(0), 0xC0);
  EXPECT_EQ(CommThread::PowerCode(1), 0x60);
  EXPECT_EQ(CommThread::PowerCode(2), 0x6E);
  EXPECT_EQ(CommThread::PowerCode(3), 0x60);
  EXPECT_EQ(CommThread::PowerCode(-1), 0x60);
  // The explicit length 5 keeps the embedded zero byte, which a plain C string would cut off.
  EXPECT_EQ(CommThread::SetupCommand(), QByteArray("#T\x02\x00\x12", 5));

  ManualClock clock;
  RadioSimConfig config;
  RadioModemEngine engine(config, clock);
  Link link(&engine);
  ASSERT_TRUE(link.thread->OpenLink(QStringLiteral("/dev/ttyUSB0")).ok());
  // Channel 17 goes out as "#C" followed by the single byte 0x11.
  link.thread->SendChannel(17);
  link.thread->SendSetup();
  link.thread->SendPower(0);
  EXPECT_EQ(engine.modemChannel(), 17);
  EXPECT_EQ(engine.powerCode(), 0xC0);
  // mid(1) skips the "#?" identification the engine saw first during OpenLink.
  EXPECT_EQ(engine.commands().mid(1),
            (QList<QByteArray>{QByteArray("#C\x11"), QByteArray("#T\x02\x00\x12", 5), QByteArray("#P\xC0")}));
}

TEST(CommThread, SendToModemLogLines) {
  Link link;
  link.port->replyOnce("?D130ABCDEFG");
  ASSERT_TRUE(link.thread->OpenLink(QStringLiteral("/dev/ttyUSB0")).ok());
  link.thread->log().drop();
  // The clock is set after the open so the first stamp is known; the log writes day/month/year, so
  // 3 February shows as 03/02.
  link.clock.set(QDateTime(QDate(2026, 2, 3), QTime(4, 5, 6, 789)));
  link.thread->SendToModem(true, QByteArray("#T\x02\x00\x12", 5), false);
  const QStringList lines = link.thread->log().heldLines();
  ASSERT_EQ(lines.size(), 4);
  // A framed send logs the prog flag (-1 for true) with the printable command, a hex dump, the
  // printable form again, and the write time with the byte count.
  EXPECT_EQ(lines[0], QStringLiteral("03/02/2026 04:05:06.789: SendToModem => prog=-1; cmdstr=#T..."));
  EXPECT_EQ(lines[1].mid(25), QStringLiteral("23 54 02 00 12 "));
  EXPECT_EQ(lines[2].mid(25), QStringLiteral("#T..."));
  EXPECT_EQ(lines[3].mid(25), QStringLiteral("WriteCOM: data sent at 04:05:06.789; BytesCount = 5"));

  link.thread->log().drop();
  // An unframed empty command logs only its first line, with prog=0, since nothing is written.
  link.thread->SendToModem(false, {}, false);
  EXPECT_EQ(link.logTexts(), QStringList{QStringLiteral("SendToModem => prog=0; cmdstr=")});
}

TEST(CommThread, PrimitivesRefuseAClosedPortAndBadValues) {
  Link link;
  uint8_t buf[4] = {1, 2, 3, 4};
  // Before OpenLink every primitive returns -1 or false, and the port records no event, not even
  // for SendToModem.
  EXPECT_EQ(link.thread->RxBufCount(), -1);
  EXPECT_EQ(link.thread->ReadCOM(buf, 4), -1);
  EXPECT_EQ(link.thread->WriteCOM(buf, 4), -1);
  EXPECT_FALSE(link.thread->SetRts(1));
  EXPECT_FALSE(link.thread->SetDtr(0));
  EXPECT_FALSE(link.thread->PurgeComPort(true, true));
  link.thread->SendToModem(true, "#?", true);
  EXPECT_TRUE(link.port->events().isEmpty());

  link.port->replyOnce("?D130ABCDEFG");
  ASSERT_TRUE(link.thread->OpenLink(QStringLiteral("/dev/ttyUSB0")).ok());
  // Only 0 and 1 are accepted as line states; 2 and -1 are refused even on an open port.
  EXPECT_FALSE(link.thread->SetRts(2));
  EXPECT_FALSE(link.thread->SetDtr(-1));
  EXPECT_TRUE(link.thread->SetDtr(1));
  EXPECT_TRUE(link.port->dtr());

  // A failed write and an unplugged adapter are -1 results and a false LastOpOk.
  link.port->setWriteFails(true);
  EXPECT_EQ(link.thread->WriteCOM(buf, 4), -1);
  EXPECT_FALSE(link.thread->LastOpOk());
  link.port->setWriteFails(false);
  link.port->queueRx("ab");
  EXPECT_EQ(link.thread->RxBufCount(), 2);
  // A successful call sets LastOpOk back to true after the failed write.
  EXPECT_TRUE(link.thread->LastOpOk());
  link.port->unplug();
  // After unplug, counting and reading both fail with -1.
  EXPECT_EQ(link.thread->RxBufCount(), -1);
  EXPECT_EQ(link.thread->ReadCOM(buf, 2), -1);
  EXPECT_FALSE(link.thread->LastOpOk());
  link.thread->SendToModem(true, "#P\x60", false);  // neither blocks nor crashes
}

TEST(CommThread, VerboseTraceDumpsWritesAndKeepsTheLogAtDestruction) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("thread.log"));
  ManualClock clock;
  auto port = std::make_unique<SimulatedSerialPort>();
  port->replyOnce("?D130ABCDEFG");
  // This constructor takes ownership of the port directly and names a log file.
  auto thread = std::make_unique<CommThread>(std::move(port), clock, file);
  // With verbose trace on, the hex dump of a write reaches the file at once instead of being held.
  thread->setVerboseTrace(true);
  ASSERT_TRUE(thread->OpenLink(QStringLiteral("/dev/ttyUSB0")).ok());
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.readAll().endsWith(": 23 3F \r\n"));  // the dump of "#?" goes straight to the file
  f.close();
  // Destroying the thread writes out the held lines, ending with the Destroy line, each ended by
  // CR LF.
  thread.reset();
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray all = f.readAll();
  EXPECT_TRUE(all.contains(": Create: Trying to open COM-port\r\n"));
  EXPECT_TRUE(all.endsWith(": TCommThread.Destroy\r\n"));
}

// Held lines carry the clock's event stamp. The 1001st append writes all 1001 held lines and
// empties the list, whether setWriting is on or off.
TEST(ThreadLog, WritesAllHeldLinesAtThe1001stWhateverTheLoggingSwitch) {
  for (const bool writing : {true, false}) {
    SCOPED_TRACE(writing);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ManualClock clock(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7, 8)));
    const QString file = dir.filePath(QStringLiteral("thread.log"));
    ThreadLog log(clock, file);
    log.setWriting(writing);
    for (int i = 1; i <= 1000; ++i) log.append(QStringLiteral("line %1").arg(i));
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(log.heldLines().size(), 1000);
    EXPECT_EQ(log.heldLines().first(), QStringLiteral("04/03/2026 05:06:07.008: line 1"));
    log.append(QStringLiteral("line 1001"));
    EXPECT_TRUE(log.heldLines().isEmpty());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    ASSERT_EQ(lines.size(), 1002);  // 1001 lines and the empty rest after the last line end
    // Each written line carries the write stamp, then the event stamp.
    EXPECT_TRUE(lines[0].endsWith(": 04/03/2026 05:06:07.008: line 1\r"));
    // lines[1000] is the 1001st line, the one whose append triggered the write.
    EXPECT_TRUE(lines[1000].endsWith(": line 1001\r"));
  }
}

TEST(ThreadLog, AFileThatCannotBeWrittenOnlyLosesItsLines) {
  QTemporaryDir dir;
  ManualClock clock;
  // A folder that does not exist: the file cannot be made.
  ThreadLog log(clock, dir.filePath(QStringLiteral("missing/thread.log")));
  // The 1001st append still empties the held list when the file cannot be opened, so the lines are
  // lost but the list does not keep growing.
  for (int i = 1; i <= 1001; ++i) log.append(QStringLiteral("line %1").arg(i));
  EXPECT_TRUE(log.heldLines().isEmpty());
  log.append(QStringLiteral("next"));
  // Counting starts again from zero after that flush.
  EXPECT_EQ(log.heldLines().size(), 1);
}

TEST(ThreadLog, EndOfRequestWritesOnlyWhenVerbose) {
  QTemporaryDir dir;
  ManualClock clock;
  const QString file = dir.filePath(QStringLiteral("thread.log"));
  ThreadLog log(clock, file);
  log.append(QStringLiteral("a"));
  // Without verbose the held lines are dropped and no file is made.
  log.endOfRequest(false);
  EXPECT_TRUE(log.heldLines().isEmpty());
  EXPECT_FALSE(QFile::exists(file));
  log.append(QStringLiteral("b"));
  // With verbose the held lines are written, and the file ends with the last one.
  log.endOfRequest(true);
  EXPECT_TRUE(log.heldLines().isEmpty());
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.readAll().endsWith(": b\r\n"));
}

TEST(ThreadLog, AppendsFromTwoThreadsKeepEveryLine) {
  QTemporaryDir dir;
  ManualClock clock;
  ThreadLog log(clock, dir.filePath(QStringLiteral("thread.log")));
  log.setWriting(true);
  auto work = [&](QChar tag) {
    for (int i = 0; i < 600; ++i) log.append(QString(tag) + QString::number(i));
  };
  std::thread other(work, QChar(u'b'));
  work(QChar(u'a'));
  other.join();
  // 1200 appends: one flush of 1001 lines at the 1001st, 199 held.
  EXPECT_EQ(log.heldLines().size(), 199);
  QFile f(dir.filePath(QStringLiteral("thread.log")));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The file holds exactly the 1001 flushed lines, so no append from either thread was lost from
  // the write.
  EXPECT_EQ(f.readAll().count('\n'), 1001);
}
