#pragma once

#include <QString>

#include <functional>

#include "base/UserPrompt.h"

/// The boxes of a command with no window: each becomes a line on stderr. A command either
/// refuses every question (so nothing is replaced or discarded unasked) or has answered the
/// one question its action asks before running it, and then accepts it without a line.
class CliStderrPrompt : public UserPrompt {
 public:
  enum class Questions { RefuseAloud, AcceptSilently };

  /// write prints one line; a command whose progress line may be open passes its own.
  explicit CliStderrPrompt(Questions questions = Questions::RefuseAloud,
                           std::function<void(const QString&)> write = nullptr);

  bool show(Kind kind, const QString& caption, const QString& text) override;

  /// The first error box's text; empty when there was none.
  const QString& firstError() const { return firstError_; }
  /// The last text shown, of any kind.
  const QString& lastText() const { return lastText_; }
  /// Whether a box told of a failure: an error or a plain box (warnings and notices do not).
  bool failed() const { return failed_; }

 private:
  Questions questions_;
  std::function<void(const QString&)> write_;
  QString firstError_;
  QString lastText_;
  bool failed_ = false;
};
