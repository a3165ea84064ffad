#include "graph/DepthMapView.h"

#include <algorithm>

#include "graph/DepthString.h"
#include "graph/DepthTimeGrid.h"
#include "graph/GraphContent.h"

namespace {

// Day counts start on 30.12.1899; the chart's date axis counts seconds from 1.1.1970.
constexpr double kUnixEpochDays = 25569;
double toAxisSeconds(double days) { return (days - kUnixEpochDays) * 86400.0; }
double toDays(double axisSeconds) { return axisSeconds / 86400.0 + kUnixEpochDays; }

QCPColorGradient divergingGradient() {
  QCPColorGradient g;
  g.clearColorStops();
  g.setColorStopAt(0.0, QColor(5, 48, 97));
  g.setColorStopAt(0.25, QColor(67, 147, 195));
  g.setColorStopAt(0.45, QColor(209, 229, 240));
  g.setColorStopAt(0.5, QColor(247, 247, 247));
  g.setColorStopAt(0.55, QColor(253, 219, 199));
  g.setColorStopAt(0.75, QColor(214, 96, 77));
  g.setColorStopAt(1.0, QColor(103, 0, 31));
  g.setNanHandling(QCPColorGradient::nhTransparent);
  return g;
}

}  // namespace

/// The 0 °C isotherm over the colour map, drawn as the stretches the grid found.
class IsothermLayer : public QCPLayerable {
 public:
  explicit IsothermLayer(QCustomPlot* plot) : QCPLayerable(plot) {}
  void setSegments(std::vector<DepthTimeGrid::Segment> segments) { segments_ = std::move(segments); }

 protected:
  void applyDefaultAntialiasingHint(QCPPainter* painter) const override { painter->setAntialiasing(false); }
  QRect clipRect() const override { return mParentPlot->axisRect()->rect(); }
  void draw(QCPPainter* painter) override {
    QCPAxis* x = mParentPlot->xAxis;
    QCPAxis* y = mParentPlot->yAxis;
    QVector<QLineF> lines;
    lines.reserve(static_cast<qsizetype>(segments_.size()));
    for (const auto& s : segments_)
      lines.push_back(QLineF(x->coordToPixel(toAxisSeconds(s.t0)), y->coordToPixel(s.z0),
                             x->coordToPixel(toAxisSeconds(s.t1)), y->coordToPixel(s.z1)));
    painter->setPen(QPen(Qt::black, 2));
    painter->drawLines(lines);
  }

 private:
  std::vector<DepthTimeGrid::Segment> segments_;
};

DepthMapView::DepthMapView(QWidget* parent) : QCustomPlot(parent) {
  setObjectName(QStringLiteral("DepthTimeChart"));
  yAxis->setRangeReversed(true);
  yAxis->setLabel(DepthAxisTitle);
  xAxis->setLabel(TimeAxisTitle);
  auto ticker = QSharedPointer<QCPAxisTickerDateTime>::create();
  ticker->setDateTimeFormat(QStringLiteral("dd.MM.yy"));
  ticker->setDateTimeSpec(Qt::UTC);  // day counts carry no time zone
  xAxis->setTicker(ticker);
  setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
  axisRect()->setRangeDrag(Qt::Horizontal);
  axisRect()->setRangeZoom(Qt::Horizontal);
  map_ = new QCPColorMap(xAxis, yAxis);
  map_->setInterpolate(false);  // one cell per pixel already
  scale_ = new QCPColorScale(this);
  plotLayout()->addElement(0, 1, scale_);
  scale_->setType(QCPAxis::atRight);
  scale_->axis()->setLabel(TemperatureAxisTitle);
  map_->setColorScale(scale_);
  // After joining the scale, which hands the map its own gradient.
  map_->setGradient(divergingGradient());
  auto* margins = new QCPMarginGroup(this);
  axisRect()->setMarginGroup(QCP::msBottom | QCP::msTop, margins);
  scale_->setMarginGroup(QCP::msBottom | QCP::msTop, margins);
  isotherm_ = new IsothermLayer(this);
  connect(xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this, [this] { timer_.start(); });
  timer_.setSingleShot(true);
  timer_.setInterval(30);
  connect(&timer_, &QTimer::timeout, this, [this] {
    if (shown_) rebuild();
  });
}

DepthMapView::~DepthMapView() = default;

void DepthMapView::setString(const DepthString* string) {
  string_ = string;
  if (!string_) return;
  const DepthString& s = *string_;
  {
    const QSignalBlocker block(xAxis);
    xAxis->setRange(toAxisSeconds(s.time(0)), toAxisSeconds(s.time(s.measurementCount() - 1)));
  }
  yAxis->setRange(s.depth(0), s.depth(s.sensorCount() - 1));
  timer_.start();
}

void DepthMapView::setValueReach(double reach) { map_->setDataRange(QCPRange(-reach, reach)); }

void DepthMapView::setShown(bool shown) {
  shown_ = shown;
  if (shown_) timer_.start();
}

void DepthMapView::rebuild() {
  timer_.stop();
  if (!string_) return;
  const QRect area = axisRect()->rect();
  const int width = std::max(area.width(), 1);
  const int height = std::max(area.height(), 1);
  const QCPRange x = xAxis->range();
  const QCPRange y = yAxis->range();
  const DepthTimeGrid grid =
      DepthTimeGrid::build(*string_, toDays(x.lower), toDays(x.upper), y.lower, y.upper, width, height);
  QCPColorMapData* cells = map_->data();
  cells->setSize(width, height);
  cells->setRange(QCPRange(toAxisSeconds(grid.timeAt(0)), toAxisSeconds(grid.timeAt(width - 1))),
                  QCPRange(grid.depthAt(0), grid.depthAt(height - 1)));
  for (int r = 0; r < height; ++r)
    for (int c = 0; c < width; ++c) cells->setCell(c, r, grid.at(c, r));
  isotherm_->setSegments(grid.isotherm(0));
  // As many date labels as fit side by side: a narrow map would run them into each other.
  // The ticker rounds its step to whole days or months, at worst to two thirds of the step
  // asked for; the half label of room more keeps them apart after that.
  const int labelWidth = QFontMetrics(xAxis->tickLabelFont()).horizontalAdvance(QStringLiteral("00.00.00"));
  xAxis->ticker()->setTickCount(std::max(1, width * 2 / (labelWidth * 3 + 36)));
  replot(QCustomPlot::rpQueuedReplot);
}

void DepthMapView::resizeEvent(QResizeEvent* event) {
  QCustomPlot::resizeEvent(event);
  if (string_ && shown_) timer_.start();
}
