/*
 * Hosts the depth views of one logger: a bar for choosing the view and the string, stacked pages
 * (a profile with a time slider and pinned copies, min/mean/max envelopes over chosen dates, the
 * depth × time map, indicators, and a problem label), and a side panel of active-layer seasons and
 * the zero-amplitude depth. setSource copies the logger into set_, where it becomes logger 0, and
 * lists its usable strings. The costly DepthString is loaded lazily: stale_ marks a string that is
 * chosen but not yet loaded, and takeStaleString loads it once a depth view or a public call needs
 * it. chooseString loads the string and refreshAll fills every page from it. View 0 means the
 * graphs shown outside this widget; view i shows page i − 1.
 */
#include "graph/DepthViews.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QVBoxLayout>
#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>

#include "base/DateTimeValue.h"
#include "data/DayCount.h"
#include "graph/AxisFit.h"
#include "graph/DepthMapView.h"
#include "graph/DepthStatistics.h"
#include "graph/DepthString.h"
#include "graph/DepthSummary.h"
#include "graph/GraphContent.h"
#include "graph/IndicatorsView.h"
#include "graph/LegendCorner.h"
#include "graph/PermafrostIndicators.h"

namespace {

// The calendar date of a day count.
QDate dateOf(double days) { return DayCount::split(days).date; }
double dayOf(const QDate& d, bool endOfDay) {
  // With endOfDay the time is 23:59:59, so a date range taken from the edits includes the whole of
  // its last day.
  return *DateTimeValue::encode(d.year(), d.month(), d.day(), endOfDay ? 23 : 0, endOfDay ? 59 : 0, endOfDay ? 59 : 0);
}
QString timeText(double days) { return DateTimeValue::toQDateTime(days).toString(QStringLiteral("dd.MM.yyyy hh:mm")); }

void prepareDepthPlot(QCustomPlot* plot) {
  plot->setNoAntialiasingOnDrag(true);
  // The depth axis is reversed, so depth grows downward.
  plot->yAxis->setRangeReversed(true);
  plot->yAxis->setLabel(DepthAxisTitle);
  plot->xAxis->setLabel(TemperatureAxisTitle);
  // The 0 °C line of every profile chart.
  auto* zero = new QCPItemStraightLine(plot);
  zero->point1->setCoords(0, 0);
  zero->point2->setCoords(0, 1);
  zero->setPen(QPen(QColor(90, 90, 90), 1, Qt::DashLine));
}

// A profile line: depth along the vertical key axis, temperature across.
QCPGraph* addProfileGraph(QCustomPlot* plot, const QColor& colour, bool points) {
  // Depth is the key, so the line joins the sensors in depth order rather than in temperature
  // order.
  QCPGraph* g = plot->addGraph(plot->yAxis, plot->xAxis);
  g->setPen(QPen(colour, 2));
  if (points) g->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, colour, colour, 6));
  return g;
}

void setProfile(QCPGraph* g, const std::vector<double>& depths, const std::vector<double>& values) {
  QVector<double> keys, vals;
  for (size_t i = 0; i < depths.size(); ++i) {
    keys.push_back(depths[i]);
    vals.push_back(values[i]);  // NaN leaves a gap where a sensor is missing
  }
  // Passing true for sorted relies on the depths being ascending.
  g->setData(keys, vals, true);
}

// Blue below 0 °C, white at 0 °C, red above: the scale is kept symmetric around 0.
}  // namespace

DepthViews::DepthViews(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("DepthViews"));
  buildUi();
}

DepthViews::~DepthViews() = default;

void DepthViews::buildUi() {
  bar_ = new QWidget;
  bar_->setObjectName(QStringLiteral("DepthViewBar"));
  auto* barLayout = new QHBoxLayout(bar_);
  barLayout->setContentsMargins(4, 2, 4, 2);
  barLayout->addWidget(new QLabel(QStringLiteral("Вид:")));
  viewChoice_ = new QComboBox;
  viewChoice_->setObjectName(QStringLiteral("DepthViewChoice"));
  viewChoice_->addItems({QStringLiteral("Графики"), QStringLiteral("Профиль по глубине"),
                         QStringLiteral("Огибающие: мин., сред., макс."), QStringLiteral("Глубина × время"),
                         QStringLiteral("Индикаторы")});
  barLayout->addWidget(viewChoice_);
  stringLabel_ = new QLabel(QStringLiteral("Термокоса:"));
  barLayout->addWidget(stringLabel_);
  stringChoice_ = new QComboBox;
  stringChoice_->setObjectName(QStringLiteral("DepthStringChoice"));
  barLayout->addWidget(stringChoice_);
  barLayout->addStretch(1);

  pages_ = new QStackedWidget;
  pages_->addWidget(buildProfilePage());
  pages_->addWidget(buildTrumpetPage());
  map_ = new DepthMapView;
  pages_->addWidget(map_);
  indicators_ = new IndicatorsView;
  pages_->addWidget(indicators_);
  problem_ = new QLabel;
  problem_->setAlignment(Qt::AlignCenter);
  problem_->setWordWrap(true);
  pages_->addWidget(problem_);

  seasons_ = new QTableWidget(0, 3);
  seasons_->setObjectName(QStringLiteral("ActiveLayerTable"));
  seasons_->setHorizontalHeaderLabels(
      {QStringLiteral("Сезон"), QStringLiteral("СТС, м"), QStringLiteral("Примечание")});
  seasons_->verticalHeader()->hide();
  seasons_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  seasons_->horizontalHeader()->setStretchLastSection(true);
  seasons_->setWordWrap(true);
  seasons_->setColumnWidth(0, 50);
  seasons_->setColumnWidth(1, 55);
  zeroAmplitude_ = new QLabel;
  zeroAmplitude_->setWordWrap(true);
  auto* side = new QVBoxLayout;
  side->addWidget(new QLabel(QStringLiteral("Мощность сезонно-талого слоя")));
  side->addWidget(seasons_, 1);
  side->addWidget(zeroAmplitude_);
  auto* sideBox = new QWidget;
  sideBox->setLayout(side);
  sideBox->setFixedWidth(230);

  auto* main = new QHBoxLayout(this);
  main->setContentsMargins(0, 0, 0, 0);
  main->addWidget(pages_, 1);
  main->addWidget(sideBox);

  // Index 0 is the graphs view. Entering a depth view loads a stale string first, and switches
  // page only when a usable string exists, so otherwise the problem page stays. The string choice
  // shows only when there is more than one string, and listeners learn whether a depth view is now
  // active.
  connect(viewChoice_, &QComboBox::currentIndexChanged, this, [this](int index) {
    const bool depth = index > 0;
    if (depth) takeStaleString();
    // The pages start at the profile, so view i is page i − 1.
    if (depth && string_ && string_->usable()) pages_->setCurrentIndex(index - 1);
    map_->setShown(depth && string_ && string_->usable() && view() == View::Map);
    stringLabel_->setVisible(depth && strings_.size() > 1);
    stringChoice_->setVisible(depth && strings_.size() > 1);
    emit depthViewChosen(depth);
  });
  connect(stringChoice_, &QComboBox::currentIndexChanged, this, &DepthViews::chooseString);
  connect(indicators_, &IndicatorsView::seasonStartChosen, this, &DepthViews::refreshIndicators);
  stringLabel_->hide();
  stringChoice_->hide();
  // Starts from an empty set, so the widget opens on the problem page with its depth views
  // disabled.
  setSource(MeasurementSet(), 0, QString());
}

QWidget* DepthViews::buildProfilePage() {
  auto* page = new QWidget;
  profilePlot_ = new QCustomPlot;
  profilePlot_->setObjectName(QStringLiteral("ProfileChart"));
  prepareDepthPlot(profilePlot_);
  profilePlot_->legend->setVisible(true);
  profilePlot_->axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignBottom | Qt::AlignRight);
  // Placed before each replot lays the chart out, from the points as the axes now map them.
  connect(profilePlot_, &QCustomPlot::beforeReplot, this, &DepthViews::placeProfileLegend);
  liveProfile_ = addProfileGraph(profilePlot_, Qt::black, true);
  slider_ = new QSlider(Qt::Horizontal);
  slider_->setObjectName(QStringLiteral("ProfileTimeSlider"));
  slider_->setToolTip(QStringLiteral("Время профиля: ближайший замер"));
  profileTime_ = new QLabel;
  profileTime_->setMinimumWidth(110);
  pinButton_ = new QPushButton(QStringLiteral("Оставить на графике"));
  pinButton_->setToolTip(QStringLiteral("Оставить этот профиль на графике для сравнения"));
  clearButton_ = new QPushButton(QStringLiteral("Убрать оставленные"));
  clearButton_->setEnabled(false);
  auto* row = new QHBoxLayout;
  row->addWidget(slider_, 1);
  row->addWidget(profileTime_);
  row->addWidget(pinButton_);
  row->addWidget(clearButton_);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(profilePlot_, 1);
  layout->addLayout(row);
  connect(slider_, &QSlider::valueChanged, this, &DepthViews::showProfileAt);
  connect(pinButton_, &QPushButton::clicked, this, &DepthViews::pinProfile);
  connect(clearButton_, &QPushButton::clicked, this, &DepthViews::clearPinned);
  return page;
}

QWidget* DepthViews::buildTrumpetPage() {
  auto* page = new QWidget;
  trumpetPlot_ = new QCustomPlot;
  trumpetPlot_->setObjectName(QStringLiteral("TrumpetChart"));
  prepareDepthPlot(trumpetPlot_);
  trumpetPlot_->legend->setVisible(true);
  trumpetPlot_->axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignBottom | Qt::AlignRight);
  minGraph_ = addProfileGraph(trumpetPlot_, QColor(33, 102, 172), true);
  minGraph_->setName(QStringLiteral("минимум"));
  maxGraph_ = addProfileGraph(trumpetPlot_, QColor(178, 24, 43), true);
  maxGraph_->setName(QStringLiteral("максимум"));
  maxGraph_->setBrush(QColor(150, 150, 150, 60));
  // The grey channel between the max and min graphs draws the envelope band.
  maxGraph_->setChannelFillGraph(minGraph_);
  meanGraph_ = addProfileGraph(trumpetPlot_, Qt::black, true);
  meanGraph_->setName(QStringLiteral("среднее"));
  fromEdit_ = new QDateEdit;
  toEdit_ = new QDateEdit;
  for (QDateEdit* e : {fromEdit_, toEdit_}) {
    e->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    e->setCalendarPopup(true);
    // Any date change redraws; code that sets both dates blocks these signals and refreshes once.
    connect(e, &QDateEdit::dateChanged, this, &DepthViews::refreshTrumpet);
  }
  trumpetCount_ = new QLabel;
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(QStringLiteral("Период с")));
  row->addWidget(fromEdit_);
  row->addWidget(new QLabel(QStringLiteral("по")));
  row->addWidget(toEdit_);
  row->addWidget(trumpetCount_, 1);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(trumpetPlot_, 1);
  layout->addLayout(row);
  return page;
}

void DepthViews::setSource(const MeasurementSet& set, int logger, const QString& loggerId) {
  // An out-of-range logger leaves set_ empty, which leads to the no-data problem below.
  set_.clear();
  if (logger >= 0 && logger < set.loggerCount()) {
    set_.TkSn.push_back(set.TkSn[logger]);
    set_.TkType.push_back(set.TkType[logger]);
    set_.Distance.push_back(set.Distance[logger]);
    set_.MeasTime.push_back(set.MeasTime[logger]);
    set_.BatteryVoltage.push_back(set.BatteryVoltage[logger]);
    set_.Temp.push_back(set.Temp[logger]);
  }
  loggerId_ = loggerId;
  strings_ = DepthString::usableStrings(set_, 0);
  // Blocked so that refilling the combo does not call chooseString for each item added.
  const QSignalBlocker block(stringChoice_);
  stringChoice_->clear();
  for (const int tk : strings_)
    stringChoice_->addItem(QStringLiteral("%1 (№ %2)").arg(tk + 1).arg(static_cast<uint16_t>(set_.TkSn[0][tk])));
  auto* model = qobject_cast<QStandardItemModel*>(viewChoice_->model());
  // A QComboBox's own model is a QStandardItemModel; items 1 and up (the depth views) are disabled
  // when no string is usable, while the graphs item stays enabled.
  for (int i = 1; i < viewChoice_->count(); ++i) model->item(i)->setEnabled(!strings_.empty());
  string_.reset();
  map_->setString(nullptr);
  stale_ = false;
  if (strings_.empty()) {
    // The first string's problem explains why none is usable; a logger without strings gets the
    // no-data text.
    const QString why = set_.loggerCount() > 0 && set_.tkCount(0) > 0 ? DepthString(set_, 0, 0).problem()
                                                                      : QStringLiteral("Нет данных.");
    showProblem(why);
    // Going back to the graphs fires the view handler, which hides the string choice.
    if (view() != View::Graphs) viewChoice_->setCurrentIndex(0);
    return;
  }
  // The figures of a long record take a moment: they wait until a depth view is chosen.
  stale_ = true;
  // A depth view already on screen loads the first string now; otherwise loading waits until a
  // depth view is chosen.
  if (view() != View::Graphs) chooseString(0);
}

void DepthViews::showProblem(const QString& text) {
  problem_->setText(text);
  pages_->setCurrentWidget(problem_);
  indicators_->clear();
  seasons_->setRowCount(0);
  zeroAmplitude_->clear();
}

// The View values follow the order of the items in the combo.
DepthViews::View DepthViews::view() const { return static_cast<View>(viewChoice_->currentIndex()); }

void DepthViews::setView(View view) { viewChoice_->setCurrentIndex(static_cast<int>(view)); }

QCustomPlot* DepthViews::currentPlot() const {
  // No plot while no usable string is loaded or the graphs view is chosen; problem() and caption()
  // rely on this.
  if (!string_ || !string_->usable()) return nullptr;
  switch (view()) {
    case View::Profile:
      return profilePlot_;
    case View::Trumpet:
      return trumpetPlot_;
    case View::Map:
      return map_;
    case View::Indicators:
      return indicators_->plot();
    case View::Graphs:
      break;
  }
  return nullptr;
}

void DepthViews::chooseString(int index) {
  // Out-of-range indices, including the −1 of an emptied combo, are ignored.
  if (index < 0 || index >= static_cast<int>(strings_.size())) return;
  stale_ = false;
  string_ = std::make_unique<DepthString>(set_, 0, strings_[static_cast<size_t>(index)]);
  // A string without measurements shows the problem page and is dropped, so later calls see no
  // string.
  if (string_->measurementCount() == 0) {
    showProblem(QStringLiteral("В термокосе нет замеров."));
    string_.reset();
    map_->setString(nullptr);
    return;
  }
  refreshAll();
}

void DepthViews::refreshAll() {
  const DepthString& s = *string_;
  const int m = s.measurementCount();
  const DepthStatistics whole = DepthStatistics::compute(s, s.time(0), s.time(m - 1));
  double lo = 0, hi = 0;
  bool any = false;
  for (const DepthStat& d : whole.depths) {
    // Sensors with no values are skipped; if every sensor is silent, lo and hi stay 0.
    if (d.count == 0) continue;
    lo = any ? std::min(lo, d.min) : d.min;
    hi = any ? std::max(hi, d.max) : d.max;
    any = true;
  }
  // The whole record fills the profile and the trumpet, on round ends.
  const std::optional<FittedAxis> depths = AxisFit::values(s.depth(0), s.depth(s.sensorCount() - 1), 0.1, LeastYTicks);
  const std::optional<FittedAxis> temperatures = AxisFit::values(lo, hi, 0.1, LeastXTicks);
  for (QCustomPlot* p : {profilePlot_, trumpetPlot_}) {
    if (depths) p->yAxis->setRange(depths->range.min, depths->range.max);
    if (temperatures) p->xAxis->setRange(temperatures->range.min, temperatures->range.max);
  }
  // Colours keep their meaning while zooming: the scale spans the whole record, centred on 0.
  const double reach = std::max({std::abs(lo), std::abs(hi), 0.5});
  map_->setValueReach(reach);

  // Profiles pinned from the previous string are removed.
  clearPinned();
  {
    // Blocked so that setValue draws nothing; showProfileAt then draws once, even when the slider
    // already stood at m − 1 and would emit nothing.
    const QSignalBlocker block(slider_);
    slider_->setRange(0, m - 1);
    slider_->setValue(m - 1);
  }
  showProfileAt(m - 1);

  // The envelopes open on the last twelve months, and both edits are limited to the dates of the
  // record.
  const DepthStatistics year = DepthStatistics::lastTwelveMonths(s);
  {
    const QSignalBlocker a(fromEdit_), b(toEdit_);
    for (QDateEdit* e : {fromEdit_, toEdit_}) e->setDateRange(dateOf(s.time(0)), dateOf(s.time(m - 1)));
    fromEdit_->setDate(dateOf(year.from));
    toEdit_->setDate(dateOf(year.to));
  }
  refreshTrumpet();
  refreshSeasons();
  refreshIndicators();
  map_->setString(string_.get());
  map_->setShown(view() == View::Map);
  // In the graphs view the profile page is made current, behind the graphs.
  const int page = static_cast<int>(view()) - 1;
  pages_->setCurrentIndex(page >= 0 ? page : 0);
}

void DepthViews::showProfileAt(int position) {
  // Positions outside the record, or calls with no string loaded, change nothing.
  if (!string_ || position < 0 || position >= string_->measurementCount()) return;
  setProfile(liveProfile_, string_->depths(), string_->profile(position));
  const QString when = timeText(string_->time(position));
  liveProfile_->setName(when);
  profileTime_->setText(when);
  // A queued replot merges the redraws of quick slider steps into one.
  profilePlot_->replot(QCustomPlot::rpQueuedReplot);
}

void DepthViews::placeProfileLegend() {
  // Collects the pixel position of each non-NaN point of every profile graph, live and pinned, so
  // that LegendCorner::pick can place the legend in a corner clear of the lines.
  std::vector<QPointF> points;
  for (int i = 0; i < profilePlot_->graphCount(); ++i) {
    const QCPGraph* g = profilePlot_->graph(i);
    for (auto it = g->data()->constBegin(); it != g->data()->constEnd(); ++it)
      if (!std::isnan(it->value)) points.push_back(g->coordsToPixels(it->key, it->value));
  }
  const QRectF area = profilePlot_->axisRect()->rect();
  const QSizeF box = profilePlot_->legend->minimumOuterSizeHint();
  static const std::map<LegendCorner::Corner, Qt::Alignment> kAlignment = {
      {LegendCorner::Corner::BottomRight, Qt::AlignBottom | Qt::AlignRight},
      {LegendCorner::Corner::TopRight, Qt::AlignTop | Qt::AlignRight},
      {LegendCorner::Corner::BottomLeft, Qt::AlignBottom | Qt::AlignLeft},
      {LegendCorner::Corner::TopLeft, Qt::AlignTop | Qt::AlignLeft}};
  profilePlot_->axisRect()->insetLayout()->setInsetAlignment(0, kAlignment.at(LegendCorner::pick(area, box, points)));
}

bool DepthViews::chooseStringNumber(int tk) {
  const auto it = std::find(strings_.begin(), strings_.end(), tk);
  if (it == strings_.end()) return false;
  const QSignalBlocker block(stringChoice_);
  stringChoice_->setCurrentIndex(static_cast<int>(it - strings_.begin()));
  // Marked stale so that the chosen string is loaded; it loads at once only when a depth view is
  // showing.
  stale_ = true;
  if (view() != View::Graphs) takeStaleString();
  return true;
}

void DepthViews::takeStaleString() {
  if (stale_) chooseString(stringChoice_->currentIndex());
}

bool DepthViews::showProfileNearest(double day) {
  takeStaleString();
  if (!string_) return false;
  const int position = string_->nearest(day);
  // A negative position means no measurement was found, and the slider is left alone.
  if (position < 0) return false;
  {
    const QSignalBlocker block(slider_);  // drawn once below, also when the slider stood there
    slider_->setValue(position);
  }
  showProfileAt(position);
  return true;
}

void DepthViews::setTrumpetPeriod(const QDate& from, const QDate& to) {
  takeStaleString();
  {
    const QSignalBlocker a(fromEdit_), b(toEdit_);
    fromEdit_->setDate(from);
    toEdit_->setDate(to);
  }
  refreshTrumpet();
}

// The problem text is reported only while no plot is showing.
QString DepthViews::problem() const { return currentPlot() ? QString() : problem_->text(); }

QString DepthViews::caption() const {
  if (!currentPlot()) return {};
  const QString string = QStringLiteral("термокоса %1").arg(stringChoice_->currentText());
  switch (view()) {
    case View::Profile:
      return string + QStringLiteral(", профиль на ") + profileTime_->text();
    case View::Trumpet:
      return string + QStringLiteral(", огибающие с %1 по %2, %3")
                          .arg(fromEdit_->text(), toEdit_->text(), trumpetCount_->text().trimmed());
    case View::Map:
      return string + QStringLiteral(", глубина × время с %1 по %2")
                          .arg(timeText(string_->time(0)), timeText(string_->time(string_->measurementCount() - 1)));
    case View::Indicators:
      return string + QStringLiteral(", ") + indicators_->caption();
    case View::Graphs:
      break;
  }
  return {};
}

void DepthViews::pinProfile() {
  if (!string_) return;
  // Colours that stay apart on white; the live profile is black.
  static const QColor kPinned[] = {QColor(228, 26, 28),  QColor(55, 126, 184), QColor(77, 175, 74),
                                   QColor(152, 78, 163), QColor(255, 127, 0),  QColor(166, 86, 40)};
  // Colours cycle, so the seventh pinned profile reuses the first colour.
  const QColor colour = kPinned[pinned_.size() % std::size(kPinned)];
  QCPGraph* g = addProfileGraph(profilePlot_, colour, true);
  // Pinned profiles get a 1 px pen against the live profile's 2 px, keeping the live one in front.
  g->setPen(QPen(colour, 1));
  g->data()->set(*liveProfile_->data());  // a copy: the live profile moves on
  g->setName(liveProfile_->name());
  pinned_.push_back(g);
  clearButton_->setEnabled(true);
  profilePlot_->replot(QCustomPlot::rpQueuedReplot);
}

void DepthViews::clearPinned() {
  // removeGraph also deletes each graph, so pinned_ must be cleared afterwards.
  for (QCPGraph* g : pinned_) profilePlot_->removeGraph(g);
  pinned_.clear();
  clearButton_->setEnabled(false);
  profilePlot_->replot(QCustomPlot::rpQueuedReplot);
}

void DepthViews::refreshTrumpet() {
  if (!string_) return;
  // From 00:00 of the first date to 23:59:59 of the last; equal dates cover that one day.
  const double from = dayOf(fromEdit_->date(), false);
  const double to = dayOf(toEdit_->date(), true);
  const DepthStatistics st = DepthStatistics::compute(*string_, from, to);
  QVector<double> z, lo, mean, hi;
  for (const DepthStat& d : st.depths) {
    if (d.count == 0) continue;  // a sensor silent in the period has no point
    z << d.depth;
    lo << d.min;
    mean << d.mean;
    hi << d.max;
  }
  minGraph_->setData(z, lo, true);
  meanGraph_->setData(z, mean, true);
  maxGraph_->setData(z, hi, true);
  // Three cases: no measurements in the period; measurements whose sensors gave no values; or the
  // measurement count.
  if (st.measurements == 0)
    trumpetCount_->setText(QStringLiteral("  в периоде нет замеров"));
  else if (z.isEmpty())
    trumpetCount_->setText(QStringLiteral("  замеров в периоде: %1, значений нет").arg(st.measurements));
  else
    trumpetCount_->setText(QStringLiteral("  замеров в периоде: %1").arg(st.measurements));
  trumpetPlot_->replot(QCustomPlot::rpQueuedReplot);
}

void DepthViews::refreshSeasons() {
  // Uses the whole record, so the table lists every season whatever the envelope period is.
  const DepthSummary summary = DepthSummary::of(*string_, loggerId_, std::nullopt, std::nullopt);
  seasons_->setRowCount(static_cast<int>(summary.seasons.size()));
  for (int r = 0; r < seasons_->rowCount(); ++r) {
    const ActiveLayerSeason& s = summary.seasons[static_cast<size_t>(r)];
    seasons_->setItem(r, 0, new QTableWidgetItem(QString::number(s.year)));
    seasons_->setItem(
        r, 1, new QTableWidgetItem(s.thickness ? DepthSummary::metres(*s.thickness, QLocale()) : QStringLiteral("—")));
    // A note longer than its cell wraps, and reads whole in its tooltip.
    auto* note = new QTableWidgetItem(s.note);
    note->setToolTip(s.note);
    seasons_->setItem(r, 2, note);
  }
  seasons_->resizeRowsToContents();
  const ZeroAmplitude& z = summary.zeroAmplitude;
  zeroAmplitude_->setText(QStringLiteral("Глубина нулевых годовых амплитуд: ") +
                          (z.depth ? DepthSummary::metres(*z.depth, QLocale()) + QStringLiteral(" м") : z.note));
}

void DepthViews::refreshIndicators() {
  // Uses the season start chosen in the indicators view, and runs again whenever that choice
  // changes.
  if (string_) indicators_->setIndicators(PermafrostIndicators::of(*string_, indicators_->seasonStart()));
}

QCustomPlot* DepthViews::mapPlot() const { return map_; }

QCPColorMap* DepthViews::colorMap() const { return map_->colorMap(); }

void DepthViews::rebuildMap() {
  // Rebuilt only while the map is the current view and a string is loaded.
  if (string_ && view() == View::Map) map_->rebuild();
}
