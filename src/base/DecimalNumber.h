#pragma once

#include <QStringView>

#include <optional>

/// Decimal numbers as users type them: the comma and the point are both the decimal mark,
/// whatever the regional settings say, so that neither is ever taken for something else.
namespace DecimalNumber {

/// A whole number text: an optional sign, ASCII digits, at most one decimal mark (comma or
/// point) and at least one digit; blanks around it are allowed. Nothing for any other text.
std::optional<double> parse(QStringView text);

/// Whether text is a number or the start of one ("", "-", "1,", ",5"): typing more can still
/// make a number of it.
bool isPrefix(QStringView text);

/// Digits after the decimal mark of text; 0 without one.
int decimalsOf(QStringView text);

}  // namespace DecimalNumber
