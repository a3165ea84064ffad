#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

/// Hands values from any thread to the thread a receiver lives in, one call of a receiver's
/// method per value, taken in posting order. Pending values and calls die with the inbox.
///
/// The values cross under a standard mutex. The call crosses as an event of the inbox's own,
/// made on the posting thread and run by the inbox's doorbell, an object of the thread the
/// inbox was made in: Qt's event queue guards it with locks a thread checker cannot see, so
/// the event is marked as handed over when posted and taken over before it is read.
template <typename T>
class ThreadInbox {
 public:
  /// Any thread. method is a member of receiver that calls take() once; receiver lives in the
  /// thread the inbox was made in and outlives it (the inbox is normally its member).
  template <typename Receiver>
  void post(Receiver* receiver, void (Receiver::*method)(), T value) {
    static_assert(std::is_base_of_v<QObject, Receiver>, "the receiver's thread is a QObject's");
    {
      const std::lock_guard lock(mutex_);
      items_.push_back(std::move(value));
    }
    auto* call = new Call([receiver, method] { (receiver->*method)(); });
#if defined(__SANITIZE_THREAD__)
    __tsan_release(call);
#endif
    QCoreApplication::postEvent(&doorbell_, call);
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
  static QEvent::Type callType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
  }

  struct Call : QEvent {
    explicit Call(std::function<void()> function) : QEvent(callType()), run(std::move(function)) {}
    std::function<void()> run;
  };

  class Doorbell : public QObject {
   public:
    bool event(QEvent* event) override {
#if defined(__SANITIZE_THREAD__)
      __tsan_acquire(event);
#endif
      if (event->type() != callType()) return QObject::event(event);
      static_cast<Call*>(event)->run();
      return true;
    }
  };

  std::mutex mutex_;
  std::deque<T> items_;
  Doorbell doorbell_;
};
