#pragma once

#include <QElapsedTimer>
#include <QObject>

class QWidget;

/// Times, from inside the program, how long a data file named on the command line takes
/// until its data table is painted, and how long "Показать график" then takes until the
/// first frame of the graph; prints both with the peak memory and ends the program. Meant
/// for runs under an offscreen or virtual display. UI thread only.
class OpenBenchmark : public QObject {
  Q_OBJECT

 public:
  /// window: the main window, whose "Показать график" action is run once the table shows.
  explicit OpenBenchmark(QWidget& window, QObject* parent = nullptr);

  /// Starts the clock; call just before the main window is shown.
  void start();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum class Phase { Idle, WaitingForTable, WaitingForGraph, Done };
  void tablePainted();
  void graphPainted();
  void finish(int exitCode);

  QWidget& window_;
  Phase phase_ = Phase::Idle;
  QElapsedTimer clock_;
  qint64 tableMs_ = 0;
  qint64 clickedAtMs_ = 0;
  long tablePeakKib_ = 0;
};
