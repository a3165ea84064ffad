/*
 * Provides a scripted prompt for dialogs, helpers to write, read and locate test files, and a
 * runner that starts the command-line program as a child process and collects its exit code and
 * output.
 */
#include "TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include "ChildProcess.h"

bool RecordingPrompt::show(Kind kind, const QString& caption, const QString& text) {
  boxes_.push_back({kind, caption, text});
  // Only questions consume scripted answers; other boxes are recorded and return true.
  if (kind != Kind::Question && kind != Kind::WarningQuestion) return true;
  if (answers_.empty()) return defaultAnswer_;
  const bool yes = answers_.front();
  answers_.pop_front();
  return yes;
}

QStringList RecordingPrompt::texts() const {
  QStringList out;
  for (const auto& b : boxes_) out << b.text;
  return out;
}

QString writeTestFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  // EXPECT rather than ASSERT, so the test continues and the path is still returned.
  EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  EXPECT_EQ(f.write(bytes), bytes.size()) << path.toStdString();
  return path;
}

QByteArray readTestFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString fixturePath(const QString& name) { return QStringLiteral(TUNDRA_FIXTURES_DIR "/") + name; }

CliRun runCli(const QStringList& args, int timeoutMs) {
  ChildProcess process;
  process.startCli(args);
  CliRun run;
  // On a time-out the process is killed and reaped, and code stays at -1.
  if (!process.waitForFinished(timeoutMs)) {
    ADD_FAILURE() << "tundrabase-cli " << args.join(QLatin1Char(' ')).toStdString() << " did not finish";
    process.kill();
    process.waitForFinished();
    return run;
  }
  // A crash gives -2, which keeps it apart from any ordinary exit code.
  run.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
  run.out = QString::fromUtf8(process.readAllStandardOutput());
  run.err = QString::fromUtf8(process.readAllStandardError());
  return run;
}
