#pragma once

#include <QString>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "data/MeasurementSet.h"
#include "data/SensorLabels.h"
#include "graph/GraphScales.h"
#include "graph/LinePalette.h"

class GraphContent;

/// Time lines: X = date-time (days), Y = value in °C, points in ascending X order.
/// Sensor lines: X = value in °C, Y = sensor label number, points in ascending Y order.
enum class GraphLineKind { Time, Sensor };

/// One graph line: title, colour, visible flag and its points. Points are addressed along
/// the line's ordering axis ("key": X of a time line, Y of a sensor line), so a chart can
/// take them as one sorted block. Every point has the line's colour: a colour change
/// recolours the whole line, so per-point colours would always equal it.
///
/// A line filled from a measurement set keeps no points of its own: it names its logger
/// and its sensor (time line) or measurement (sensor line) and reads the set whenever its
/// points are asked for. The set must outlive the binding; a set that shrank meanwhile
/// reads as fewer points, never out of bounds. Points added by hand (addPoint) are kept by
/// the line itself.
///
/// While a line is attached to a GraphContent (the graph window's chart) it reports its
/// changes there; destroying it detaches it. UI thread only.
class GraphLine {
 public:
  GraphLine(GraphLineKind kind, QString title, BgrColor colour);
  ~GraphLine();
  GraphLine(const GraphLine&) = delete;
  GraphLine& operator=(const GraphLine&) = delete;

  GraphLineKind kind() const { return kind_; }
  /// The title set by hand, else the one the bound set gives.
  QString title() const;
  void setTitle(const QString& title);
  BgrColor colour() const { return colour_; }
  void setColour(BgrColor colour);
  bool visible() const { return visible_; }
  void setVisible(bool visible);

  /// Binds the line to sensor (time line) or measurement (sensor line) `index` of logger
  /// `logger` of set: its points and title are read from there from now on. A title set
  /// by hand is dropped.
  void bind(const MeasurementSet& set, int logger, int index);
  bool bound() const { return set_ != nullptr; }

  /// Adds a point; x and y as drawn (see GraphLineKind). A bound line first takes its
  /// points from the set.
  void addPoint(double x, double y);
  /// No points any more, also none read from a set, until the next bind.
  void clearPoints();
  int count() const { return summary().count; }

  /// Points in line order: keys are X of a time line and Y of a sensor line.
  std::vector<double> keys() const;
  std::vector<double> values() const;
  double xAt(int i) const;
  double yAt(int i) const;
  /// Extremes of the points; empty without points.
  std::optional<GraphExtents> extents() const;
  /// The first point as it was added or stands in the set, and the last point in line
  /// order (x, y as drawn); only with points.
  std::pair<double, double> firstAdded() const;
  std::pair<double, double> lastInOrder() const;

  /// Calls f(key, value) for every point, in the order they were added or stand in the
  /// set; keysAscending() tells whether that order is already the line order.
  template <class F>
  void forEachPoint(F&& f) const;
  bool keysAscending() const { return summary().ascending; }

  GraphContent* chart() const { return chart_; }
  /// Set when the points changed since the chart last took them.
  bool dataDirty() const { return dataDirty_; }
  void clearDataDirty() { dataDirty_ = false; }

 private:
  friend class GraphContent;

  /// What the points give, computed on first use after a change.
  struct Summary {
    int count = 0;
    bool ascending = true;
    double minKey = 0, maxKey = 0, minValue = 0, maxValue = 0;
    double firstKey = 0, firstValue = 0;
    double lastKey = 0, lastValue = 0;  ///< last in line order
  };
  struct OwnPoints {
    std::vector<double> keys, values;
  };

  const Summary& summary() const;
  /// Where a sensor line's points come from: the last string holding its measurement.
  int sensorLineString() const;
  /// Points in line order (a stable sort of the added order).
  std::vector<std::pair<double, double>> sortedPoints() const;
  void changed(bool data);

  GraphLineKind kind_;
  bool visible_ = true;
  bool dataDirty_ = true;
  mutable bool summaryValid_ = false;
  bool titleSet_ = false;  ///< title_ overrides the one the set gives
  BgrColor colour_;
  int logger_ = 0;
  int index_ = 0;
  const MeasurementSet* set_ = nullptr;
  QString title_;
  GraphContent* chart_ = nullptr;
  std::unique_ptr<OwnPoints> own_;
  mutable std::unique_ptr<Summary> summary_;
};

template <class F>
void GraphLine::forEachPoint(F&& f) const {
  if (!set_) {
    if (!own_) return;
    for (size_t i = 0; i < own_->keys.size(); ++i) f(own_->keys[i], own_->values[i]);
    return;
  }
  const MeasurementSet& set = *set_;
  if (logger_ < 0 || logger_ >= set.loggerCount() || index_ < 0) return;
  const auto L = static_cast<size_t>(logger_);
  const auto idx = static_cast<size_t>(index_);
  if (kind_ == GraphLineKind::Time) {
    // Every string that has this sensor adds its measurements, string after string.
    for (size_t k = 0; k < set.Temp[L].size(); ++k) {
      if (idx >= set.Temp[L][k].size() || k >= set.MeasTime[L].size()) continue;
      const std::vector<int16_t>& temps = set.Temp[L][k][idx];
      const std::vector<double>& times = set.MeasTime[L][k];
      const size_t n = std::min(temps.size(), times.size());
      for (size_t m = 0; m < n; ++m)
        if (temps[m] != NoTempValue) f(times[m], temps[m] / 100.0);
    }
    return;
  }
  const int k = sensorLineString();
  if (k < 0) return;
  const auto K = static_cast<size_t>(k);
  const std::vector<std::vector<int16_t>>& temps = set.Temp[L][K];
  const std::vector<int16_t>& distances = set.Distance[L][K];
  const size_t sensors = std::min(temps.size(), distances.size());
  // Sensors closer than their label numbers tell apart sit at their positions instead.
  const bool collides = SensorLabels::collide(distances);
  for (size_t s = 0; s < sensors; ++s) {
    if (idx >= temps[s].size()) continue;
    const int16_t v = temps[s][idx];
    if (v != NoTempValue) f(SensorLabels::axisValue(distances[s], collides), v / 100.0);
  }
}
