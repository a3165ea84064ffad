/*
 * Implements a graph line whose points come either from a bound MeasurementSet, read on every
 * walk, or from the line's own key and value vectors. Every point change goes through
 * changed(true), which marks the data dirty for the chart and invalidates the cached Summary;
 * summary() rebuilds it on the next use. Each public call that addresses points by position builds
 * and, when needed, sorts the full point list again. Title, colour and visibility changes call
 * changed(false), so the attached chart is notified but the cache stays valid.
 */
#include "graph/GraphLine.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>

#include "base/DateTimeValue.h"
#include "graph/GraphContent.h"
#include "graph/GraphLines.h"

GraphLine::GraphLine(GraphLineKind kind, QString title, BgrColor colour)
    : kind_(kind), colour_(colour), title_(std::move(title)) {}

GraphLine::~GraphLine() {
  // The chart holds a pointer to this line, so the line is removed from it before the line is
  // destroyed.
  if (chart_) chart_->detach(this);
}

QString GraphLine::title() const {
  // A line with no bound set, or with a title set by hand, uses title_; a bound line derives its
  // title from the set.
  if (!set_ || titleSet_) return title_;
  const MeasurementSet& set = *set_;
  // A logger or index that the set does not have gives an empty title.
  if (logger_ < 0 || logger_ >= set.loggerCount() || index_ < 0) return {};
  const auto L = static_cast<size_t>(logger_);
  const auto idx = static_cast<size_t>(index_);
  if (kind_ == GraphLineKind::Time) {
    // The last string that has this sensor names it.
    for (size_t k = set.Distance[L].size(); k-- > 0;)
      if (idx < set.Distance[L][k].size() && k < set.TkType[L].size())
        return GraphLines::TimeLineTitle(set.TkType[L][k], set.Distance[L][k], idx);
    return {};
  }
  const int k = sensorLineString();
  if (k < 0) return {};
  return GraphLines::SensorLineTitle(set.MeasTime[L][static_cast<size_t>(k)][idx]);
}

void GraphLine::setTitle(const QString& title) {
  // The comparison is made against the effective title. Setting a bound line's derived title by
  // hand pins it without notifying the chart.
  const bool same = title == this->title();
  title_ = title;
  titleSet_ = true;
  if (!same) changed(false);
}

void GraphLine::setColour(BgrColor colour) {
  if (colour == colour_) return;
  colour_ = colour;
  changed(false);
}

void GraphLine::setVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  changed(false);
}

void GraphLine::bind(const MeasurementSet& set, int logger, int index) {
  set_ = &set;
  logger_ = logger;
  index_ = index;
  title_.clear();
  titleSet_ = false;
  // Binding drops any points added by hand, and changed(true) forces the summary to be recomputed
  // from the set.
  own_.reset();
  changed(true);
}

int GraphLine::sensorLineString() const {
  const auto L = static_cast<size_t>(logger_);
  const auto idx = static_cast<size_t>(index_);
  // A later string that also has this measurement refills the line.
  for (size_t k = set_->MeasTime[L].size(); k-- > 0;)
    if (idx < set_->MeasTime[L][k].size() && k < set_->Temp[L].size() && k < set_->Distance[L].size())
      return static_cast<int>(k);
  return -1;
}

void GraphLine::addPoint(double x, double y) {
  // Values are stored as key and value. addPoint(21.5, 3) on a sensor line keeps key 3 and value
  // 21.5.
  const double key = kind_ == GraphLineKind::Time ? x : y;
  const double value = kind_ == GraphLineKind::Time ? y : x;
  if (!own_) {
    own_ = std::make_unique<OwnPoints>();
    if (set_) {
      // Points added to a bound line join those it read: the line keeps them from now on.
      const QString readTitle = title();
      forEachPoint([this](double k, double v) {
        own_->keys.push_back(k);
        own_->values.push_back(v);
      });
      set_ = nullptr;
      title_ = readTitle;
      titleSet_ = true;
    }
  }
  own_->keys.push_back(key);
  own_->values.push_back(value);
  changed(true);
}

void GraphLine::clearPoints() {
  // An empty line neither notifies the chart nor drops its binding.
  if (count() == 0) return;
  if (set_) {
    title_ = title();
    titleSet_ = true;
  }
  set_ = nullptr;
  own_.reset();
  changed(true);
}

const GraphLine::Summary& GraphLine::summary() const {
  if (summaryValid_ && summary_) return *summary_;
  if (!summary_) summary_ = std::make_unique<Summary>();
  Summary s;
  forEachPoint([&s](double k, double v) {
    if (s.count == 0) {
      s.minKey = s.maxKey = s.firstKey = s.lastKey = k;
      s.minValue = s.maxValue = s.firstValue = s.lastValue = v;
    } else {
      // Ascending turns false once any key falls below the maximum so far. For keys 1, 3, 2, the
      // key 2 is below 3.
      if (k < s.maxKey) s.ascending = false;
      s.minKey = std::min(s.minKey, k);
      s.minValue = std::min(s.minValue, v);
      s.maxValue = std::max(s.maxValue, v);
      // Equal keys keep their arrival order, so the last of them is last in line order.
      if (k >= s.maxKey) {
        s.maxKey = k;
        s.lastKey = k;
        s.lastValue = v;
      }
    }
    ++s.count;
  });
  *summary_ = s;
  summaryValid_ = true;
  return *summary_;
}

std::vector<std::pair<double, double>> GraphLine::sortedPoints() const {
  std::vector<std::pair<double, double>> points;
  points.reserve(static_cast<size_t>(count()));
  forEachPoint([&points](double k, double v) { points.emplace_back(k, v); });
  // Points that already arrived in ascending key order skip the sort.
  if (!keysAscending())
    std::stable_sort(points.begin(), points.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return points;
}

std::vector<double> GraphLine::keys() const {
  std::vector<double> out;
  for (const auto& p : sortedPoints()) out.push_back(p.first);
  return out;
}

std::vector<double> GraphLine::values() const {
  std::vector<double> out;
  for (const auto& p : sortedPoints()) out.push_back(p.second);
  return out;
}

double GraphLine::xAt(int i) const {
  // at() throws std::out_of_range for an index outside 0..count()-1.
  const auto p = sortedPoints().at(static_cast<size_t>(i));
  return kind_ == GraphLineKind::Time ? p.first : p.second;
}

double GraphLine::yAt(int i) const {
  const auto p = sortedPoints().at(static_cast<size_t>(i));
  return kind_ == GraphLineKind::Time ? p.second : p.first;
}

std::optional<GraphExtents> GraphLine::extents() const {
  const Summary& s = summary();
  if (s.count == 0) return std::nullopt;
  if (kind_ == GraphLineKind::Time) return GraphExtents{s.minKey, s.maxKey, s.minValue, s.maxValue};
  // A sensor line's key is its Y, so its extents put the values on X and the keys on Y.
  return GraphExtents{s.minValue, s.maxValue, s.minKey, s.maxKey};
}

std::pair<double, double> GraphLine::firstAdded() const {
  const Summary& s = summary();
  // Without points this returns the Summary defaults, which are zero.
  if (kind_ == GraphLineKind::Time) return {s.firstKey, s.firstValue};
  return {s.firstValue, s.firstKey};
}

std::pair<double, double> GraphLine::lastInOrder() const {
  const Summary& s = summary();
  if (kind_ == GraphLineKind::Time) return {s.lastKey, s.lastValue};
  return {s.lastValue, s.lastKey};
}

void GraphLine::changed(bool data) {
  if (data) {
    dataDirty_ = true;
    summaryValid_ = false;
  }
  if (chart_) chart_->lineChanged();
}
