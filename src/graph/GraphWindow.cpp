#include "graph/GraphWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <qcustomplot.h>

#include <algorithm>

#include "base/IniFile.h"
#include "base/UserPrompt.h"
#include "graph/ColorSwatch.h"
#include "graph/GraphChartSync.h"
#include "graph/GraphColours.h"
#include "graph/GraphPlotGestures.h"
#include "graph/GraphReadout.h"
#include "graph/LineListDelegate.h"
#include "graph/LineListModel.h"

TFormGraphic::TFormGraphic(UserPrompt& prompt, const Clock& clock, QWidget* parent)
    : QWidget(parent, Qt::Window), prompt_(prompt), content_(clock) {
  setObjectName(QStringLiteral("FormGraphic"));
  qRegisterMetaType<QCustomPlot*>();
  setWindowTitle(DefaultGraphCaption);
  resize(700, 583);
  buildUi();

  timerAutoZoom_.setInterval(1000);
  timerAutoDrag_.setInterval(1000);
  timerAutoZoom_.setObjectName(QStringLiteral("TimerAutoZoom"));
  timerAutoDrag_.setObjectName(QStringLiteral("TimerGraphAutoDrag"));
  // Each tick runs from the event loop, so queued input and repaints are already handled.
  connect(&timerAutoZoom_, &QTimer::timeout, this, [this] {
    if (autoZoom_->isChecked() && isVisible() && content_.caption != DefaultGraphCaption) ViewAll();
  });
  connect(&timerAutoDrag_, &QTimer::timeout, this, [this] {
    if (content_.trackLine(trackingLine_)) scalesChanged();
  });
  syncTimer_.setSingleShot(true);
  syncTimer_.setInterval(40);  // at most 25 redraws a second while points arrive
  connect(&syncTimer_, &QTimer::timeout, this, &TFormGraphic::syncGraphs);
  connect(&content_, &GraphContent::linesChanged, this, &TFormGraphic::onLinesChanged);
  connect(&content_, &GraphContent::changed, this, &TFormGraphic::onContentChanged);
}

TFormGraphic::~TFormGraphic() {
  content_.detachAll();
}

void TFormGraphic::buildUi() {
  chart_ = new QCustomPlot(this);
  chart_->setObjectName(QStringLiteral("Chart1"));
  chartSync_ = std::make_unique<GraphChartSync>(chart_, content_, limits_, [this](TColor c) { return toQColor(c); });
  gestures_ = new GraphPlotGestures(chart_, content_, limits_, this);
  connect(gestures_, &GraphPlotGestures::rangesChanged, this, &TFormGraphic::syncAxes);
  connect(gestures_, &GraphPlotGestures::limitsChanged, this, [this] {
    syncLimitControls();
    syncAxes();
  });
  connect(gestures_, &GraphPlotGestures::readoutChanged, this, &TFormGraphic::showReadout);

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

  auto* left = new QVBoxLayout;
  left->setContentsMargins(0, 0, 0, 0);
  left->setSpacing(0);
  left->addWidget(chart_, 1);
  left->addWidget(status);
  auto* main = new QHBoxLayout(this);
  main->setContentsMargins(0, 0, 0, 0);
  main->setSpacing(2);
  main->addLayout(left, 1);
  main->addWidget(buildPanel());
}

QWidget* TFormGraphic::buildPanel() {
  auto* panel = new QSplitter(Qt::Vertical, this);
  panel->setFixedWidth(155);
  panel->setChildrenCollapsible(false);

  lineList_ = new QListView(panel);
  lineList_->setObjectName(QStringLiteral("ScrollBox1"));
  lineModel_ = new LineListModel(content_, lineList_);
  connect(lineModel_, &LineListModel::lineToggled, this, &TFormGraphic::updateLineAllBox);
  auto* delegate = new LineListDelegate(lineList_);
  connect(delegate, &LineListDelegate::swatchReleased, this, [this](int row) {
    if (row >= content_.lineCount()) return;
    const QModelIndex index = lineModel_->index(row);
    if (const auto c = chooseColor(index.data(Qt::DecorationRole).value<QColor>()))
      lineModel_->setData(index, *c, Qt::DecorationRole);
  });
  lineList_->setItemDelegate(delegate);
  lineList_->setModel(lineModel_);
  lineList_->setUniformItemSizes(true);
  lineList_->setSelectionMode(QAbstractItemView::NoSelection);
  lineList_->setMinimumHeight(60);

  auto* controls = new QWidget(panel);
  auto* grid = new QGridLayout(controls);
  grid->setContentsMargins(2, 2, 2, 2);
  grid->setSpacing(2);
  auto check = [&](const char* name, const QString& text, const QString& hint) {
    auto* box = new QCheckBox(text, controls);
    box->setObjectName(QLatin1String(name));
    box->setToolTip(hint);
    return box;
  };
  auto button = [&](const char* name, const QString& text, const QString& hint) {
    auto* b = new QToolButton(controls);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setToolTip(hint);
    b->setAutoRaise(false);
    b->setFixedSize(28, 22);
    return b;
  };

  autoZoom_ = check("CBAutoZoom", QStringLiteral("АвтоЗум"), QStringLiteral("Показывать весь график"));
  lineAll_ = check("cbLineAll", QStringLiteral("Все линии"), QStringLiteral("Показать/скрыть все линии"));
  autoDragLine_ = new QSpinBox(controls);
  autoDragLine_->setObjectName(QStringLiteral("JvSpinEditAutoDrag"));
  autoDragLine_->setToolTip(QStringLiteral("Номер линии слежения"));
  autoDragLine_->setRange(1, 1);
  autoDrag_ = check("cbAutoDrag", QStringLiteral("Слежение"), QStringLiteral("Слежение за указанной кривой графика"));
  pointSize_ = new QSpinBox(controls);
  pointSize_->setObjectName(QStringLiteral("JvSpinEditGraphPSize"));
  pointSize_->setToolTip(QStringLiteral("Размер точки"));
  pointSize_->setRange(1, 15);
  pointSize_->setValue(2);
  points_ = check("CheckBoxPoints", QStringLiteral("Точки"), QStringLiteral("Отображать точки кривых графика "));
  backSwatch_ = new ColorSwatch(controls);
  backSwatch_->setObjectName(QStringLiteral("ShapeFon"));
  backSwatch_->setToolTip(QStringLiteral("Задать цвет фона графика"));
  gridSwatch_ = new ColorSwatch(controls);
  gridSwatch_->setObjectName(QStringLiteral("ShapeGrid"));
  gridSwatch_->setToolTip(QStringLiteral("Задать цвет масштабной сетки графика"));

  int row = 0;
  grid->addWidget(autoZoom_, row++, 0, 1, 4);
  grid->addWidget(lineAll_, row++, 0, 1, 4);
  grid->addWidget(autoDrag_, row, 0, 1, 3);
  grid->addWidget(autoDragLine_, row++, 3);
  grid->addWidget(points_, row, 0, 1, 3);
  grid->addWidget(pointSize_, row++, 3);
  grid->addWidget(backSwatch_, row, 0);
  grid->addWidget(new QLabel(QStringLiteral("Фон"), controls), row, 1);
  grid->addWidget(gridSwatch_, row, 2);
  grid->addWidget(new QLabel(QStringLiteral("Сетка"), controls), row++, 3);

  auto* tools = new QHBoxLayout;
  auto* colorDefault = button("BtnColorDefault", QStringLiteral("Цв"), QStringLiteral("Цвета линий по-умолчанию"));
  auto* print = button("BtnPrintGraph", QStringLiteral("Печ"), QStringLiteral("Печатать График"));
  auto* clear = button("BtnClearGraph", QStringLiteral("Оч"), QStringLiteral("Очистить график"));
  tools->addWidget(colorDefault);
  tools->addWidget(print);
  tools->addWidget(clear);
  grid->addLayout(tools, row++, 0, 1, 4);

  // Zoom cross and pan cross side by side.
  auto* crosses = new QGridLayout;
  crosses->setSpacing(1);
  zoomInY_ = button("btnZoomInY", QStringLiteral("Y+"), QStringLiteral("Увеличить масштаб по Y"));
  zoomOutX_ = button("btnZoomOutX", QStringLiteral("X−"), QStringLiteral("Уменьшить масштаб по X"));
  auto* showAll = button("btnShowAll", QStringLiteral("▣"), QStringLiteral("Показать всё"));
  zoomInX_ = button("btnZoomInX", QStringLiteral("X+"), QStringLiteral("Увеличить масштаб по X"));
  zoomOutY_ = button("btnZoomOutY", QStringLiteral("Y−"), QStringLiteral("Уменьшить масштаб по Y"));
  auto* up = button("UpButton", QStringLiteral("↑"), QStringLiteral("Сдвинуть вверх на 1/10"));
  auto* leftB = button("LeftButton", QStringLiteral("←"), QStringLiteral("Сдвинуть влево на 1/10"));
  auto* rightB = button("RightButton", QStringLiteral("→"), QStringLiteral("Сдвинуть вправо на 1/10"));
  auto* down = button("DownButton", QStringLiteral("↓"), QStringLiteral("Сдвинуть вниз на 1/10"));
  for (auto* b : {zoomInY_, zoomOutX_, showAll, zoomInX_, zoomOutY_, up, leftB, rightB, down}) b->setFixedSize(22, 20);
  crosses->addWidget(zoomInY_, 0, 1);
  crosses->addWidget(zoomOutX_, 1, 0);
  crosses->addWidget(showAll, 1, 1);
  crosses->addWidget(zoomInX_, 1, 2);
  crosses->addWidget(zoomOutY_, 2, 1);
  crosses->setColumnMinimumWidth(3, 6);
  crosses->addWidget(up, 3, 1);
  crosses->addWidget(leftB, 4, 0);
  crosses->addWidget(rightB, 4, 2);
  crosses->addWidget(down, 5, 1);
  grid->addLayout(crosses, row++, 0, 1, 4);

  limitGroup_ = new QGroupBox(QStringLiteral("Определить диапазон"), controls);
  limitGroup_->setObjectName(QStringLiteral("JvGroupBoxLimitLines"));
  limitGroup_->setToolTip(QStringLiteral(
      "Задать и показать на графике линии верхней и нижней границы визуально контролируемого диапазона значений по оси Y"));
  limitGroup_->setCheckable(true);
  limitGroup_->setChecked(false);
  auto* lg = new QGridLayout(limitGroup_);
  lg->setContentsMargins(3, 3, 3, 3);
  lg->setSpacing(2);
  maxSwatch_ = new ColorSwatch(limitGroup_);
  maxSwatch_->setObjectName(QStringLiteral("ShapeMaxLimitColor"));
  maxSwatch_->setToolTip(QStringLiteral("Задать цвет линии верхней границы"));
  minSwatch_ = new ColorSwatch(limitGroup_);
  minSwatch_->setObjectName(QStringLiteral("ShapeMinLimitColor"));
  minSwatch_->setToolTip(QStringLiteral("Задать цвет линии нижней границы"));
  maxButton_ = new QToolButton(limitGroup_);
  maxButton_->setObjectName(QStringLiteral("SpeedButtonMaxLimit"));
  maxButton_->setText(QStringLiteral("Max"));
  maxButton_->setToolTip(QStringLiteral("Задать верхнюю границу диапазона"));
  minButton_ = new QToolButton(limitGroup_);
  minButton_->setObjectName(QStringLiteral("SpeedButtonMinLimit"));
  minButton_->setText(QStringLiteral("Min"));
  minButton_->setToolTip(QStringLiteral("Задать нижнюю границу диапазона"));
  for (auto* b : {maxButton_, minButton_}) {
    b->setCheckable(true);
    b->setFixedSize(34, 20);
  }
  maxLabel_ = new QLabel(limitGroup_);
  maxLabel_->setObjectName(QStringLiteral("LabelMaxLimit"));
  minLabel_ = new QLabel(limitGroup_);
  minLabel_->setObjectName(QStringLiteral("LabelMinLimit"));
  maxEdit_ = new QDoubleSpinBox(limitGroup_);
  maxEdit_->setObjectName(QStringLiteral("JvSpinEditMaxLimit"));
  minEdit_ = new QDoubleSpinBox(limitGroup_);
  minEdit_->setObjectName(QStringLiteral("JvSpinEditMinLimit"));
  for (auto* l : {maxLabel_, minLabel_}) {
    l->setFixedHeight(13);
    l->installEventFilter(this);
  }
  for (auto* e : {maxEdit_, minEdit_}) {
    e->setButtonSymbols(QAbstractSpinBox::NoButtons);
    e->setRange(-1e9, 1e9);
    e->setDecimals(3);
    e->setVisible(false);
    e->installEventFilter(this);
  }
  lg->addWidget(maxSwatch_, 0, 0);
  lg->addWidget(maxButton_, 0, 1);
  lg->addWidget(maxLabel_, 0, 2);
  lg->addWidget(maxEdit_, 0, 2);
  lg->addWidget(minSwatch_, 1, 0);
  lg->addWidget(minButton_, 1, 1);
  lg->addWidget(minLabel_, 1, 2);
  lg->addWidget(minEdit_, 1, 2);
  lg->setColumnStretch(2, 1);
  grid->addWidget(limitGroup_, row++, 0, 1, 4);

  auto* help = new QLabel(QStringLiteral("Правая кнопка мыши -\nдвигать график.\nЛевая кнопка мыши -\n"
                                         "увеличить фрагмент/\nотменить увеличение."),
                          controls);
  help->setObjectName(QStringLiteral("JvHTLabel1"));
  help->setStyleSheet(QStringLiteral("color: grey"));
  grid->addWidget(help, row++, 0, 1, 4);
  grid->setRowStretch(row, 1);

  panel->addWidget(lineList_);
  panel->addWidget(controls);
  panel->setSizes({144, 400});

  // Controls.
  connect(autoZoom_, &QCheckBox::toggled, this, [this](bool on) {
    if (on) {
      timerAutoZoom_.start();
      ViewAll();
    } else {
      timerAutoZoom_.stop();
    }
  });
  connect(lineAll_, &QCheckBox::toggled, lineModel_, &LineListModel::setAllVisible);
  connect(autoDragLine_, &QSpinBox::valueChanged, this, [this](int v) { setTrackingLine(v); });
  connect(autoDrag_, &QCheckBox::toggled, this, [this](bool on) {
    content_.scales.TrackingCentred = false;
    if (on)
      timerAutoDrag_.start();
    else
      timerAutoDrag_.stop();
  });
  connect(points_, &QCheckBox::toggled, this, [this] { applyMarkers(); });
  connect(pointSize_, &QSpinBox::valueChanged, this, [this] { applyMarkers(); });
  connect(backSwatch_, &ColorSwatch::released, this, [this] {
    if (const auto c = chooseColor(backSwatch_->colour())) {
      backColor_ = toTColor(*c);
      backSwatch_->setColour(*c);
      chart_->setBackground(*c);
      chartSync_->replot();
    }
  });
  connect(gridSwatch_, &ColorSwatch::released, this, [this] {
    if (const auto c = chooseColor(gridSwatch_->colour())) {
      gridColor_ = toTColor(*c);
      gridSwatch_->setColour(*c);
      syncAxes();
    }
  });
  connect(colorDefault, &QToolButton::clicked, this, [this] {
    if (!prompt_.show(UserPrompt::Kind::Question, QStringLiteral("Tundrabase: график"),
                      QStringLiteral("Установить цвета линий графика по умолчанию?")))
      return;
    lineModel_->setDefaultColours();
  });
  connect(print, &QToolButton::clicked, this, [this] { emit printRequested(chart_); });
  connect(clear, &QToolButton::clicked, this, [this] {
    if (!prompt_.show(UserPrompt::Kind::Question, QStringLiteral("Внимание!"),
                      QStringLiteral("Убрать все накопленные данные с графика?")))
      return;
    for (TGraphLine* line : content_.lines()) line->clearPoints();
  });
  auto scaleOp = [this](void (GraphScales::*op)()) {
    return [this, op] {
      (content_.scales.*op)();
      scalesChanged();
    };
  };
  connect(zoomInX_, &QToolButton::clicked, this, scaleOp(&GraphScales::zoomInX));
  connect(zoomOutX_, &QToolButton::clicked, this, scaleOp(&GraphScales::zoomOutX));
  connect(zoomInY_, &QToolButton::clicked, this, scaleOp(&GraphScales::zoomInY));
  connect(zoomOutY_, &QToolButton::clicked, this, scaleOp(&GraphScales::zoomOutY));
  connect(up, &QToolButton::clicked, this, scaleOp(&GraphScales::panUp));
  connect(down, &QToolButton::clicked, this, scaleOp(&GraphScales::panDown));
  connect(leftB, &QToolButton::clicked, this, scaleOp(&GraphScales::panLeft));
  connect(rightB, &QToolButton::clicked, this, scaleOp(&GraphScales::panRight));
  connect(showAll, &QToolButton::clicked, this, [this] { ViewAll(); });

  connect(limitGroup_, &QGroupBox::toggled, this, [this](bool on) {
    limits_.enabled = on;
    syncAxes();
  });
  connect(maxButton_, &QToolButton::clicked, this, [this](bool pressed) {
    if (pressed)
      pressLimitButton(true);
    else
      releaseLimitButton(true);
  });
  connect(minButton_, &QToolButton::clicked, this, [this](bool pressed) {
    if (pressed)
      pressLimitButton(false);
    else
      releaseLimitButton(false);
  });
  connect(maxSwatch_, &ColorSwatch::released, this, [this] {
    if (const auto c = chooseColor(maxSwatch_->colour())) {
      limits_.RangeMaxColor = toTColor(*c);
      maxSwatch_->setColour(*c);
      syncAxes();
    }
  });
  connect(minSwatch_, &ColorSwatch::released, this, [this] {
    if (const auto c = chooseColor(minSwatch_->colour())) {
      limits_.RangeMinColor = toTColor(*c);
      minSwatch_->setColour(*c);
      syncAxes();
    }
  });
  return panel;
}

// ---- showing and closing ------------------------------------------------------------------

void TFormGraphic::closeWindow() { close(); }

void TFormGraphic::showWindow() {
  if (isVisible()) PrepareToShow();
  show();
  raise();
}

void TFormGraphic::setRangeGroupVisible(bool visible) { limitGroup_->setVisible(visible); }

void TFormGraphic::setBusyCursor(bool busy) {
  if (busy)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

void TFormGraphic::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (event->spontaneous()) return;  // restored from minimised: nothing to rebuild
  PrepareToShow();
  setBusyCursor(false);
}

void TFormGraphic::closeEvent(QCloseEvent* event) {
  saveSettings();
  timerAutoZoom_.stop();
  timerAutoDrag_.stop();
  event->accept();  // hidden, not destroyed
}

void TFormGraphic::wheelEvent(QWheelEvent* event) {
  event->accept();
  if (event->angleDelta().y() == 0) return;
  content_.scales.wheel(event->angleDelta().y() > 0);
  scalesChanged();
}

GraphSettings TFormGraphic::currentSettings() const {
  GraphSettings g;
  g.autoZoom = autoZoom_->isChecked();
  g.backColor = backColor_;
  g.gridColor = gridColor_;
  g.tracking = autoDrag_->isChecked();
  g.trackingLine = autoDragLine_->value();
  g.dots = points_->isChecked();
  g.dotSize = pointSize_->value();
  g.setRange = limitGroup_->isChecked();
  g.rangeMin = limits_.RangeMin;
  g.rangeMax = limits_.RangeMax;
  g.rangeMinColor = limits_.RangeMinColor;
  g.rangeMaxColor = limits_.RangeMaxColor;
  g.xAxisScaleIndex = content_.scales.XScaleIndex;
  g.yAxisMin = content_.scales.y.min;
  g.yAxisMax = content_.scales.y.max;
  g.windowHeight = height();
  g.windowWidth = width();
  g.windowXPos = x();
  g.windowYPos = y();
  return g;
}

void TFormGraphic::loadSettings() {
  IniFile ini;
  if (!settingsPath_.isEmpty()) ini.load(settingsPath_);  // a missing file reads as empty
  GraphSettings defaults;
  defaults.windowHeight = height();
  defaults.windowWidth = width();
  defaults.windowXPos = x();
  defaults.windowYPos = y();
  shown_ = GraphSettings::load(ini, defaults);
}

void TFormGraphic::saveSettings() {
  if (settingsPath_.isEmpty()) return;
  IniFile ini;
  ini.load(settingsPath_);  // keeps every other section of the file
  currentSettings().save(ini);
  // Reported like the main window's own settings write: the text with a full stop.
  if (!ini.save(settingsPath_)) prompt_.error(QStringLiteral("Unable to write to ") + settingsPath_ + QLatin1Char('.'));
}

QColor TFormGraphic::toQColor(TColor c) const { return settingsColour(c, palette()); }

void TFormGraphic::PrepareToShow() {
  // 1, 2: the line list follows the chart's lines; every line in its own colour, circles.
  syncGraphs();
  lineModel_->reset();
  autoDragLine_->blockSignals(true);
  autoDragLine_->setRange(1, std::max(1, content_.lineCount()));
  autoDragLine_->blockSignals(false);

  // 3: the range group starts unchecked with empty labels.
  limitGroup_->setChecked(false);
  limits_.enabled = false;
  limits_.editing = LimitLines::Edit::None;
  limits_.clearLabels();

  // 4: the saved settings.
  loadSettings();
  const GraphSettings& g = shown_;
  {
    const QSignalBlocker b1(autoZoom_), b2(autoDrag_), b3(points_), b4(pointSize_), b5(limitGroup_);
    autoZoom_->setChecked(g.autoZoom);
    autoDrag_->setChecked(g.tracking);
    points_->setChecked(g.dots);
    pointSize_->setValue(g.dotSize);
    limitGroup_->setChecked(g.setRange);
  }
  backColor_ = g.backColor;
  gridColor_ = g.gridColor;
  chart_->setBackground(toQColor(backColor_));
  trackingLine_ = g.trackingLine;
  limits_.enabled = g.setRange;
  limits_.RangeMin = g.rangeMin;
  limits_.RangeMax = g.rangeMax;
  limits_.RangeMinColor = g.rangeMinColor;
  limits_.RangeMaxColor = g.rangeMaxColor;
  content_.scales.XScaleIndex = std::clamp(g.xAxisScaleIndex, 0, XScaleLast);

  // 5: X (and a first Y) from the data.
  if (content_.lineCount() == 0 || content_.lines().front()->count() == 0)
    content_.scales.SetXAxisParameter(content_.now());
  else
    content_.scales.ViewAll(content_.visibleExtents(), content_.now());
  // 6: Y from the saved range.
  content_.scales.RestoreYAxis(g.yAxisMin, g.yAxisMax);
  content_.scales.TrackingCentred = false;

  // 7, 8: markers, "Все линии", the tracked line.
  updateLineAllBox();
  if (trackingLine_ > content_.lineCount() || trackingLine_ < 1) trackingLine_ = 1;
  {
    const QSignalBlocker b(autoDragLine_);
    autoDragLine_->setValue(trackingLine_);
  }
  applyMarkers();

  // 9, 10: swatches and limit labels.
  maxSwatch_->setColour(toQColor(limits_.RangeMaxColor));
  minSwatch_->setColour(toQColor(limits_.RangeMinColor));
  backSwatch_->setColour(toQColor(backColor_));
  gridSwatch_->setColour(toQColor(gridColor_));
  limits_.suffix = content_.unitSuffix();
  limits_.writeLabels();
  syncLimitControls();

  // 11: timers and geometry.
  if (autoDrag_->isChecked() && !content_.scales.TrackingCentred)
    timerAutoDrag_.start();
  else
    timerAutoDrag_.stop();
  if (autoZoom_->isChecked())
    timerAutoZoom_.start();
  else
    timerAutoZoom_.stop();
  if (g.windowWidth > 0 && g.windowHeight > 0) resize(g.windowWidth, g.windowHeight);
  move(g.windowXPos, g.windowYPos);

  setWindowTitle(content_.caption);
  syncAxes();
}

// ---- scales -------------------------------------------------------------------------------

void TFormGraphic::ViewAll() {
  content_.ViewAll();
  scalesChanged();
}

void TFormGraphic::SetXAxisParameter() {
  content_.scales.SetXAxisParameter(content_.now());
  scalesChanged();
}

void TFormGraphic::DefaultGraphicScale() {
  content_.scales.DefaultGraphicScale(content_.now());
  scalesChanged();
}

void TFormGraphic::ApplyXScale(bool fit) {
  content_.scales.ApplyXScale(fit);
  scalesChanged();
}

void TFormGraphic::ApplyYScale(bool fit) {
  content_.scales.ApplyYScale(fit);
  scalesChanged();
}

void TFormGraphic::AdjustXScaleIndex() {
  content_.scales.AdjustXScaleIndex();
  scalesChanged();
}

void TFormGraphic::AdjustYScaleIndex() {
  content_.scales.AdjustYScaleIndex();
  scalesChanged();
}

void TFormGraphic::scalesChanged() { syncAxes(); }

// ---- chart mapping ------------------------------------------------------------------------

QCPGraph* TFormGraphic::graphOf(int line) const { return chartSync_->graphOf(line); }

void TFormGraphic::onLinesChanged() {
  chartSync_->dropDetachedGraphs();
  lineModel_->reset();
  onContentChanged();
}

void TFormGraphic::onContentChanged() {
  if (!syncTimer_.isActive()) syncTimer_.start();
}

void TFormGraphic::syncGraphs() {
  syncTimer_.stop();
  chartSync_->syncGraphs();
  lineModel_->refresh();
  updateLineAllBox();
  applyMarkers();
  setWindowTitle(content_.caption);
  syncAxes();
}

void TFormGraphic::applyMarkers() {
  chartSync_->applyMarkers({points_->isChecked(), pointSize_->value(), trackingLine_});
}

void TFormGraphic::syncAxes() {
  chartSync_->syncAxes(gridColor_);
  const GraphScales& s = content_.scales;
  zoomInX_->setEnabled(s.zoomInXEnabled);
  zoomOutX_->setEnabled(s.zoomOutXEnabled);
  zoomInY_->setEnabled(s.zoomInYEnabled);
  zoomOutY_->setEnabled(s.zoomOutYEnabled);
}

void TFormGraphic::showReadout(const GraphReadout& readout) {
  statusFirst_->setText(readout.first);
  statusSecond_->setText(readout.second);
}

void TFormGraphic::updateLineAllBox() {
  const QSignalBlocker block(lineAll_);
  lineAll_->setChecked(lineModel_->allVisible());
}

void TFormGraphic::setTrackingLine(int line) {
  trackingLine_ = line;
  applyMarkers();
}

// ---- limits -------------------------------------------------------------------------------

void TFormGraphic::pressLimitButton(bool max) {
  if (max)
    maxEdit_->setValue(limits_.pressMax());
  else
    minEdit_->setValue(limits_.pressMin());
  syncLimitControls();
  (max ? maxEdit_ : minEdit_)->setFocus();
}

void TFormGraphic::releaseLimitButton(bool max) {
  if (max)
    limits_.releaseMax(maxEdit_->value());
  else
    limits_.releaseMin(minEdit_->value());
  syncLimitControls();
  syncAxes();
}

void TFormGraphic::syncLimitControls() {
  const bool maxDown = limits_.editing == LimitLines::Edit::Max;
  const bool minDown = limits_.editing == LimitLines::Edit::Min;
  maxButton_->setChecked(maxDown);
  minButton_->setChecked(minDown);
  maxEdit_->setVisible(maxDown);
  maxLabel_->setVisible(!maxDown);
  minEdit_->setVisible(minDown);
  minLabel_->setVisible(!minDown);
  maxLabel_->setText(limits_.maxLabel);
  minLabel_->setText(limits_.minLabel);
}

bool TFormGraphic::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease && (watched == maxLabel_ || watched == minLabel_)) {
    const bool max = watched == maxLabel_;
    if (max ? limits_.labelMaxClicked() : limits_.labelMinClicked()) {
      if (max)
        maxEdit_->setValue(limits_.RangeMax);
      else
        minEdit_->setValue(limits_.RangeMin);
      syncLimitControls();
    }
    return true;
  }
  if (event->type() == QEvent::KeyPress && (watched == maxEdit_ || watched == minEdit_)) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      auto* edit = static_cast<QDoubleSpinBox*>(watched);
      edit->interpretText();
      releaseLimitButton(watched == maxEdit_);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

std::optional<QColor> TFormGraphic::chooseColor(const QColor& initial) {
  if (chooseColor_) return chooseColor_(initial);
  const QColor c = QColorDialog::getColor(initial, this);
  if (!c.isValid()) return std::nullopt;
  return c;
}
