/*
 * Owns queued radio requests in a registry and lends raw pointers to a FIFO. enqueue registers a
 * request and queues it, and takeNext hands the oldest pointer to the communication thread while
 * the registry keeps ownership. markAnswered flags the request, and takeAnswer then moves it out
 * and unregisters it. Every member holds QueueLock for its whole body.
 */
#include "radio/RfRequestQueue.h"

#include <algorithm>

int RfRequestQueue::enqueue(std::unique_ptr<CmdQuery> request) {
  std::lock_guard lock(QueueLock);
  // The pointer is read here, before the next line's move empties request.
  RequestQueue.push_back(request.get());
  PendingRequests.push_back(Entry{std::move(request), false});
  return static_cast<int>(RequestQueue.size());
}

CmdQuery* RfRequestQueue::takeNext(std::atomic<bool>& cancelCmd) {
  std::lock_guard lock(QueueLock);
  if (RequestQueue.empty()) return nullptr;
  CmdQuery* query = RequestQueue.front();
  RequestQueue.pop_front();
  cancelCmd = false;
  return query;
}

void RfRequestQueue::cancel(std::atomic<bool>& cancelCmd) {
  std::lock_guard lock(QueueLock);
  cancelCmd = true;
}

void RfRequestQueue::markAnswered(const CmdQuery* query) {
  std::lock_guard lock(QueueLock);
  for (Entry& entry : PendingRequests)
    if (entry.query.get() == query) entry.answered = true;
}

std::unique_ptr<CmdQuery> RfRequestQueue::takeAnswer(const CmdQuery* query) {
  std::lock_guard lock(QueueLock);
  // An unanswered or unknown query gives null and stays registered, so the caller can ask again
  // after markAnswered.
  const auto it = std::find_if(PendingRequests.begin(), PendingRequests.end(),
                               [&](const Entry& entry) { return entry.query.get() == query && entry.answered; });
  if (it == PendingRequests.end()) return nullptr;
  std::unique_ptr<CmdQuery> taken = std::move(it->query);
  PendingRequests.erase(it);
  return taken;
}

int RfRequestQueue::queuedCount() const {
  std::lock_guard lock(QueueLock);
  return static_cast<int>(RequestQueue.size());
}

int RfRequestQueue::registeredCount() const {
  std::lock_guard lock(QueueLock);
  return static_cast<int>(PendingRequests.size());
}

void RfRequestQueue::clear() {
  std::lock_guard lock(QueueLock);
  RequestQueue.clear();
  PendingRequests.clear();
}
