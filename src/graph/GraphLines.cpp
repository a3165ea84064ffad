/*
 * Keeps the radio loggers' lines, one time-line array and one sensor-line array per logger, and
 * the USB logger's pair of arrays. The usual order is Build, which creates lines and detaches the
 * old ones, then Fill, which binds the lines to a measurement set without copying points, then
 * Show. Show detaches the other source's lines, attaches the lines that have points to the
 * window's chart, sets the caption and axis kind, and opens the window. Lines are addressed by
 * sensor or measurement position within a string. Arrays grow when a set needs more lines, and
 * lines beyond a set's size are emptied rather than removed. Without a window, showing does
 * nothing and reports false.
 */
#include "graph/GraphLines.h"

#include <QLocale>

#include <algorithm>
#include <map>
#include <unordered_set>

#include "base/DateTimeValue.h"
#include "data/SensorLabels.h"
#include "graph/GraphContent.h"

namespace {

std::unique_ptr<GraphLine> newLine(GraphLineKind kind, size_t index) {
  // New lines start with an empty title, which a binding replaces, and with the default palette
  // colour for their position.
  return std::make_unique<GraphLine>(kind, QString(), DefaultLineColor(static_cast<int>(index)));
}

void createLines(GraphLineArray& lines, GraphLineKind kind, size_t count) {
  lines.clear();
  lines.reserve(count);
  for (size_t j = 0; j < count; ++j) lines.push_back(newLine(kind, j));
}

GraphLine& lineAt(GraphLineArray& lines, GraphLineKind kind, size_t index) {
  while (lines.size() <= index) lines.push_back(newLine(kind, lines.size()));
  return *lines[index];
}

}  // namespace

GraphLines::~GraphLines() {
  // Detaching in batches before the arrays are destroyed means no line's destructor has to detach
  // itself on its own.
  DetachRfGraphLines();
  DetachUsbGraphLines();
}

QString GraphLines::TimeLineTitle(uint8_t tkType, const std::vector<int16_t>& distances, size_t s) {
  // An index beyond the string's sensors gives an empty title.
  if (s >= distances.size()) return {};
  if (tkType == 4) return QuantityKindHeading(SensorLabelNumber(distances[s]));
  // When SensorLabels reports that the distances collide, the title uses SensorLabels::text
  // instead of the label number.
  if (SensorLabels::collide(distances)) return QStringLiteral("дат. ") + SensorLabels::text(distances, s, true);
  return QStringLiteral("дат.№ ") + QString::number(SensorLabelNumber(distances[s]));
}

QString GraphLines::SensorLineTitle(double measTime) {
  // The date uses the current locale's short format; the time is always 24-hour HH:mm:ss.
  return SensorLineTitle(measTime, QLocale().dateFormat(QLocale::ShortFormat));
}

QString GraphLines::SensorLineTitle(double measTime, const QString& shortDateFormat) {
  const QDateTime dt = DateTimeValue::toQDateTime(measTime);
  return dt.date().toString(shortDateFormat) + QLatin1Char(' ') + dt.time().toString(QStringLiteral("HH:mm:ss"));
}

void GraphLines::BuildRfGraphLines(const MeasurementSet& radioSet, const RfLoggerArray& loggers, int selectedRfLogger) {
  // The old lines are taken off the chart before clear destroys them.
  DetachRfGraphLines();
  RfTimeLines.clear();
  RfSensorLines.clear();
  const size_t n = loggers.size();
  RfTimeLines.resize(n);
  RfSensorLines.resize(n);
  for (size_t i = 0; i < n; ++i) {
    // A negative sensor count builds no time lines.
    createLines(RfTimeLines[i], GraphLineKind::Time, static_cast<size_t>(std::max(0, loggers[i].SensorCount)));
    // The sensor-line count comes from string 0 of the logger; fillLines adds lines if a later
    // string is larger.
    createLines(RfSensorLines[i], GraphLineKind::Sensor,
                static_cast<size_t>(radioSet.measurementCount(static_cast<int>(i), 0)));
  }
  // Only the selected logger is bound here; the other loggers' lines stay empty until
  // FillRfGraphLines is called for them.
  FillRfGraphLines(radioSet, selectedRfLogger);
}

void GraphLines::FillRfGraphLines(const MeasurementSet& radioSet, int logger) {
  // A logger without data, or one beyond the built arrays, is left as it is.
  if (!radioSet.hasData(logger) || logger >= static_cast<int>(RfTimeLines.size())) return;
  fillLines(radioSet, logger, RfTimeLines[static_cast<size_t>(logger)], RfSensorLines[static_cast<size_t>(logger)]);
}

void GraphLines::BuildUsbGraphLines(const MeasurementSet& usbSet, bool haveLogger, int usbSensorCount,
                                    const std::function<void()>& fillTable) {
  DetachUsbGraphLines();
  UsbTimeLines.clear();
  UsbSensorLines.clear();
  if (!haveLogger) return;
  createLines(UsbTimeLines, GraphLineKind::Time, static_cast<size_t>(std::max(0, usbSensorCount)));
  const int measurements = usbSet.measurementCount(0, 0);
  // With no measurements the time lines exist but stay unbound, and fillTable is not called.
  if (measurements <= 0) return;
  createLines(UsbSensorLines, GraphLineKind::Sensor, static_cast<size_t>(measurements));
  // fillTable runs before the lines are bound.
  if (fillTable) fillTable();
  FillUsbGraphLines(usbSet);
}

void GraphLines::FillUsbGraphLines(const MeasurementSet& usbSet) {
  if (!usbSet.hasData(0)) return;
  fillLines(usbSet, 0, UsbTimeLines, UsbSensorLines);
}

void GraphLines::fillLines(const MeasurementSet& set, int logger, GraphLineArray& timeLines,
                           GraphLineArray& sensorLines) {
  const auto L = static_cast<size_t>(logger);
  // Lines are addressed by position within a string, so every string shares them: as many
  // lines as the largest string has sensors and measurements. Each line reads its points
  // from the set when a chart needs them; nothing is copied here.
  size_t sensors = 0, measurements = 0;
  for (size_t k = 0; k < set.TkSn[L].size(); ++k) {
    sensors = std::max(sensors, set.Distance[L][k].size());
    measurements = std::max(measurements, set.MeasTime[L][k].size());
  }
  // The loop runs up to the larger of the set's size and the array's size, so lines left from a
  // larger set are emptied instead of keeping stale bindings.
  for (size_t s = 0; s < std::max(sensors, timeLines.size()); ++s) {
    GraphLine& line = lineAt(timeLines, GraphLineKind::Time, s);
    if (s < sensors) {
      // A refill (another presentation or logger chosen) leaves the user's view alone; only
      // a line on the chart that had no points, emptied by "Очистить график", brings its
      // first point into view.
      const bool hadPoints = line.count() > 0;
      line.bind(set, logger, static_cast<int>(s));
      if (line.chart() && !hadPoints && line.count() > 0) {
        const auto [time, value] = line.firstAdded();
        bringFirstPointIntoView(line, time, value);
      }
    } else {
      // clearPoints pins a bound line's current title and drops its binding; the line stays in the
      // array.
      line.clearPoints();
    }
  }
  for (size_t m = 0; m < std::max(measurements, sensorLines.size()); ++m) {
    GraphLine& line = lineAt(sensorLines, GraphLineKind::Sensor, m);
    if (m < measurements)
      line.bind(set, logger, static_cast<int>(m));
    else
      line.clearPoints();
  }
  // Sensor lines carry no closing gap point: each is a line of its own on the chart, and an
  // undrawn point at (count, 0) would only stretch every fit to 0.
}

void GraphLines::AddTimePoint(GraphLine& line, double value, double time) {
  // The first-point test is made before the point is added.
  const bool first = line.count() == 0;
  line.addPoint(time, value);
  if (first) bringFirstPointIntoView(line, time, value);
}

void GraphLines::bringFirstPointIntoView(GraphLine& line, double time, double value) {
  GraphContent* chart = line.chart();
  if (!chart) return;
  // The view is fitted first; each axis is moved only if the point sits on or outside its range.
  chart->ViewAll();
  GraphScales& s = chart->scales;
  // For an X range of 100..110 and a time of 120, the span is 10, so the range becomes 119..129,
  // with the point a tenth in from the left.
  if (time <= s.x.min || time >= s.x.max) {
    const double span = s.x.span();
    s.x.min = time - span / 10;
    s.x.max = s.x.min + span;
  }
  if (value <= s.y.min || value >= s.y.max) {
    const double span = s.y.span();
    // The value is centred: a value of 30 with a span of 20 gives 20..40.
    s.y = {value - span / 2, value + span / 2};
  }
  // The scales were changed directly, so the chart is told to redraw.
  chart->lineChanged();
}

void GraphLines::AddSensorPoint(GraphLine& line, int labelNumber, double value) {
  // A sensor point is drawn at x = value and y = label number.
  line.addPoint(value, static_cast<double>(labelNumber));
}

namespace {

// Takes the given pages' lines off their charts, one batch per chart: one at a time, each
// departure would search the chart's whole list.
void detachPages(const std::vector<const GraphLineArray*>& pages) {
  // A std::map over charts keeps the batches per chart, and the set lets detach look each line up.
  std::map<GraphContent*, std::unordered_set<const GraphLine*>> byChart;
  for (const GraphLineArray* lines : pages)
    for (const auto& line : *lines)
      if (line->chart()) byChart[line->chart()].insert(line.get());
  for (auto& [chart, lines] : byChart) chart->detach(lines);
}

}  // namespace

void GraphLines::DetachRfGraphLines() {
  std::vector<const GraphLineArray*> pages;
  // The radio arrays are vectors of per-logger arrays, so each logger's time and sensor arrays
  // become pages of their own.
  for (const auto* page : {&RfTimeLines, &RfSensorLines})
    for (const auto& lines : *page) pages.push_back(&lines);
  detachPages(pages);
}

void GraphLines::DetachUsbGraphLines() { detachPages({&UsbTimeLines, &UsbSensorLines}); }

bool GraphLines::ShowRfGraph(const MeasurementSet& radioSet, const RfLoggerArray& loggers, int selectedRfLogger,
                             GraphPresentation presentation) {
  // The USB lines leave the chart even when the radio logger has no data and the call returns
  // false.
  DetachUsbGraphLines();
  if (!radioSet.hasData(selectedRfLogger)) return false;
  // show turns the busy cursor off only when nothing is attached.
  if (window_) window_->setBusyCursor(true);
  DetachRfGraphLines();
  const auto i = static_cast<size_t>(selectedRfLogger);
  auto& arrays = presentation == GraphPresentation::ByTime ? RfTimeLines : RfSensorLines;
  // A logger beyond the built arrays gives no lines, so nothing is attached and the result is
  // false.
  GraphLineArray* lines = i < arrays.size() ? &arrays[i] : nullptr;
  const QString id = i < loggers.size() ? loggers[i].LoggerId : QString();
  if (window_)
    window_->setDepthSource(radioSet, selectedRfLogger, id, i < loggers.size() ? loggers[i].Comment : QString());
  return show(lines, id, presentation, sensorsInMetres(radioSet, selectedRfLogger), true);
}

bool GraphLines::ShowUsbGraph(const MeasurementSet& usbSet, const QString& usbLoggerId,
                              GraphPresentation presentation) {
  DetachRfGraphLines();
  if (!usbSet.hasData(0)) return false;
  DetachUsbGraphLines();
  auto* lines = presentation == GraphPresentation::ByTime ? &UsbTimeLines : &UsbSensorLines;
  if (window_) window_->setDepthSource(usbSet, 0, usbLoggerId);
  return show(lines, usbLoggerId, presentation, sensorsInMetres(usbSet, 0), false);
}

bool GraphLines::sensorsInMetres(const MeasurementSet& set, int logger) {
  if (logger < 0 || logger >= set.loggerCount()) return false;
  const auto& strings = set.Distance[static_cast<size_t>(logger)];
  return std::any_of(strings.begin(), strings.end(), [](const auto& d) { return SensorLabels::collide(d); });
}

bool GraphLines::show(GraphLineArray* lines, const QString& loggerId, GraphPresentation presentation,
                      bool sensorsInMetres, bool busyCursor) {
  // Without a window nothing is attached and nothing is shown.
  if (!window_) return false;
  GraphContent& chart = window_->content();
  std::vector<GraphLine*> withPoints;
  if (lines)
    for (auto& line : *lines)
      if (line->count() > 0) withPoints.push_back(line.get());
  const size_t attached = withPoints.size();
  chart.attach(withPoints);
  if (presentation == GraphPresentation::ByTime) {
    chart.caption = QStringLiteral("График для логгера ") + loggerId + QStringLiteral(" по времени");
    chart.setTimeGraph();
  } else {
    chart.caption = QStringLiteral("График для логгера ") + loggerId + QStringLiteral(" по № датчика");
    chart.setSensorGraph(sensorsInMetres);
  }
  window_->setRangeGroupVisible(true);
  // With no lines attached, the caption, axes and range group are still set, but the window is not
  // opened.
  if (attached == 0) {
    if (busyCursor) window_->setBusyCursor(false);
    return false;
  }
  // An open window is closed and shown again.
  if (window_->isShowing()) window_->closeWindow();
  window_->showWindow();
  return true;
}

void GraphLines::ShowPageGraph(GraphPage page, const MeasurementSet& radioSet, const RfLoggerArray& loggers,
                               int selectedRfLogger, GraphPresentation rfPresentation, const MeasurementSet& usbSet,
                               const QString& usbLoggerId, GraphPresentation usbPresentation) {
  switch (page) {
    case GraphPage::Usb:
      ShowUsbGraph(usbSet, usbLoggerId, usbPresentation);
      break;
    case GraphPage::Radio:
      ShowRfGraph(radioSet, loggers, selectedRfLogger, rfPresentation);
      break;
    // The settings page has no graph, so nothing is shown.
    case GraphPage::Settings:
      break;
  }
}
