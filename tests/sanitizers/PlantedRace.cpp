// A race on purpose: a slot queued to a worker thread writes one plain int, and a timer's slot
// on the main thread writes it again once the worker's write is done, with nothing ordering
// the two. The main thread learns "done" through a relaxed atomic, which orders nothing, so
// ThreadSanitizer must see the race on every run. Run with the project's suppressions, it
// has to report it; if it does not, the suppressions hide races in slots and timers, which
// is where the program's threads meet.
#include <QCoreApplication>
#include <QObject>
#include <QThread>
#include <QTimer>

#include <atomic>

namespace {

int plantedRaceValue = 0;
std::atomic<bool> workerWrote{false};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QThread worker;
  auto* remote = new QObject;
  remote->moveToThread(&worker);
  QObject::connect(&worker, &QThread::finished, remote, &QObject::deleteLater);
  worker.start();

  QMetaObject::invokeMethod(
      remote,
      [] {
        ++plantedRaceValue;
        workerWrote.store(true, std::memory_order_relaxed);
      },
      Qt::QueuedConnection);
  QTimer::singleShot(0, &app, [&app] {
    while (!workerWrote.load(std::memory_order_relaxed)) QThread::yieldCurrentThread();
    ++plantedRaceValue;
    app.quit();
  });
  const int result = app.exec();
  worker.quit();
  worker.wait();
  return result;
}
