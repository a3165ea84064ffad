#pragma once

#include <QString>

#include <optional>
#include <utility>

/// What is wrong with a command line, in the words printed above the command's usage.
struct CliProblem {
  QString text;
};

/// The outcome of a command's argument parser: its options, or the problem that makes the
/// command line unusable (exit code 2). Parsers do no I/O, so a harness may call them alone.
template <typename Options>
struct CliParsed {
  CliParsed(Options parsed) : options(std::move(parsed)) {}    // NOLINT(google-explicit-constructor)
  CliParsed(CliProblem why) : problem(std::move(why.text)) {}  // NOLINT(google-explicit-constructor)

  std::optional<Options> options;
  QString problem;
};
