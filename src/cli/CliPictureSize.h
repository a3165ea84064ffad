#pragma once

#include <QSize>
#include <QString>

#include <optional>

/// A picture size of the command line: "WxH" (or "WXH") in pixels, each side from
/// kSmallestSide to kLargestSide.
class CliPictureSize {
 public:
  static constexpr int kSmallestSide = 50;
  static constexpr int kLargestSide = 10000;

  static std::optional<QSize> parse(const QString& text);
};
