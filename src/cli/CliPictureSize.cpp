/*
 * Reads a picture size with an anchored pattern, then bounds each side.
 */
#include "cli/CliPictureSize.h"

#include <QRegularExpression>

std::optional<QSize> CliPictureSize::parse(const QString& text) {
  static const QRegularExpression form(
      QRegularExpression::anchoredPattern(QStringLiteral("([0-9]{1,5})[xX]([0-9]{1,5})")));
  const auto m = form.match(text);
  if (!m.hasMatch()) return std::nullopt;
  // At most five digits per side keeps toInt from overflowing; "99999x60" matches the pattern yet
  // fails the range check below.
  const QSize size(m.captured(1).toInt(), m.captured(2).toInt());
  const auto fits = [](int side) { return side >= kSmallestSide && side <= kLargestSide; };
  if (!fits(size.width()) || !fits(size.height())) return std::nullopt;
  return size;
}
