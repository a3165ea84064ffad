#pragma once

#include <QString>

#include <cstdint>

/// s widened to width with copies of fill, in front when atLeft, behind otherwise; s as it
/// is when it already has width characters or more.
QString PadString(const QString& s, QChar fill, int width, bool atLeft);

/// Digits of value in groups of three from the right, separated by one space ("-1 234").
QString GroupThousands(int64_t value);

/// n and the Russian form of a counted noun that agrees with it: one (1, 21, 101: "датчик"),
/// few (2-4, 22-24: "датчика") or many (0, 5-20, 11-14, 25: "датчиков").
QString CountText(int64_t n, const QString& one, const QString& few, const QString& many);
