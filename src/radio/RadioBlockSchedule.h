#pragma once

#include <QDateTime>

/// The data blocks of one logger's download window, newest last: which records the next
/// block command asks for and how many blocks are left. Record positions count back from
/// the logger's newest record (0).
class RadioBlockSchedule {
 public:
  struct Window {
    bool allData = false;
    QDateTime begin;
    QDateTime finish;
  };

  /// Plans the window from a header's sensor count, period and stored count, in blocks of
  /// the packet size setting (0..3: 4096, 2048, 1024 or 512 bytes); now is the logger's
  /// time for the window's edges.
  void plan(int sensorCount, int periodHours, int storedCount, int packetSize, const Window& window,
            const QDateTime& now);
  /// A block came in: the next one is planned.
  void advance();

  /// Nothing (more) to ask for.
  bool done() const { return count_ <= 0; }
  /// Position of the oldest record of the next block.
  int start() const { return start_; }
  /// Records of the next block.
  int count() const { return count_; }
  /// Blocks the window takes, counted when it was planned.
  int blocks() const;

 private:
  int start_ = 0;
  int count_ = 0;
  int left_ = 0;
};
