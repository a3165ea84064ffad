/*
 * Writes each prompt as a line, and records the first error, the last text and whether a failure
 * was shown.
 */
#include "cli/CliStderrPrompt.h"

#include "cli/CliDataFile.h"

CliStderrPrompt::CliStderrPrompt(Questions questions, std::function<void(const QString&)> write)
    : questions_(questions), write_(write ? std::move(write) : CliError) {}

bool CliStderrPrompt::show(Kind kind, const QString&, const QString& text) {
  const bool question = kind == Kind::Question || kind == Kind::WarningQuestion;
  // Accepted silently: no line is written, and lastText and the failure flag stay as they were.
  if (question && questions_ == Questions::AcceptSilently) return true;
  write_(text);
  lastText_ = text;
  if (kind == Kind::Error && firstError_.isEmpty()) firstError_ = text;
  if (kind == Kind::Error || kind == Kind::Plain) failed_ = true;
  // A question that is shown is refused; every other box returns true.
  return !question;
}
