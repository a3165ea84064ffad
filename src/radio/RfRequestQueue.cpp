#include "radio/RfRequestQueue.h"

#include <algorithm>

int RfRequestQueue::enqueue(std::unique_ptr<TCmdQuery> request) {
  std::lock_guard lock(QueueLock);
  RequestQueue.push_back(request.get());
  PendingRequests.push_back(Entry{std::move(request), false});
  return static_cast<int>(RequestQueue.size());
}

TCmdQuery* RfRequestQueue::takeNext(std::atomic<bool>& cancelCmd) {
  std::lock_guard lock(QueueLock);
  if (RequestQueue.empty()) return nullptr;
  TCmdQuery* query = RequestQueue.front();
  RequestQueue.pop_front();
  cancelCmd = false;
  return query;
}

void RfRequestQueue::cancel(std::atomic<bool>& cancelCmd) {
  std::lock_guard lock(QueueLock);
  cancelCmd = true;
}

void RfRequestQueue::markAnswered(const TCmdQuery* query) {
  std::lock_guard lock(QueueLock);
  for (Entry& entry : PendingRequests)
    if (entry.query.get() == query) entry.answered = true;
}

std::unique_ptr<TCmdQuery> RfRequestQueue::takeAnswer(const TCmdQuery* query) {
  std::lock_guard lock(QueueLock);
  const auto it = std::find_if(PendingRequests.begin(), PendingRequests.end(),
                               [&](const Entry& entry) { return entry.query.get() == query && entry.answered; });
  if (it == PendingRequests.end()) return nullptr;
  std::unique_ptr<TCmdQuery> taken = std::move(it->query);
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
