#include "graph/GraphWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaMethod>
#include <QScreen>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <qcustomplot.h>

#include <algorithm>

#include "base/FileChooserDialog.h"
#include "base/IniFile.h"
#include "base/MessageBoxPrompt.h"
#include "base/SettingsFileUpdate.h"
#include "base/UserPrompt.h"
#include "base/WindowPlacement.h"
#include "graph/DepthViews.h"
#include "graph/GraphChartSync.h"
#include "graph/GraphColours.h"
#include "graph/GraphControlPanel.h"
#include "graph/GraphLine.h"
#include "graph/GraphPictureExport.h"
#include "graph/GraphPlotGestures.h"
#include "graph/GraphReadout.h"
#include "graph/LineListModel.h"

GraphWindow::GraphWindow(UserPrompt& prompt, const Clock& clock, QWidget* parent)
    : GraphWindow(&prompt, clock, parent) {}

GraphWindow::GraphWindow(const Clock& clock, QWidget* parent) : GraphWindow(nullptr, clock, parent) {}

// Without a prompt the window's boxes stand over the window itself, not over the main
// window, which would come to the front with them and cover the graph.
GraphWindow::GraphWindow(UserPrompt* prompt, const Clock& clock, QWidget* parent)
    : QWidget(parent, Qt::Window),
      ownPrompt_(prompt ? nullptr : std::make_unique<MessageBoxPrompt>(this)),
      prompt_(prompt ? *prompt : *ownPrompt_),
      content_(clock) {
  setObjectName(QStringLiteral("FormGraphic"));
  qRegisterMetaType<QCustomPlot*>();
  setWindowTitle(DefaultGraphCaption);
  resize(700, 583);
  buildUi();
  connectPanel();

  timerAutoZoom_.setInterval(1000);
  timerAutoDrag_.setInterval(1000);
  timerAutoZoom_.setObjectName(QStringLiteral("TimerAutoZoom"));
  timerAutoDrag_.setObjectName(QStringLiteral("TimerGraphAutoDrag"));
  // Children by name, so tools and tests can watch them; as members they leave the
  // window's children before the window goes.
  timerAutoZoom_.setParent(this);
  timerAutoDrag_.setParent(this);
  // Each tick runs from the event loop, so queued input and repaints are already handled.
  // An idle window draws nothing: a tick redraws only when it moved an axis.
  connect(&timerAutoZoom_, &QTimer::timeout, this, [this] {
    if (!panel_->options().autoZoom || !isVisible() || content_.caption == DefaultGraphCaption) return;
    const GraphScales before = content_.scales;
    content_.scales.ViewAll(content_.visibleExtents(), content_.now());
    if (!(content_.scales == before)) syncAxes();
  });
  connect(&timerAutoDrag_, &QTimer::timeout, this, [this] {
    if (content_.trackLine(trackingLine_)) syncAxes();
  });
  syncTimer_.setParent(this);
  syncTimer_.setObjectName(QStringLiteral("TimerGraphSync"));
  syncTimer_.setSingleShot(true);
  syncTimer_.setInterval(40);  // at most 25 redraws a second while points arrive
  connect(&syncTimer_, &QTimer::timeout, this, &GraphWindow::syncGraphs);
  connect(&content_, &GraphContent::linesChanged, this, &GraphWindow::onLinesChanged);
  connect(&content_, &GraphContent::changed, this, &GraphWindow::onContentChanged);
}

GraphWindow::~GraphWindow() {
  content_.detachAll();
  // Connections to printRequested may still be dropped while the children go.
  panel_ = nullptr;
}

void GraphWindow::buildUi() {
  chart_ = new QCustomPlot(this);
  chart_->setObjectName(QStringLiteral("Chart1"));
  chartSync_ = std::make_unique<GraphChartSync>(chart_, content_, limits_, [this](BgrColor c) { return toQColor(c); });
  gestures_ = new GraphPlotGestures(chart_, content_, limits_, this);
  connect(gestures_, &GraphPlotGestures::rangesChanged, this, [this] {
    userMovedView();
    syncAxes();
  });
  connect(gestures_, &GraphPlotGestures::limitsChanged, this, [this] {
    panel_->showLimits();
    syncAxes();
  });
  connect(gestures_, &GraphPlotGestures::readoutChanged, this, &GraphWindow::showReadout);

  auto* status = new QStatusBar(this);
  status->setObjectName(QStringLiteral("StatusBarGraphic"));
  status->setSizeGripEnabled(false);
  statusFirst_ = new QLabel(status);
  statusFirst_->setObjectName(QStringLiteral("StatusPanel0"));
  statusFirst_->setFixedWidth(120);
  statusSecond_ = new QLabel(status);
  statusSecond_->setObjectName(QStringLiteral("StatusPanel1"));
  statusSecond_->setFixedWidth(200);
  status->addWidget(statusFirst_);
  status->addWidget(statusSecond_);

  panel_ = new GraphControlPanel(content_, limits_, this);
  panel_->setColourChooser([this](const QColor& initial) { return chooseColor(initial); });

  auto* left = new QVBoxLayout;
  left->setContentsMargins(0, 0, 0, 0);
  left->setSpacing(0);
  // The depth views share the chart's place; the line panel serves the graphs only.
  depthViews_ = new DepthViews(this);
  auto* views = new QStackedWidget(this);
  views->addWidget(chart_);
  views->addWidget(depthViews_);
  // A stack asks for the widest of its pages, shown or not: the depth views' controls would
  // otherwise make the time graph's window wider than a small screen.
  views->setMinimumSize(320, 240);
  // The splitter lifts its own maximum width whenever it recounts its children, so the
  // panel's width is held by a frame around it.
  auto* panelFrame = new QWidget(this);
  panelFrame->setFixedWidth(panel_->minimumWidth());
  // The panel's print and picture commands, which the depth views' charts need as much as the
  // graphs: they stand in the view bar while the panel is away.
  depthPrint_ = new QToolButton;
  depthPrint_->setObjectName(QStringLiteral("DepthPrintGraph"));
  depthPrint_->setText(QStringLiteral("Печать…"));
  depthPrint_->setToolTip(QStringLiteral("Печатать График"));
  depthPrint_->setEnabled(false);  // until something connects to printRequested
  depthSave_ = new QToolButton;
  depthSave_->setObjectName(QStringLiteral("DepthSaveGraph"));
  depthSave_->setText(QStringLiteral("Сохранить как…"));
  depthSave_->setToolTip(QStringLiteral("Сохранить график как…"));
  if (auto* bar = qobject_cast<QBoxLayout*>(depthViews_->viewBar()->layout())) {
    bar->addWidget(depthPrint_);
    bar->addWidget(depthSave_);
  }
  connect(depthPrint_, &QToolButton::clicked, panel_, &GraphControlPanel::printClicked);
  connect(depthSave_, &QToolButton::clicked, panel_, &GraphControlPanel::savePictureClicked);
  depthPrint_->hide();
  depthSave_->hide();
  connect(depthViews_, &DepthViews::depthViewChosen, this, [this, views, panelFrame](bool depth) {
    views->setCurrentIndex(depth ? 1 : 0);
    // The depth views take the panel's room too, and the graphs' read-out does not apply.
    panelFrame->setVisible(!depth);
    depthPrint_->setVisible(depth);
    depthSave_->setVisible(depth);
    if (depth) {
      statusFirst_->clear();
      statusSecond_->clear();
    }
  });
  left->addWidget(depthViews_->viewBar());
  left->addWidget(views, 1);
  left->addWidget(status);
  auto* main = new QHBoxLayout(this);
  main->setContentsMargins(0, 0, 0, 0);
  main->setSpacing(2);
  main->addLayout(left, 1);
  auto* panelLayout = new QVBoxLayout(panelFrame);
  panelLayout->setContentsMargins(0, 0, 0, 0);
  panelLayout->addWidget(panel_);
  main->addWidget(panelFrame);
}

void GraphWindow::connectPanel() {
  connect(panel_, &GraphControlPanel::autoZoomToggled, this, [this](bool on) {
    if (on) {
      timerAutoZoom_.start();
      ViewAll();
    } else {
      timerAutoZoom_.stop();
    }
  });
  connect(panel_, &GraphControlPanel::trackingLineChanged, this, &GraphWindow::setTrackingLine);
  connect(panel_, &GraphControlPanel::trackingToggled, this, [this](bool on) {
    content_.scales.TrackingCentred = false;
    if (on)
      timerAutoDrag_.start();
    else
      timerAutoDrag_.stop();
  });
  connect(panel_, &GraphControlPanel::markersChanged, this, &GraphWindow::applyMarkers);
  connect(panel_, &GraphControlPanel::backColourChosen, this, [this](const QColor& c) {
    backColor_ = toTColor(c);
    chart_->setBackground(c);
    chartSync_->replot();
  });
  connect(panel_, &GraphControlPanel::gridColourChosen, this, [this](const QColor& c) {
    gridColor_ = toTColor(c);
    syncAxes();
  });
  connect(panel_, &GraphControlPanel::defaultColoursClicked, this, [this] {
    if (prompt_.show(UserPrompt::Kind::Question, QStringLiteral("Tundrabase: график"),
                     QStringLiteral("Установить цвета линий графика по умолчанию?")))
      panel_->lineModel().setDefaultColours();
  });
  // A depth view shown takes the place of the chart in print and picture alike.
  const auto shownChart = [this] {
    QCustomPlot* depthChart = depthViews_->currentPlot();
    return depthChart ? depthChart : chart_;
  };
  connect(panel_, &GraphControlPanel::printClicked, this, [this, shownChart] { emit printRequested(shownChart()); });
  files_ = std::make_unique<FileChooserDialog>(this);
  setFileChooser(*files_);
  connect(panel_, &GraphControlPanel::savePictureClicked, this, [this, shownChart] {
    QCustomPlot* shown = shownChart();
    pictureExport_->saveAs(shown, toQColor(backColor_), pictureCaption(shown));
  });
  panel_->setPrintEnabled(false);  // until something connects to printRequested
  connect(panel_, &GraphControlPanel::clearClicked, this, [this] {
    if (!prompt_.show(UserPrompt::Kind::Question, QStringLiteral("Внимание!"),
                      QStringLiteral("Убрать все накопленные данные с графика?")))
      return;
    for (GraphLine* line : content_.lines()) line->clearPoints();
  });
  connect(panel_, &GraphControlPanel::scalesChanged, this, [this] {
    userMovedView();
    syncAxes();
  });
  connect(panel_, &GraphControlPanel::showAllClicked, this, [this] {
    gestures_->resetZoomUndo();
    ViewAll();
  });
  connect(panel_, &GraphControlPanel::limitLinesChanged, this, &GraphWindow::syncAxes);
}

// ---- showing and closing ------------------------------------------------------------------

void GraphWindow::closeWindow() { close(); }

void GraphWindow::showWindow() {
  if (isVisible()) PrepareToShow();
  show();
  raise();
}

void GraphWindow::setRangeGroupVisible(bool visible) { panel_->setRangeGroupVisible(visible); }

void GraphWindow::setDepthSource(const MeasurementSet& set, int logger, const QString& loggerId,
                                 const QString& comment) {
  depthViews_->setSource(set, logger, loggerId);
  loggerId_ = loggerId;
  loggerComment_ = comment;
  stringCount_ = 0;
  dataFrom_ = dataTo_ = 0;
  if (logger < 0 || logger >= set.loggerCount()) return;
  const auto& strings = set.MeasTime[static_cast<size_t>(logger)];
  stringCount_ = static_cast<int>(strings.size());
  bool any = false;
  for (const auto& times : strings)
    for (double t : times) {
      dataFrom_ = any ? std::min(dataFrom_, t) : t;
      dataTo_ = any ? std::max(dataTo_, t) : t;
      any = true;
    }
}

PictureCaption GraphWindow::pictureCaption(QCustomPlot* chart) const {
  PictureCaption caption;
  const QLocale locale;
  if (chart && chart != chart_) {
    // A depth view names its string and its period itself, and draws its own key.
    caption.title = PictureCaption::composeTitle(loggerId_, loggerComment_, depthViews_->caption(), QString());
    return caption;
  }
  QString period;
  if (content_.kind() == GraphKind::Time)
    period = PictureCaption::period(chart_->xAxis->range().lower, chart_->xAxis->range().upper, locale);
  else if (dataTo_ > 0)
    period = PictureCaption::period(dataFrom_, dataTo_, locale);
  caption.title =
      PictureCaption::composeTitle(loggerId_, loggerComment_, PictureCaption::strings(stringCount_), period);
  std::vector<PictureCaption::Entry> lines;
  for (const GraphLine* line : content_.lines())
    if (line->visible() && line->count() > 0) lines.push_back({line->title(), line->colour()});
  caption.setLegend(lines);
  return caption;
}

void GraphWindow::setBusyCursor(bool busy) {
  if (busy)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

// The print button is a dead control until printing takes the chart.
void GraphWindow::connectNotify(const QMetaMethod& signal) {
  if (panel_ && signal == QMetaMethod::fromSignal(&GraphWindow::printRequested)) {
    panel_->setPrintEnabled(true);
    depthPrint_->setEnabled(true);
  }
}

// A disconnection by hand; Qt does not report a receiver that goes away.
void GraphWindow::disconnectNotify(const QMetaMethod& signal) {
  if (panel_ && signal == QMetaMethod::fromSignal(&GraphWindow::printRequested)) {
    panel_->setPrintEnabled(false);  // until something connects to printRequested
    depthPrint_->setEnabled(false);
  }
}

void GraphWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (event->spontaneous()) return;  // restored from minimised: nothing to rebuild
  PrepareToShow();
  setBusyCursor(false);
  // The frame is known once the window is on screen: keep it within the screen too.
  QTimer::singleShot(0, this, &GraphWindow::placeOnScreen);
}

void GraphWindow::closeEvent(QCloseEvent* event) {
  saveSettings();
  timerAutoZoom_.stop();
  timerAutoDrag_.stop();
  event->accept();  // hidden, not destroyed
}

void GraphWindow::wheelEvent(QWheelEvent* event) {
  event->accept();
  if (event->angleDelta().y() == 0) return;
  content_.scales.wheel(event->angleDelta().y() > 0);
  userMovedView();
  syncAxes();
}

// AutoZoom refits and tracking recentres every second: left on, they would take the view
// back from the user within a second.
void GraphWindow::userMovedView() { panel_->stopFollowing(); }

void GraphWindow::placeOnScreen() {
  const QScreen* screen = QGuiApplication::screenAt(frameGeometry().center());
  if (!screen) screen = this->screen();
  if (!screen) return;
  const QRect available = screen->availableGeometry();
  // pos() is the frame's corner. The frame is known once the window is shown; before, allow
  // for a title bar.
  const QRect frame = frameGeometry(), inner = geometry();
  const QMargins margins = isVisible() && frame != inner
                               ? QMargins(inner.left() - frame.left(), inner.top() - frame.top(),
                                          frame.right() - inner.right(), frame.bottom() - inner.bottom())
                               : QMargins(0, 30, 0, 0);
  const QSize room = available.marginsRemoved(margins).size();
  const QSize inside = size().boundedTo(room).expandedTo(minimumSize());
  if (inside != size()) resize(inside);
  const QSize outside = inside.grownBy(margins);
  const int left =
      std::clamp(pos().x(), available.left(), std::max(available.left(), available.right() - outside.width() + 1));
  const int top =
      std::clamp(pos().y(), available.top(), std::max(available.top(), available.bottom() - outside.height() + 1));
  if (QPoint(left, top) != pos()) move(left, top);
}

// ---- settings -----------------------------------------------------------------------------

GraphSettings GraphWindow::currentSettings() const {
  const GraphControlPanel::Options o = panel_->options();
  GraphSettings g;
  g.autoZoom = o.autoZoom;
  g.backColor = backColor_;
  g.gridColor = gridColor_;
  g.tracking = o.tracking;
  g.trackingLine = panel_->trackingLine();
  g.dots = o.dots;
  g.dotSize = o.dotSize;
  g.setRange = o.range;
  g.rangeMin = limits_.RangeMin;
  g.rangeMax = limits_.RangeMax;
  g.rangeMinColor = limits_.RangeMinColor;
  g.rangeMaxColor = limits_.RangeMaxColor;
  g.xAxisScaleIndex = content_.scales.XScaleIndex;
  // Each kind of graph keeps its own left-axis range; the other kind's stays as read.
  g.yAxisMin = shown_.yAxisMin;
  g.yAxisMax = shown_.yAxisMax;
  g.timeYSaved = shown_.timeYSaved;
  g.sensorYAxisMin = shown_.sensorYAxisMin;
  g.sensorYAxisMax = shown_.sensorYAxisMax;
  g.sensorYSaved = shown_.sensorYSaved;
  if (shownKind_) {
    if (*shownKind_ == GraphKind::Sensor) {
      g.sensorYAxisMin = content_.scales.y.min;
      g.sensorYAxisMax = content_.scales.y.max;
      g.sensorYSaved = true;
    } else {
      g.yAxisMin = content_.scales.y.min;
      g.yAxisMax = content_.scales.y.max;
      g.timeYSaved = true;
    }
  }
  g.windowHeight = height();
  g.windowWidth = width();
  g.windowXPos = x();
  g.windowYPos = y();
  return g;
}

void GraphWindow::loadSettings() {
  IniFile ini;
  if (!settingsPath_.isEmpty()) ini.load(settingsPath_);  // a missing file reads as empty
  GraphSettings defaults;
  defaults.windowHeight = height();
  defaults.windowWidth = width();
  defaults.windowXPos = x();
  defaults.windowYPos = y();
  shown_ = GraphSettings::load(ini, defaults);
}

void GraphWindow::saveSettings() {
  if (settingsPath_.isEmpty()) return;
  // Every other section of the file is kept, and a file that could not be read is left alone.
  UpdateSettingsFile(
      settingsPath_, [this](IniFile& ini) { currentSettings().save(ini); }, prompt_);
}

QColor GraphWindow::toQColor(BgrColor c) const { return settingsColour(c, palette()); }

void GraphWindow::PrepareToShow() {
  // 1, 2: the line list follows the chart's lines; every line in its own colour, circles.
  syncGraphs();
  panel_->lineModel().reset();
  panel_->setLineCount(content_.lineCount());

  // 3: the range group starts unchecked with empty labels.
  panel_->setRangeChecked(false);
  limits_.enabled = false;
  limits_.editing = LimitLines::Edit::None;
  limits_.clearLabels();

  // 4: the saved settings.
  loadSettings();
  const GraphSettings& g = shown_;
  panel_->setOptions({g.autoZoom, g.tracking, g.dots, g.dotSize, g.setRange});
  backColor_ = g.backColor;
  gridColor_ = g.gridColor;
  chart_->setBackground(toQColor(backColor_));
  trackingLine_ = g.trackingLine;
  limits_.enabled = g.setRange;
  limits_.RangeMin = g.rangeMin;
  limits_.RangeMax = g.rangeMax;
  limits_.RangeMinColor = g.rangeMinColor;
  limits_.RangeMaxColor = g.rangeMaxColor;
  content_.scales.XScaleIndex = std::clamp(g.xAxisScaleIndex, 0, content_.scales.xLast());

  // 5: X (and a first Y) from the data.
  if (content_.lineCount() == 0 || content_.lines().front()->count() == 0)
    content_.scales.SetXAxisParameter(content_.now());
  else
    content_.scales.ViewAll(content_.visibleExtents(), content_.now());
  // 6: Y from the range saved for this kind of graph; a graph with none saved, or whose
  // data would lie outside it, keeps the fit of step 5.
  const bool sensorGraph = content_.kind() == GraphKind::Sensor;
  // The show of the next graph retitles the chart before it closes this one: the range is
  // saved for the kind shown now.
  if (content_.caption != DefaultGraphCaption) shownKind_ = content_.kind();
  if (sensorGraph ? g.sensorYSaved : g.timeYSaved)
    content_.scales.RestoreYAxisShowing(sensorGraph ? g.sensorYAxisMin : g.yAxisMin,
                                        sensorGraph ? g.sensorYAxisMax : g.yAxisMax, content_.visibleExtents());
  content_.scales.TrackingCentred = false;
  gestures_->resetZoomUndo();

  // 7, 8: markers, "Все линии", the tracked line.
  panel_->syncAllLinesBox();
  if (trackingLine_ > content_.lineCount() || trackingLine_ < 1) trackingLine_ = 1;
  panel_->setTrackingLine(trackingLine_);
  applyMarkers();

  // 9, 10: swatches and limit labels.
  panel_->setSwatchColours(
      {toQColor(backColor_), toQColor(gridColor_), toQColor(limits_.RangeMaxColor), toQColor(limits_.RangeMinColor)});
  limits_.suffix = content_.unitSuffix();
  limits_.writeLabels();
  panel_->showLimits();

  // 11: timers and geometry.
  if (g.tracking && !content_.scales.TrackingCentred)
    timerAutoDrag_.start();
  else
    timerAutoDrag_.stop();
  if (g.autoZoom)
    timerAutoZoom_.start();
  else
    timerAutoZoom_.stop();
  // Fitted to the screen before the first paint: a stored size of any integer must never reach
  // the backing store.
  const WindowPlacement fitted = FitToScreen({g.windowXPos, g.windowYPos, g.windowWidth, g.windowHeight}, size(),
                                             screen() ? screen()->availableGeometry() : QRect());
  resize(fitted.width, fitted.height);
  move(fitted.left, fitted.top);
  placeOnScreen();

  setWindowTitle(content_.caption);
  syncAxes();
}

// ---- scales -------------------------------------------------------------------------------

void GraphWindow::ViewAll() {
  content_.ViewAll();
  syncAxes();
}

void GraphWindow::SetXAxisParameter() {
  content_.scales.SetXAxisParameter(content_.now());
  syncAxes();
}

void GraphWindow::DefaultGraphicScale() {
  content_.scales.DefaultGraphicScale(content_.now());
  syncAxes();
}

void GraphWindow::ApplyXScale(bool fit) {
  content_.scales.ApplyXScale(fit);
  syncAxes();
}

void GraphWindow::ApplyYScale(bool fit) {
  content_.scales.ApplyYScale(fit);
  syncAxes();
}

void GraphWindow::AdjustXScaleIndex() {
  content_.scales.AdjustXScaleIndex();
  syncAxes();
}

void GraphWindow::AdjustYScaleIndex() {
  content_.scales.AdjustYScaleIndex();
  syncAxes();
}

// ---- chart --------------------------------------------------------------------------------

QCPGraph* GraphWindow::graphOf(int line) const { return chartSync_->graphOf(line); }

void GraphWindow::onLinesChanged() {
  chartSync_->dropDetachedGraphs();
  panel_->lineModel().reset();
  onContentChanged();
}

void GraphWindow::onContentChanged() {
  if (!syncTimer_.isActive()) syncTimer_.start();
}

void GraphWindow::syncGraphs() {
  syncTimer_.stop();
  chartSync_->syncGraphs();
  panel_->refreshLines();
  applyMarkers();
  setWindowTitle(content_.caption);
  syncAxes();
}

void GraphWindow::applyMarkers() {
  const GraphControlPanel::Options o = panel_->options();
  chartSync_->applyMarkers({o.dots, o.dotSize, trackingLine_});
}

void GraphWindow::syncAxes() {
  chartSync_->syncAxes(gridColor_);
  panel_->showScales(content_.scales);
}

void GraphWindow::showReadout(const GraphReadout& readout) {
  statusFirst_->setText(readout.first);
  statusSecond_->setText(readout.second);
}

void GraphWindow::setTrackingLine(int line) {
  trackingLine_ = line;
  applyMarkers();
}

std::optional<QColor> GraphWindow::chooseColor(const QColor& initial) {
  if (chooseColor_) return chooseColor_(initial);
  const QColor c = QColorDialog::getColor(initial, this);
  if (!c.isValid()) return std::nullopt;
  return c;
}

void GraphWindow::setFileChooser(FileChooser& files) {
  pictureExport_ = std::make_unique<GraphPictureExport>(prompt_, files, this);
}
