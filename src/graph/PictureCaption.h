#pragma once

#include <QLocale>
#include <QString>

#include <vector>

#include "graph/LinePalette.h"

/// What a printed page or a saved picture says about the chart on it: a title (logger,
/// its comment, what is shown, the period) and the legend of the visible lines. Past 16
/// lines a legend of names would crowd the page: it then gives the range from the first line
/// to the last and the lines' colours in order as a key.
struct PictureCaption {
  struct Entry {
    QString title;
    BgrColor colour = 0;
  };
  static constexpr int kMaxLegendEntries = 16;

  QString title;
  /// One per visible line, at most kMaxLegendEntries; empty past that.
  std::vector<Entry> entries;
  /// Past kMaxLegendEntries: "first … last, линий: N" and the colours in line order.
  QString rangeText;
  std::vector<BgrColor> key;

  bool isEmpty() const { return title.isEmpty() && entries.empty() && key.empty(); }

  /// The title: the logger's identifier, its comment in quotes, what is shown and the
  /// period, joined by commas; empty parts are left out.
  static QString composeTitle(const QString& loggerId, const QString& comment, const QString& shown,
                              const QString& period);
  /// The period from one date-time to another (days since 30.12.1899) in the locale's short
  /// date form: "с … по …", or one date when both fall on the same day.
  static QString period(double fromDays, double toDays, const QLocale& locale);
  /// "термокоса 1" for one string, "термокосы 1–3" for several; empty for none.
  static QString strings(int count);
  /// Sets the legend for the visible lines in their order.
  void setLegend(const std::vector<Entry>& lines);
};
