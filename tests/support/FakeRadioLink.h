#pragma once

#include <algorithm>
#include <deque>
#include <memory>
#include <vector>

#include "radio/RadioLink.h"

/// A radio link with no thread behind it: start results come from a script, queued requests
/// are kept for the test to answer, and the test delivers the link's events.
class FakeRadioLink : public RadioLink {
 public:
  std::deque<StartResult> startResults;  ///< one per start; a successful one when empty
  QStringList startedPorts;
  bool connected = false;
  bool busy = false;
  int cancels = 0;
  int stops = 0;
  bool enqueueResult = true;
  std::vector<const CmdQuery*> queued;  ///< every request queued, registered until taken

  StartResult StartCommThread(const QString& portName) override {
    startedPorts << portName;
    StartResult r{true, QStringLiteral("USB/PM D130A00")};
    if (!startResults.empty()) {
      r = startResults.front();
      startResults.pop_front();
    }
    connected = r.ok;
    return r;
  }
  bool StopCommThread() override {
    ++stops;
    connected = false;
    registry_.clear();
    return true;
  }
  bool IsCommConnected() const override { return connected; }
  bool IsCommBusy() const override { return connected && busy; }
  bool CancelCmdExecution() override {
    ++cancels;
    return true;
  }
  bool EnqueueRequest(const CmdQuery& request) override {
    if (!enqueueResult) return false;
    registry_.push_back(std::make_unique<CmdQuery>(request));
    queued.push_back(registry_.back().get());
    return true;
  }
  int QueuedCount() const override { return 0; }
  std::unique_ptr<CmdQuery> TakeAnswer(const CmdQuery* query) override {
    const auto it =
        std::find_if(registry_.begin(), registry_.end(), [query](const auto& q) { return q.get() == query; });
    if (it == registry_.end()) return nullptr;
    std::unique_ptr<CmdQuery> taken = std::move(*it);
    registry_.erase(it);
    return taken;
  }
  void setEventHandler(std::function<void(const RadioEvent&)> handler) override { handler_ = std::move(handler); }

  /// The last request queued, still registered (null when none).
  CmdQuery* last() { return registry_.empty() ? nullptr : registry_.back().get(); }
  void post(const RadioEvent& event) {
    if (handler_) handler_(event);
  }
  /// Posts the answer of the last request.
  void answerLast() { post(RadioEvents::Answer{last()}); }

 private:
  std::vector<std::unique_ptr<CmdQuery>> registry_;
  std::function<void(const RadioEvent&)> handler_;
};
