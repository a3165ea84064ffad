#pragma once

#include <QElapsedTimer>
#include <QObject>

class MainWindow;

/// Times, from inside the program, how long a data file named on the command line takes
/// until its data table is painted, and how long "Показать график" then takes until the
/// first frame of the graph; prints both with the peak memory and ends the program. Meant
/// for runs under an offscreen or virtual display. UI thread only.
class OpenBenchmark : public QObject {
  Q_OBJECT

 public:
  /// window: the main window, whose "Показать график" action is run once the table shows.
  explicit OpenBenchmark(MainWindow& window, QObject* parent = nullptr);

  /// Starts the clock; call just before the main window is shown.
  void start();

  /// After the first graph frame, leave the program alone for settleSeconds and then for
  /// idleSeconds, and print the processor time (all threads) spent in the latter before
  /// ending. 0 (the default) ends at once.
  void setIdleSeconds(int idleSeconds, int settleSeconds = 2);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum class Phase { Idle, WaitingForTable, WaitingForGraph, Done };
  void tablePainted();
  void graphPainted();
  void finish(int exitCode);
  void idleStart();
  void idleEnd();

  MainWindow& window_;
  Phase phase_ = Phase::Idle;
  QElapsedTimer clock_;
  qint64 tableMs_ = 0;
  qint64 clickedAtMs_ = 0;
  long tablePeakKib_ = 0;
  int idleSeconds_ = 0;
  int settleSeconds_ = 2;
  double idleStartCpuMs_ = 0;
};
