/*
 * Times opening a data file for a benchmark. An application-wide event filter watches paint events
 * through the phases WaitingForTable, WaitingForGraph and Done. When a DataTableGrid with rows is
 * first painted, it records the time and peak memory and triggers ShowGraphic. It then waits for
 * the first QCustomPlot paint and prints both timings. An optional idle period measures process
 * CPU before the application exits; if nothing finishes within GiveUpMs, it exits with code 1.
 */
#include "app/OpenBenchmark.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>
#include <qcustomplot.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "app/MainWindow.h"
#include "data/DataTableGrid.h"

namespace {

// Peak resident memory of the process so far, in KiB (0 where the system does not say).
long peakResidentKib() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  const QList<QByteArray> lines = status.readAll().split('\n');
  for (const QByteArray& line : lines)
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
  return 0;
}

constexpr int GiveUpMs = 120000;

// Processor time of the whole process, every thread, in ms.
double processCpuMs() {
  timespec t{};
  if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t) != 0) return 0;
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

}  // namespace

OpenBenchmark::OpenBenchmark(MainWindow& window, QObject* parent) : QObject(parent), window_(window) {}

void OpenBenchmark::setIdleSeconds(int idleSeconds, int settleSeconds) {
  idleSeconds_ = std::max(idleSeconds, 0);
  settleSeconds_ = std::max(settleSeconds, 0);
}

void OpenBenchmark::start() {
  phase_ = Phase::WaitingForTable;
  qApp->installEventFilter(this);
  clock_.start();
  // This fires even after a normal finish, so it checks for Done and does nothing in that case.
  QTimer::singleShot(GiveUpMs, this, [this] {
    if (phase_ == Phase::Done) return;
    std::fprintf(stderr, "bench-open: nothing painted within %d ms\n", GiveUpMs);
    finish(1);
  });
}

bool OpenBenchmark::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::Paint) return false;
  if (phase_ == Phase::WaitingForTable) {
    auto* grid = qobject_cast<DataTableGrid*>(watched->parent());
    // Paints arrive on the viewport, whose parent is the grid, and an empty model does not count
    // as the table being shown.
    if (grid && watched == grid->viewport() && grid->model() && grid->model()->rowCount() > 0) {
      // Taken once this paint is done: the next turn of the event loop.
      phase_ = Phase::WaitingForGraph;
      QTimer::singleShot(0, this, &OpenBenchmark::tablePainted);
    }
  } else if (phase_ == Phase::WaitingForGraph && clickedAtMs_ > 0 && qobject_cast<QCustomPlot*>(watched)) {
    phase_ = Phase::Done;
    QTimer::singleShot(0, this, &OpenBenchmark::graphPainted);
  }
  return false;
}

void OpenBenchmark::tablePainted() {
  tableMs_ = clock_.elapsed();
  tablePeakKib_ = peakResidentKib();
  QAction* show = window_.action(Command::ShowGraphic);
  // A missing or disabled action means no graph can come, so the run ends with exit code 1.
  if (!show || !show->isEnabled()) {
    std::fprintf(stderr, "bench-open: the graph cannot be shown\n");
    finish(1);
    return;
  }
  clickedAtMs_ = clock_.elapsed();
  show->trigger();
}

void OpenBenchmark::graphPainted() {
  const qint64 graphMs = clock_.elapsed() - clickedAtMs_;
  std::printf("open_to_table_ms=%lld\nclick_to_graph_ms=%lld\npeak_after_table_kib=%ld\npeak_after_graph_kib=%ld\n",
              static_cast<long long>(tableMs_), static_cast<long long>(graphMs), tablePeakKib_, peakResidentKib());
  std::fflush(stdout);
  if (idleSeconds_ == 0) {
    finish(0);
    return;
  }
  // The settle delay keeps any work that follows the graph out of the idle measurement.
  QTimer::singleShot(settleSeconds_ * 1000, this, &OpenBenchmark::idleStart);
}

void OpenBenchmark::idleStart() {
  idleStartCpuMs_ = processCpuMs();
  QTimer::singleShot(idleSeconds_ * 1000, this, &OpenBenchmark::idleEnd);
}

void OpenBenchmark::idleEnd() {
  const double cpuMs = processCpuMs() - idleStartCpuMs_;
  std::printf("idle_seconds=%d\nidle_cpu_ms=%.1f\nidle_cpu_percent=%.2f\n", idleSeconds_, cpuMs,
              cpuMs / (idleSeconds_ * 10.0));
  std::fflush(stdout);
  finish(0);
}

void OpenBenchmark::finish(int exitCode) {
  phase_ = Phase::Done;
  // Removing the filter stops later paints from reaching a finished benchmark while the exit is
  // pending.
  qApp->removeEventFilter(this);
  QCoreApplication::exit(exitCode);
}
