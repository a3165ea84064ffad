#pragma once

#include <QString>

#include <optional>

/// A date of the command line as a day count: "2026-03-05" (the start of the day, or its
/// last second when endOfDay) or "2026-03-05T10:00:00", local time; nothing when the text is
/// neither or names no real date.
std::optional<double> CliParseDay(const QString& text, bool endOfDay);
