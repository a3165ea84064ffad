#pragma once

#include <QProcess>
#include <QStringList>

/// A process a test starts that never outlives the test. Leaving the scope kills a child
/// still running and waits for it, so a failed ASSERT that returns early leaves nothing
/// behind; and the system kills the child when the test process ends without unwinding (a
/// crash, an abort, a kill at a time-out), which no destructor can cover.
class ChildProcess : public QProcess {
 public:
  ChildProcess();
  ~ChildProcess() override;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  /// Starts tundrabase-cli with args.
  void startCli(const QStringList& args) { start(QStringLiteral(TUNDRA_CLI_PATH), args); }
};
