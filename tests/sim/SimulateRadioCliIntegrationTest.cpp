#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "TestSupport.h"
#include "base/Clock.h"
#include "radio/CommThread.h"
#include "radio/TermiosSerialPort.h"

// The command-line simulator serves a port the link can open, and stops cleanly on SIGTERM.
TEST(SimulateRadioCli, ServesAPortUntilStopped) {
  ChildProcess process;
  process.start(QStringLiteral(TUNDRA_CLI_PATH),
                {QStringLiteral("simulate-radio"), QStringLiteral("--loggers"), QStringLiteral("2"),
                 QStringLiteral("--records"), QStringLiteral("5"), QStringLiteral("--sensors"), QStringLiteral("4")});
  ASSERT_TRUE(process.waitForStarted(30000));
  QByteArray output;
  while (output.count('\n') < 3 && process.waitForReadyRead(30000)) output += process.readAllStandardOutput();
  const QList<QByteArray> lines = output.split('\n');
  ASSERT_GE(lines.size(), 3) << output.toStdString();
  const QString path = QString::fromLocal8Bit(lines[0]);
  EXPECT_TRUE(path.startsWith(QStringLiteral("/dev/pts/"))) << path.toStdString();
  EXPECT_EQ(lines[1], "D122SN00001 sensors=4 records=5");

  CommThread link(std::make_unique<TermiosSerialPort>(), Clock::system());
  CommThread::OpenResult result;
  for (int attempt = 0; attempt < 40; ++attempt) {
    result = link.OpenLink(path);
    if (result.errorText != QStringLiteral("Радиомодем не обнаружен")) break;
  }
  EXPECT_EQ(result.modemText, QStringLiteral("USB/PM A000417"));

  process.terminate();
  ASSERT_TRUE(process.waitForFinished(30000));
  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(process.exitCode(), 0);
}

TEST(SimulateRadioCli, UsageErrors) {
  for (const QStringList& args :
       {QStringList{QStringLiteral("--loggers")}, QStringList{QStringLiteral("--sensors"), QStringLiteral("x")},
        QStringList{QStringLiteral("--fault"), QStringLiteral("nonsense")}}) {
    ChildProcess process;
    process.start(QStringLiteral(TUNDRA_CLI_PATH), QStringList{QStringLiteral("simulate-radio")} + args);
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 2) << args.join(' ').toStdString();
  }
}

namespace {
/// True while pid is a process that has not ended (a zombie has ended).
bool running(qint64 pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return false;
  const QByteArray line = stat.readAll();
  const qsizetype close = line.lastIndexOf(')');
  return close > 0 && line.size() > close + 2 && line[close + 2] != 'Z' && line[close + 2] != 'X';
}

bool endsWithin(qint64 pid, int ms) {
  QElapsedTimer timer;
  timer.start();
  while (running(pid)) {
    if (timer.hasExpired(ms)) return false;
    QThread::msleep(20);
  }
  return true;
}

constexpr char kHelperVariable[] = "TUNDRA_TEST_DIES_WITH_SIMULATOR";
}  // namespace

// A simulator started by a test ends with that test however it ends: by leaving the scope
// (an ASSERT that returns early) or by the test process being killed outright, which runs
// no destructor. This test runs itself a second time as that doomed test process.
TEST(SimulateRadioCli, SimulatorNeverOutlivesItsTest) {
  auto startSimulator = [](ChildProcess& simulator) {
    simulator.startCli({QStringLiteral("simulate-radio"), QStringLiteral("--loggers"), QStringLiteral("1")});
    return simulator.waitForReadyRead(30000);
  };
  if (qEnvironmentVariableIsSet(kHelperVariable)) {
    // The doomed test: reports its simulator and waits to be killed.
    ChildProcess simulator;
    if (!startSimulator(simulator)) std::_Exit(3);
    std::printf("simulator %lld\n", static_cast<long long>(simulator.processId()));
    std::fflush(stdout);
    QThread::sleep(60);
    std::_Exit(4);
  }

  qint64 pid = 0;
  {
    ChildProcess simulator;
    ASSERT_TRUE(startSimulator(simulator));
    pid = simulator.processId();
    ASSERT_TRUE(running(pid));
  }
  EXPECT_FALSE(running(pid)) << "left running by a test that left its scope";

  ChildProcess doomed;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QString::fromLatin1(kHelperVariable), QStringLiteral("1"));
  doomed.setProcessEnvironment(env);
  doomed.start(QCoreApplication::applicationFilePath(),
               {QStringLiteral("--gtest_filter=SimulateRadioCli.SimulatorNeverOutlivesItsTest")});
  QByteArray out;
  static const QRegularExpression reported(QStringLiteral("^simulator (\\d+)$"), QRegularExpression::MultilineOption);
  QRegularExpressionMatch match;
  while (!(match = reported.match(QString::fromLatin1(out))).hasMatch() && doomed.waitForReadyRead(30000))
    out += doomed.readAllStandardOutput();
  pid = match.captured(1).toLongLong();
  ASSERT_GT(pid, 0) << out.toStdString();
  ASSERT_TRUE(running(pid));
  doomed.kill();
  ASSERT_TRUE(doomed.waitForFinished(30000));
  EXPECT_TRUE(endsWithin(pid, 10000)) << "simulator " << pid << " outlived the killed test";
  // Not left for a later run to meet, whatever happened above.
  if (running(pid)) ::kill(static_cast<pid_t>(pid), SIGKILL);
}
