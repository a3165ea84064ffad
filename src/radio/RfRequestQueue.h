#pragma once

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "radio/CmdQuery.h"

/// The request queue of the radio link with its registry of unanswered requests, guarded
/// by the link's one lock (QueueLock).
///
/// The registry owns every request from queuing until its answer is taken over; the queue
/// only points into it. A request counts as answered once the communication thread has
/// finished writing its results; only then can the window side take it over, so a request
/// is never freed while the thread still fills it.
///
/// Thread rule: every member may be called from any thread; the lock is never held while
/// waiting for anything else.
class RfRequestQueue {
 public:
  /// Registers request and queues it last. Returns the number of requests queued.
  int enqueue(std::unique_ptr<CmdQuery> request);
  /// The oldest queued request (it stays registered), or null; clears cancelCmd under the
  /// lock when a request is taken, so a cancel left over from before does not hit it.
  CmdQuery* takeNext(std::atomic<bool>& cancelCmd);
  /// Sets cancelCmd under the lock.
  void cancel(std::atomic<bool>& cancelCmd);
  /// The thread has finished with query: its answer may now be taken over.
  void markAnswered(const CmdQuery* query);
  /// Unregisters an answered query and hands it over; null when query is not registered
  /// or not yet answered.
  std::unique_ptr<CmdQuery> takeAnswer(const CmdQuery* query);
  int queuedCount() const;
  int registeredCount() const;
  /// Drops every request, queued or registered, without an answer.
  void clear();

 private:
  struct Entry {
    std::unique_ptr<CmdQuery> query;
    bool answered = false;
  };

  mutable std::mutex QueueLock;
  std::deque<CmdQuery*> RequestQueue;
  std::vector<Entry> PendingRequests;
};
