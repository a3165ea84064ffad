#pragma once

#include <QMetaObject>
#include <QObject>

#include <deque>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>

/// Hands values from any thread to the thread a receiver lives in, one queued call of a
/// receiver's method per value, taken in posting order. The values cross under a standard
/// mutex and the queued call is a bare member function that carries nothing, so Qt moves
/// nothing of the program's own between the threads: a queued lambda with copies would carry
/// them through Qt's event queue, whose locks a thread checker cannot see. Pending values die
/// with the inbox.
template <typename T>
class ThreadInbox {
 public:
  /// Any thread. method is a member of receiver that calls take() once. The call is queued
  /// under the lock, which take() passes after it: a thread checker then sees Qt's call event
  /// made before it is delivered and freed, though Qt's own queue is hidden from it.
  template <typename Receiver>
  void post(Receiver* receiver, void (Receiver::*method)(), T value) {
    static_assert(std::is_base_of_v<QObject, Receiver>, "the receiver's thread is a QObject's");
    const std::lock_guard lock(mutex_);
    items_.push_back(std::move(value));
    QMetaObject::invokeMethod(receiver, method, Qt::QueuedConnection);
  }

  /// The receiver's thread: the oldest value not yet taken.
  std::optional<T> take() {
    const std::lock_guard lock(mutex_);
    if (items_.empty()) return std::nullopt;
    std::optional<T> value(std::move(items_.front()));
    items_.pop_front();
    return value;
  }

 private:
  std::mutex mutex_;
  std::deque<T> items_;
};
