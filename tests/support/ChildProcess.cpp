#include "ChildProcess.h"

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

ChildProcess::ChildProcess() {
  const pid_t test = getpid();
  // Runs in the child between fork and exec: the child gets SIGKILL when the thread that
  // started it ends, and ends at once if the test died before this line ran.
  setChildProcessModifier([test] {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != test) _exit(127);
  });
}

ChildProcess::~ChildProcess() {
  if (state() == QProcess::NotRunning) return;
  kill();
  waitForFinished(-1);
}
