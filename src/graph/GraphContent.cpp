/*
 * Keeps the chart's ordered list of attached lines and each line's chart_ back pointer in step.
 * Attaching moves a line off any other chart and marks its data dirty, and detaching clears the
 * pointer. The axis titles set by setTimeGraph or setSensorGraph decide kind() and unitSuffix().
 * ViewAll and trackLine compare the scales before and after to report a change. lineChanged raises
 * changed() once until acknowledge() resets it.
 */
#include "graph/GraphContent.h"

#include <algorithm>

#include "base/DateTimeValue.h"
#include "graph/GraphLine.h"

GraphContent::GraphContent(const Clock& clock, QObject* parent) : QObject(parent), clock_(clock) {}

GraphContent::~GraphContent() {
  // The lines are not owned, so they only lose their back pointer and outlive this content.
  for (GraphLine* line : lines_) line->chart_ = nullptr;
}

void GraphContent::attach(GraphLine* line) {
  // A null line or one already here is a no-op. A line on another chart is detached there first,
  // and that chart emits its own linesChanged.
  if (!line || line->chart_ == this) return;
  if (line->chart_) line->chart_->detach(line);
  line->chart_ = this;
  // Marked dirty so its points are rebuilt for this chart.
  line->dataDirty_ = true;
  lines_.push_back(line);
  emit linesChanged();
}

void GraphContent::detach(GraphLine* line) {
  // A line not here is ignored and emits nothing.
  const auto it = std::find(lines_.begin(), lines_.end(), line);
  if (it == lines_.end()) return;
  line->chart_ = nullptr;
  lines_.erase(it);
  emit linesChanged();
}

void GraphContent::attach(const std::vector<GraphLine*>& lines) {
  bool added = false;
  for (GraphLine* line : lines) {
    if (!line || line->chart_ == this) continue;
    if (line->chart_) line->chart_->detach(line);
    line->chart_ = this;
    line->dataDirty_ = true;
    lines_.push_back(line);
    added = true;
  }
  if (added) emit linesChanged();
}

void GraphContent::detach(const std::unordered_set<const GraphLine*>& lines) {
  // remove_if keeps the order of the lines left, so their 1-based numbers shift down past each
  // removed line.
  const auto gone = std::remove_if(lines_.begin(), lines_.end(), [&lines](GraphLine* line) {
    if (!lines.count(line)) return false;
    line->chart_ = nullptr;
    return true;
  });
  // No line matched, so no signal is emitted.
  if (gone == lines_.end()) return;
  lines_.erase(gone, lines_.end());
  emit linesChanged();
}

void GraphContent::detachAll() {
  if (lines_.empty()) return;
  for (GraphLine* line : lines_) line->chart_ = nullptr;
  lines_.clear();
  emit linesChanged();
}

GraphKind GraphContent::kind() const {
  // Exact comparison: any other title, even with a trailing line break, gives Other.
  if (bottomTitle == TimeAxisTitle) return GraphKind::Time;
  if (bottomTitle == TemperatureAxisTitle) return GraphKind::Sensor;
  return GraphKind::Other;
}

void GraphContent::setTimeGraph() {
  leftTitle = TemperatureAxisTitle + QLatin1Char('\n');
  bottomTitle = TimeAxisTitle;
  sensorsInMetres_ = false;
  // X steps become time steps, while a sensor graph uses value steps with temperature on the
  // bottom.
  scales.setXValueAxis(false);
}

void GraphContent::setSensorGraph(bool inMetres) {
  leftTitle = (inMetres ? SensorPositionAxisTitle : SensorAxisTitle) + QLatin1Char('\n');
  bottomTitle = TemperatureAxisTitle;
  sensorsInMetres_ = inMetres;
  scales.setXValueAxis(true);
}

QString GraphContent::unitSuffix() const {
  QString title;
  switch (kind()) {
    case GraphKind::Time:
      title = leftTitle;
      break;
    case GraphKind::Sensor:
      title = bottomTitle;
      break;
    case GraphKind::Other:
      return {};
  }
  // The time graph reads the left title and the sensor graph the bottom one. A title without a
  // comma gives an empty suffix.
  const int comma = title.indexOf(QLatin1Char(','));
  if (comma < 0) return {};
  QString suffix = title.mid(comma + 1);
  suffix.remove(QLatin1Char('\r'));
  suffix.remove(QLatin1Char('\n'));
  return suffix;
}

double GraphContent::now() const { return DateTimeValue::fromQDateTime(clock_.now()); }

std::optional<GraphExtents> GraphContent::visibleExtents() const {
  std::optional<GraphExtents> result;
  // Hidden lines and lines without extents are skipped. The first one found seeds the result and
  // the others widen it.
  for (const GraphLine* line : lines_) {
    if (!line->visible()) continue;
    const auto e = line->extents();
    if (!e) continue;
    if (result)
      result->widen(*e);
    else
      result = e;
  }
  return result;
}

bool GraphContent::ViewAll() {
  const GraphScales before = scales;
  scales.ViewAll(visibleExtents(), now());
  // An unchanged fit emits nothing, so repeated "Показать всё" costs no redraw.
  if (scales == before) return false;
  lineChanged();
  return true;
}

bool GraphContent::trackLine(int trackingLine) {
  // The number is 1-based: with 3 lines, 1 picks lines_[0] and 4 returns false.
  if (trackingLine < 1 || trackingLine > lineCount()) return false;
  const GraphLine* line = lines_[static_cast<size_t>(trackingLine - 1)];
  if (line->count() == 0) return false;
  const auto [x, y] = line->lastInOrder();
  const GraphScales before = scales;
  // Unlike ViewAll this does not call lineChanged, so the caller must redraw on true.
  scales.trackPoint(x, y);
  return !(scales == before);
}

void GraphContent::lineChanged() {
  // Further changes are swallowed until acknowledge() clears pending_.
  if (pending_) return;
  pending_ = true;
  emit changed();
}
