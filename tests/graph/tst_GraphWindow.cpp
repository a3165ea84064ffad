/*
 * A Qt Test suite that drives the graph window through its widgets. init() builds a one-logger
 * measurement set and GraphLines for it. Each test then shows the set by time or by sensor, clicks
 * buttons, sends mouse and wheel events or edits the ini file, and checks axes, timers, the line
 * list model and the stored settings. A scripted prompt and a manual clock stand in for message
 * boxes and the current time. Settings go to an ini file in a temporary directory that init()
 * deletes, so each test starts from defaults unless it writes keys before showing. cleanup()
 * destroys the lines before the window they were built on.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QListView>
#include <QLocale>
#include <QMessageBox>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <qcustomplot.h>

#include <cmath>
#include <functional>

#include "ManualClock.h"
#include "base/DateTimeValue.h"
#include "base/IniFile.h"
#include "base/UserPrompt.h"
#include "graph/DepthViews.h"
#include "graph/GraphControlPanel.h"
#include "graph/GraphWindow.h"

namespace {

// Records each message box as "caption | text" and returns the preset answer without showing
// anything.
class ScriptedPrompt : public UserPrompt {
 public:
  QStringList boxes;
  bool answer = true;
  bool show(Kind, const QString& caption, const QString& text) override {
    boxes << caption + " | " + text;
    return answer;
  }
};

// One hour in days, the unit of the time-axis keys: d0_ + 1 is the next midnight.
constexpr double kHour = 1.0 / 24.0;

}  // namespace

class TestGraphWindow : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;
  ScriptedPrompt prompt_;
  // A fixed clock, so nothing in the window depends on the real time.
  ManualClock clock_{QDateTime(QDate(2026, 3, 11), QTime(9, 0, 3))};
  MeasurementSet set_;
  RfLoggerArray loggers_;
  // Midnight of the day the sample measurements start.
  double d0_ = *DateTimeValue::encode(2026, 3, 10);
  std::unique_ptr<GraphWindow> window_;
  // The lines are built on the window, so cleanup() resets them first.
  std::unique_ptr<GraphLines> lines_;

  QString iniPath() const { return dir_.filePath("tundrabase.ini"); }
  template <class T>
  T* child(const char* name) {
    T* w = window_->findChild<T*>(QLatin1String(name));
    // qFatal stops the run at a misspelt widget name, instead of a null dereference somewhere
    // later.
    if (!w) qFatal("no child %s", name);
    return w;
  }
  QCustomPlot* plot() { return window_->chart(); }

 private slots:
  void init() {
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    // Deleting the ini file makes every test start without saved settings.
    QFile::remove(iniPath());
    // One radio logger: 3 sensors, 25 hourly measurements over a day rising from -5 to 3 °C.
    set_.reset(1);
    set_.TkSn[0].clear();
    set_.TkType[0].clear();
    set_.Distance[0].clear();
    set_.MeasTime[0].clear();
    set_.BatteryVoltage[0].clear();
    set_.Temp[0].clear();
    set_.addString(0, 7, 0, {100, 200, 300});
    for (int m = 0; m <= 24; ++m) {
      // t rises from -500 to 300 hundredths, -5 to 3 °C, in 24 steps. With the ±50 offsets below,
      // all values together span -5.5 to 3.5 °C.
      const int16_t t = static_cast<int16_t>(-500 + m * 800 / 24);
      // Measurement 5 of the third sensor is missing, so that sensor's graph has 24 points instead
      // of 25.
      const int16_t values[] = {t, static_cast<int16_t>(t + 50), m == 5 ? NoTempValue : static_cast<int16_t>(t - 50)};
      set_.appendMeasurement(0, 0, d0_ + m * kHour, 360, values);
    }
    RfLogger logger;
    logger.LoggerId = "D122SN00017";
    logger.SensorCount = 3;
    loggers_ = {logger};
    window_ = std::make_unique<GraphWindow>(prompt_, clock_);
    window_->setSettingsPath(iniPath());
    lines_ = std::make_unique<GraphLines>(window_.get());
    lines_->BuildRfGraphLines(set_, loggers_, 0);
  }

  void cleanup() {
    lines_.reset();
    window_.reset();
  }

  void timeGraphShowsLinesAxesAndCaption() {
    QVERIFY(lines_->ShowRfGraph(set_, loggers_, 0, GraphPresentation::ByTime));
    QVERIFY(window_->isVisible());
    QCOMPARE(window_->windowTitle(), QString("График для логгера D122SN00017 по времени"));
    QCOMPARE(plot()->graphCount(), 3);
    QCOMPARE(plot()->xAxis->label(), QString("Время"));
    QCOMPARE(plot()->yAxis->label(), QString::fromUtf8("Температура, °\xD0\xA1"));
    QCOMPARE(window_->graphOf(2)->data()->size(), 24);  // the missing value is not drawn
    // X fitted to the day, an hour beyond it each side, on the 6-hour grid; Y too, no range
    // being saved yet (-5.5 … 3.5 °C on round ends, the 1 °C grid).
    QCOMPARE(window_->content().scales.XScaleIndex, 11);
    QVERIFY(qAbs(plot()->xAxis->range().lower - (d0_ - kHour)) < 1e-9);
    QVERIFY(qAbs(plot()->xAxis->range().upper - (d0_ + 1 + kHour)) < 1e-9);
    QCOMPARE(plot()->yAxis->range().lower, -5.6);
    QCOMPARE(plot()->yAxis->range().upper, 3.6);
    auto* list = child<QListView>("ScrollBox1");
    QCOMPARE(list->model()->rowCount(), 3);
    QCOMPARE(list->model()->index(0, 0).data().toString(), QString("дат.№ 1 (1)"));
    // The tracking-line spin box is bounded by the number of lines, here 3.
    QCOMPARE(child<QSpinBox>("JvSpinEditAutoDrag")->maximum(), 3);
    QVERIFY(child<QGroupBox>("JvGroupBoxLimitLines")->isVisibleTo(window_.get()));
    QCOMPARE(window_->graphOf(0)->scatterStyle().shape(), QCPScatterStyle::ssSquare);  // tracked line 1
    // Other lines have circles, drawn once as a picture in the line colour.
    QCOMPARE(window_->graphOf(1)->scatterStyle().shape(), QCPScatterStyle::ssPixmap);
    const QImage dot = window_->graphOf(1)->scatterStyle().pixmap().toImage();
    QCOMPARE(dot.pixelColor(dot.width() / 2, dot.height() / 2), window_->graphOf(1)->pen().color());
    QCOMPARE(dot.pixelColor(0, 0).alpha(), 0);
    QVERIFY(!window_->graphOf(0)->antialiased());
    QVERIFY(window_->graphOf(0)->adaptiveSampling());
  }

  void sensorGraphCaptionAndAxes() {
    QVERIFY(lines_->ShowRfGraph(set_, loggers_, 0, GraphPresentation::BySensor));
    QCOMPARE(window_->windowTitle(), QString("График для логгера D122SN00017 по № датчика"));
    // By sensor, each of the 25 measurements becomes one line running across the three sensors.
    QCOMPARE(plot()->graphCount(), 25);
    QCOMPARE(plot()->xAxis->label(), QString::fromUtf8("Температура, °\xD0\xA1"));
    QCOMPARE(plot()->yAxis->label(), QString("Датчик, №"));
    QCOMPARE(window_->graphOf(5)->data()->size(), 2);
    QCOMPARE(window_->graphOf(0)->keyAxis(), plot()->yAxis);  // points ordered by sensor number

    // Sensor numbers are labelled at whole numbers, also on a grid finer than one sensor.
    QCOMPARE(window_->content().scales.yStep(), 0.2);  // sensors 1 … 3 fill the axis
    child<QToolButton>("btnZoomInY")->click();
    // The step stays at 0.2 after zooming in.
    QCOMPARE(window_->content().scales.yStep(), 0.2);
    plot()->replot();
    // After a replot every tick lands on a whole sensor number, even though the grid step is 0.2.
    const QVector<double> ticks = plot()->yAxis->tickVector();
    QVERIFY(ticks.size() >= 3);
    for (double t : ticks) QCOMPARE(t, std::round(t));
  }

  void manyLinesAreDrawnAsOneBundle() {
    // A sensor graph of 1500 measurements: more lines than the chart keeps graphs for.
    set_.clearFirstString(0);
    set_.Distance[0][0] = {100, 200, 300};
    set_.Temp[0][0].resize(3);
    for (int m = 0; m < 1500; ++m) {
      // Sensor 1 runs from 0 to 2.99 °C and sensor 2 from 0 to -1.99 °C, because the remainder of
      // a negative int is negative in C++. The third sensor is missing throughout.
      const int16_t values[] = {static_cast<int16_t>(m % 300), static_cast<int16_t>(-m % 200), NoTempValue};
      set_.appendMeasurement(0, 0, d0_ + m * kHour, 360, values);
    }
    lines_->BuildRfGraphLines(set_, loggers_, 0);
    QVERIFY(lines_->ShowRfGraph(set_, loggers_, 0, GraphPresentation::BySensor));
    QCOMPARE(window_->content().lineCount(), 1500);
    // At this count the lines are no longer separate graphs. One plottable draws all 1500, yet the
    // list still has a row for each line.
    QCOMPARE(plot()->graphCount(), 0);
    QCOMPARE(plot()->plottableCount(), 1);
    QCOMPARE(child<QListView>("ScrollBox1")->model()->rowCount(), 1500);
    child<QToolButton>("btnShowAll")->click();
    QVERIFY(plot()->xAxis->range().contains(2.99) && plot()->xAxis->range().contains(-1.99));
    // The sensor axis must show sensors 1 and 2, the only ones with values.
    QVERIFY(plot()->yAxis->range().contains(1) && plot()->yAxis->range().contains(2));

    // The lines are drawn in their colours, and hiding them all takes them away.
    window_->resize(700, 583);
    // Counts red pixels on a 2-pixel grid inside the axis rectangle, shrunk by 2 pixels to leave
    // out its frame.
    auto inked = [&] {
      plot()->replot(QCustomPlot::rpImmediateRefresh);
      const QImage image = plot()->toPixmap().toImage();
      const QRect r = plot()->axisRect()->rect().adjusted(2, 2, -2, -2);
      int count = 0;
      for (int y = r.top(); y < r.bottom(); y += 2)
        for (int x = r.left(); x < r.right(); x += 2)
          if (image.pixelColor(x, y) == QColor(Qt::red)) ++count;  // lines 1, 17, 33, …
      return count;
    };
    QVERIFY(inked() > 20);
    child<QCheckBox>("cbLineAll")->setChecked(false);
    QCOMPARE(inked(), 0);

    // Back to a few lines: one graph each again.
    QVERIFY(lines_->ShowRfGraph(set_, loggers_, 0, GraphPresentation::ByTime));
    // Back to separate graphs: graphs and plottables are equal in number again.
    QCOMPARE(plot()->graphCount(), 2);
    QCOMPARE(plot()->plottableCount(), 2);
  }

  void idleTimerTicksDrawNothing() {
    QVERIFY(lines_->ShowRfGraph(set_, loggers_, 0, GraphPresentation::ByTime));
    // AutoZoom and tracking are on by default; quicker ticks, same handlers.
    auto* zoom = window_->findChild<QTimer*>("TimerAutoZoom");
    auto* drag = window_->findChild<QTimer*>("TimerGraphAutoDrag");
    QVERIFY(zoom && zoom->isActive());
    QVERIFY(drag && drag->isActive());
    zoom->setInterval(5);
    drag->setInterval(5);
    QSignalSpy zoomTicks(zoom, &QTimer::timeout), dragTicks(drag, &QTimer::timeout);
    // The first ticks fit the axes and centre the tracked line; then nothing moves.
    QTRY_VERIFY(zoomTicks.count() >= 3 && dragTicks.count() >= 3);
    // The redraws those ticks asked for are done once no coalesced redraw is pending.
    auto* sync = window_->findChild<QTimer*>("TimerGraphSync");
    QVERIFY(sync);
    QTRY_VERIFY_WITH_TIMEOUT(!sync->isActive(), 5000);
    QCoreApplication::sendPostedEvents();  // a queued replot it asked for
    QCoreApplication::processEvents();
    // The spy is created only after every pending redraw is done, so it counts only redraws caused
    // by the later idle ticks.
    QSignalSpy replots(plot(), &QCustomPlot::afterReplot);
    const qsizetype z = zoomTicks.count(), d = dragTicks.count();
    // Five more ticks of each timer, with nothing moved, must not redraw at all.
    QTRY_VERIFY(zoomTicks.count() >= z + 5 && dragTicks.count() >= d + 5);
    QCOMPARE(replots.count(), 0);

    // A tick that does move an axis draws it.
    window_->content().scales.y = {100, 110};
    QTRY_VERIFY(replots.count() > 0);
    QVERIFY(plot()->yAxis->range().lower < 0);
  }

  void zoomButtonsFollowTheStepBounds() {
    lines_->ShowRfGraph(set_, loggers_, 0, GraphPresentation::ByTime);
    auto* zoomInX = child<QToolButton>("btnZoomInX");
    auto* zoomOutX = child<QToolButton>("btnZoomOutX");
    QVERIFY(zoomInX->isEnabled());
    // Click until the button disables, at most 30 times. The finest X step has index 24.
    for (int i = 0; i < 30 && zoomInX->isEnabled(); ++i) zoomInX->click();
    QCOMPARE(window_->content().scales.XScaleIndex, 24);
    QVERIFY(!zoomInX->isEnabled());
    QVERIFY(zoomOutX->isEnabled());
    // At the finest step the X span is 6 seconds: the range in days times 86400.
    QVERIFY(qAbs(plot()->xAxis->range().size() * 86400 - 6) < 1e-4);

    // The wheel acts through the handlers: X stays at its bound, Y zooms in one step.
    const int y = window_->content().scales.YScaleIndex;
    // An angle delta of (0, 120) is one notch of the wheel forward.
    QWheelEvent wheel(QPointF(100, 100), plot()->mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(plot(), &wheel);
    QCOMPARE(window_->content().scales.XScaleIndex, 24);
    QCOMPARE(window_->content().scales.YScaleIndex, y + 1);
    // A sideways tilt is no turn of the wheel: it zooms nothing.
    QWheelEvent sideways(QPointF(100, 100), plot()->mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(120, 0),
                         Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(plot(), &sideways);
    QCOMPARE(window_->content().scales.XScaleIndex, 24);
    QCOMPARE(window_->content().scales.YScaleIndex, y + 1);

    auto* zoomInY = child<QToolButton>("btnZoomInY");
    for (int i = 0; i < 40 && zoomInY->isEnabled(); ++i) zoomInY->click();
    // 30 is the finest Y step, where the zoom-in button disables.
    QCOMPARE(window_->content().scales.YScaleIndex, 30);
    QVERIFY(child<QToolButton>("btnZoomOutY")->isEnabled());

    const double top = plot()->yAxis->range().upper;
    child<QToolButton>("UpButton")->click();
    // At the finest step one pan click moves the axis by 0.000001 °C.
    QVERIFY(qAbs(plot()->yAxis->range().upper - (top - 0.000001)) < 1e-12);
    child<QToolButton>("btnShowAll")->click();  // -5.5 … 3.5 °C over the day
    // Show all returns to the fitted indices 11 and 15 from the test above.
    QCOMPARE(window_->content().scales.XScaleIndex, 11);
    QCOMPARE(window_->content().scales.YScaleIndex, 15);
    QCOMPARE(plot()->yAxis->range().lower, -5.6);
    QCOMPARE(plot()->yAxis->range().upper, 3.6);
  }

  void rectangleZoomAndItsUndo() {
    lines_->ShowRfGraph(set_, loggers_, 0, GraphPresentation::ByTime);
    window_->resize(700, 583);
    // Waiting lets the resize be laid out, so the axis rectangle has its final size before pixels
    // are taken from it.
    QTest::qWait(0);
    const QRect r = plot()->axisRect()->rect();
    const QCPRange before = plot()->xAxis->range();
    auto drag = [&](QPoint from, QPoint to) {
      QTest::mousePress(plot(), Qt::LeftButton, Qt::NoModifier, from);
      QMouseEvent move(QEvent::MouseMove, to, plot()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(plot(), &move);
      QTest::mouseRelease(plot(), Qt::LeftButton, Qt::NoModifier, to);
    };
    // The two corners span a 120 × 80 pixel rectangle around the centre.
    const QPoint a = r.center() - QPoint(60, 40), b = r.center() + QPoint(60, 40);
    drag(a, a + QPoint(10, 30));  // below the threshold: nothing
    QCOMPARE(plot()->xAxis->range(), before);
    drag(a, b);
    QVERIFY(plot()->xAxis->range().size() < before.size() / 2);
    // The index follows a rectangle zoom, so the zoom buttons and bounds stay in step with the
    // view.
    QVERIFY(window_->content().scales.XScaleIndex > 11);
    drag(b, a);  // any other direction undoes
    QCOMPARE(plot()->xAxis->range(), before);
    QCOMPARE(window_->content().scales.XScaleIndex, 11);
  }

  void bandDragEndsOnReleaseWithTheGroupUnchecked() {
    lines_->ShowRfGraph(set_, loggers_, 0, GraphPresentation::ByTime);
    window_->resize(700, 583);
    QTest::qWait(0);
    auto* group = child<QGroupBox>("JvGroupBoxLimitLines");
    group->setChecked(true);
    const QRect r = plot()->axisRect()->rect();
    const QPoint a = r.center() - QPoint(60, 40), b = r.center() + QPoint(60, 40);
    // Alt with a left press starts dragging the limit band.
    QTest::mousePress(plot(), Qt::LeftButton, Qt::AltModifier, a);
    QVERIFY(window_->limits().BandDragActive);
    // The group is unchecked while the button is still held. The release must end the drag even
    // so.
    group->setChecked(false);
    QTest::mouseRelease(plot(), Qt::LeftButton, Qt::AltModifier, a);
    QVERIFY(!window_->limits().BandDragActive);

    // Rectangle zoom and the read-out work again at once.
    const QCPRange before = plot()->xAxis->range();
    QTest::mousePress(plot(), Qt::LeftButton, Qt::NoModifier, a);
    QMouseEvent move(QEvent::MouseMove, b, plot()->mapToGlobal(b), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(plot(), &move);
    // A left drag without Alt updates the read-out again, so the moves are no longer taken by the
    // band.
    QVERIFY(!child<QLabel>("StatusPanel0")->text().isEmpty());
    QTest::mouseRelease(plot(), Qt::LeftButton, Qt::NoModifier, b);
    QVERIFY(plot()->xAxis->range().size() < before.size() / 2);
  }

  void lineBoxesDriveAllLines() {
    lines_->ShowRfGraph(set_, loggers_, 0, GraphPresentation::ByTime);
    auto* all = child<QCheckBox>("cbLineAll");
    auto* model = child<QListView>("ScrollBox1")->model();
    QVERIFY(all->isChecked());
    model->setData(model->index(1, 0), Qt::Unchecked, Qt::CheckStateRole);
    // Unchecking any one row clears the "all" box, and checking it again sets the box back.
    QVERIFY(!all->isChecked());
    // The line may be hidden either through its graph or through the line itself.
    QVERIFY(!window_->graphOf(1)->visible() || !window_->content().lines()[1]->visible());
    model->setData(model->index(1, 0), Qt::Checked, Qt::CheckStateRole);
    QVERIFY(all->isChecked());
    all->setChecked(false);
    for (const GraphLine* l : window_->content().lines()) QVERIFY(!l->visible());
  }

  void limitSetByClickAndDrawnAsLines() {
    lines_->ShowRfGraph(set_, loggers_, 0, GraphPresentation::ByTime);
    child<QGroupBox>("JvGroupBoxLimitLines")->setChecked(true);
    QCOMPARE(child<QLabel>("LabelMaxLimit")->text(), QString::fromUtf8("0,00 °\xD0\xA1"));
    // The button arms the next click on the chart to set the upper limit and shows its spin box.
    child<QToolButton>("SpeedButtonMaxLimit")->click();
    QVERIFY(child<QWidget>("JvSpinEditMaxLimit")->isVisible());
    const QRect r = plot()->axisRect()->rect();
    // The click is placed at the pixel of 2.5 °C, and pixel rounding allows the 0.05 tolerance
    // below.
    const QPoint p(r.center().x(), plot()->yAxis->coordToPixel(2.5));
    QTest::mouseClick(plot(), Qt::LeftButton, Qt::NoModifier, p);
    QVERIFY(qAbs(window_->limits().RangeMax - 2.5) < 0.05);
    // One click disarms the button and hides the spin box again.
    QVERIFY(!child<QToolButton>("SpeedButtonMaxLimit")->isChecked());
    QVERIFY(!child<QWidget>("JvSpinEditMaxLimit")->isVisible());
    QVERIFY(child<QLabel>("LabelMaxLimit")->text().startsWith("2,"));

    // Closing stores the limit with the other keys of the section.
    window_->closeWindow();
    IniFile ini;
    QVERIFY(ini.load(iniPath()));
    // The section name has a trailing space and is used exactly as written.
    QVERIFY(ini.hasSection("Graphic "));
    QCOMPARE(ini.readBool("Graphic ", "SetRange", false), true);
    QVERIFY(qAbs(ini.readReal("Graphic ", "RangeMax", 0) - 2.5) < 0.05);
    QCOMPARE(ini.readInteger("Graphic ", "BackColor", 0), -16777201);
  }

  // Typed with a point in the comma's regional settings, -2.5 stays -2.5 (it once became -25).
  void limitTypedWithAPointKeepsItsDecimals() {
    lines_->ShowRfGraph(set_, loggers_, 0, GraphPresentation::ByTime);
    child<QGroupBox>("JvGroupBoxLimitLines")->setChecked(true);
    child<QToolButton>("SpeedButtonMinLimit")->click();
    auto* min = child<QDoubleSpinBox>("JvSpinEditMinLimit");
    QVERIFY(min->isVisible());
    min->selectAll();
    // The text is typed with a point even though the locale's separator is a comma.
    QTest::keyClicks(min, QStringLiteral("-2.5"));
    QTest::keyClick(min, Qt::Key_Return);
    QCOMPARE(window_->limits().RangeMin, -2.5);
    QVERIFY(!min->isVisible());
    // The label shows the value with the locale's comma and two decimals.
    QVERIFY(child<QLabel>("LabelMinLimit")->text().startsWith(QStringLiteral("-2,50")));
  }

  void systemColoursOfTheSectionShowAsPaletteColours() {
    // Signed system-colour values as stored: window text (8), button face (15), window (5).
    IniFile ini;
    ini.setValue("Graphic ", "GridColor", "-16777208");
    ini.setValue("Graphic ", "RangeMaxColor", "-16777201");
    ini.setValue("Graphic ", "RangeMinColor", "-16777211");
    ini.setValue("Graphic ", "SetRange", "1");
    ini.setValue("Graphic ", "RangeMax", "5");
    ini.setValue("Graphic ", "RangeMin", "-1");
    QVERIFY(ini.save(iniPath()));
    lines_->ShowRfGraph(set_, loggers_, 0, GraphPresentation::ByTime);
    const QPalette& pal = window_->palette();
    const QColor text = pal.color(QPalette::WindowText), face = pal.color(QPalette::Button),
                 base = pal.color(QPalette::Base);

    QCOMPARE(plot()->xAxis->grid()->pen().color(), text);
    QCOMPARE(plot()->yAxis->grid()->pen().color(), text);
    QColor maxPen, minPen;
    for (int i = 0; i < plot()->itemCount(); ++i) {
      auto* line = qobject_cast<QCPItemStraightLine*>(plot()->item(i));
      if (!line || !line->visible()) continue;
      (line->point1->coords().y() > 0 ? maxPen : minPen) = line->pen().color();
    }
    QCOMPARE(maxPen, face);
    QCOMPARE(minPen, base);
    // Grabs the widget and samples its centre pixel, which is the colour actually drawn.
    auto swatch = [&](const char* name) {
      QWidget* w = child<QWidget>(name);
      return w->grab().toImage().pixelColor(w->rect().center());
    };
    QCOMPARE(swatch("ShapeGrid"), text);
    QCOMPARE(swatch("ShapeMaxLimitColor"), face);
    QCOMPARE(swatch("ShapeMinLimitColor"), base);

    // The section keeps the values as they were stored.
    window_->closeWindow();
    IniFile back;
    QVERIFY(back.load(iniPath()));
    // The negative values are written back as they were read, not rewritten as colours.
    QCOMPARE(back.readInteger("Graphic ", "GridColor", 0), -16777208);
    QCOMPARE(back.readInteger("Graphic ", "RangeMaxColor", 0), -16777201);
    QCOMPARE(back.readInteger("Graphic ", "RangeMinColor", 0), -16777211);
  }

  void savedTrackingLineBeyondTheLinesBecomesOne() {
    IniFile ini;
    ini.setValue("Graphic ", "TrackingLine", "5");
    ini.setValue("Graphic ", "yAxisMin", "-2");
    ini.setValue("Graphic ", "yAxisMax", "-2");
    QVERIFY(ini.save(iniPath()));
    lines_->ShowRfGraph(set_, loggers_, 0, GraphPresentation::ByTime);
    QCOMPARE(window_->TrackingLine(), 1);
    QCOMPARE(child<QSpinBox>("JvSpinEditAutoDrag")->value(), 1);
    // Equal saved bounds keep the step ViewAll chose (1 °C) and centre on the value, which
    // would cut the warmest values off: the fit stays.
    QCOMPARE(window_->content().scales.YScaleIndex, 15);
    QCOMPARE(plot()->yAxis->range().lower, -5.6);
    QCOMPARE(plot()->yAxis->range().upper, 3.6);
  }

  // A stored geometry the screen cannot hold is fitted to it, as the main window's is.
  void storedGeometryBeyondTheScreenIsFittedToIt() {
    IniFile ini;
    // The width and height are the largest int and X is the smallest, so any arithmetic on them
    // could overflow.
    ini.setValue("Graphic ", "WindowWidth", "2147483647");
    ini.setValue("Graphic ", "WindowHeight", "2147483647");
    ini.setValue("Graphic ", "WindowXPos", "-2147483648");
    ini.setValue("Graphic ", "WindowYPos", "99999");
    QVERIFY(ini.save(iniPath()));
    QVERIFY(lines_->ShowRfGraph(set_, loggers_, 0, GraphPresentation::ByTime));
    // Waits until the window is shown, so its position and size are the ones the screen actually
    // got.
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    window_->repaint();
    const QRect area = window_->screen()->availableGeometry();
    QVERIFY(area.contains(window_->pos()));
    QVERIFY(window_->width() <= area.width() && window_->height() <= area.height());
  }

  void clearGraphEmptiesEveryLineAfterAsking() {
    lines_->ShowRfGraph(set_, loggers_, 0, GraphPresentation::ByTime);
    prompt_.boxes.clear();
    // The first answer is No, so the lines keep all 25 points.
    prompt_.answer = false;
    child<QToolButton>("BtnClearGraph")->click();
    QCOMPARE(prompt_.boxes, QStringList{"Внимание! | Убрать все накопленные данные с графика?"});
    QCOMPARE(window_->content().lines()[0]->count(), 25);
    prompt_.answer = true;
    child<QToolButton>("BtnClearGraph")->click();
    for (const GraphLine* l : window_->content().lines()) QCOMPARE(l->count(), 0);
    // The plotted data follow the cleared lines later, so this waits for them.
    QTRY_COMPARE(window_->graphOf(0)->data()->size(), 0);
    // With every line empty there is nothing to show, and ShowRfGraph returns false.
    QVERIFY(!lines_->ShowRfGraph(set_, loggers_, 0, GraphPresentation::ByTime));
  }

  void printButtonHandsOverTheChart() {
    lines_->ShowRfGraph(set_, loggers_, 0, GraphPresentation::ByTime);
    auto* print = child<QToolButton>("BtnPrintGraph");
    // Nothing prints yet: the button is not offered.
    QVERIFY(!print->isEnabled());
    QSignalSpy spy(window_.get(), &GraphWindow::printRequested);
    QVERIFY(print->isEnabled());
    print->click();
    QCOMPARE(spy.count(), 1);
    // The signal hands over the chart itself.
    QCOMPARE(spy.at(0).at(0).value<QCustomPlot*>(), plot());
  }

  // A depth view takes the line panel's room as well, and the graphs' read-out goes.
  void depthViewsTakeThePanelsRoom() {
    lines_->ShowRfGraph(set_, loggers_, 0, GraphPresentation::ByTime);
    window_->resize(800, 583);
    QApplication::processEvents();
    const int chartWidth = plot()->width();
    const int panelWidth = window_->findChild<GraphControlPanel*>()->width();
    // A read-out text is set first so that its clearing can be seen.
    child<QLabel>("StatusPanel0")->setText(QStringLiteral("2,5 °C"));
    child<QComboBox>("DepthViewChoice")->setCurrentIndex(static_cast<int>(DepthViews::View::Profile));
    QApplication::processEvents();
    // The depth view is at least as wide as the chart and the panel together.
    QVERIFY(window_->findChild<DepthViews*>()->width() >= chartWidth + panelWidth);
    QVERIFY(child<QLabel>("StatusPanel0")->text().isEmpty());
  }

  void readoutShowsTheValueUnderThePointer() {
    lines_->ShowRfGraph(set_, loggers_, 0, GraphPresentation::ByTime);
    const QRect r = plot()->axisRect()->rect();
    const QPoint p(r.center().x(), plot()->yAxis->coordToPixel(2.5));
    QMouseEvent move(QEvent::MouseMove, p, plot()->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(plot(), &move);
    QVERIFY(child<QLabel>("StatusPanel0")->text().endsWith(QString::fromUtf8(" °\xD0\xA1")));
    QVERIFY(child<QLabel>("StatusPanel0")->text().startsWith("2,"));
    // The second panel shows the time under the pointer. The centre of the fitted axis lies on 10
    // March.
    QVERIFY(child<QLabel>("StatusPanel1")->text().startsWith("10.03.2026 "));
    // (2, 2) is outside the axis rectangle, so the read-out must clear.
    const QPoint outside(2, 2);
    QMouseEvent away(QEvent::MouseMove, outside, plot()->mapToGlobal(outside), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(plot(), &away);
    QVERIFY(child<QLabel>("StatusPanel0")->text().isEmpty());
  }

  // Every zoom and pan of the user, by button, wheel or mouse, lets AutoZoom and tracking
  // go: their timers would take the view back within a second.
  void aUserZoomOrPanSurvivesTheTimers() {
    QVERIFY(lines_->ShowRfGraph(set_, loggers_, 0, GraphPresentation::ByTime));
    window_->resize(700, 583);
    QTest::qWait(0);
    auto* zoomTimer = window_->findChild<QTimer*>("TimerAutoZoom");
    auto* dragTimer = window_->findChild<QTimer*>("TimerGraphAutoDrag");
    auto* autoZoom = child<QCheckBox>("CBAutoZoom");
    auto* tracking = child<QCheckBox>("cbAutoDrag");
    const QRect r = plot()->axisRect()->rect();
    const QPoint a = r.center() - QPoint(60, 40), b = r.center() + QPoint(60, 40);
    auto drag = [&](Qt::MouseButton button, QPoint from, QPoint to) {
      QTest::mousePress(plot(), button, Qt::NoModifier, from);
      QMouseEvent move(QEvent::MouseMove, to, plot()->mapToGlobal(to), Qt::NoButton, button, Qt::NoModifier);
      QApplication::sendEvent(plot(), &move);
      QTest::mouseRelease(plot(), button, Qt::NoModifier, to);
    };
    // Each gesture is one way a user changes the view: button zoom, button pan, wheel, left-drag
    // rectangle and right drag.
    const std::vector<std::pair<const char*, std::function<void()>>> gestures = {
        {"zoom button", [&] { child<QToolButton>("btnZoomInX")->click(); }},
        {"pan button", [&] { child<QToolButton>("UpButton")->click(); }},
        {"wheel",
         [&] {
           QWheelEvent wheel(QPointF(a), plot()->mapToGlobal(QPointF(a)), QPoint(), QPoint(0, -120), Qt::NoButton,
                             Qt::NoModifier, Qt::NoScrollPhase, false);
           QApplication::sendEvent(plot(), &wheel);
         }},
        {"rectangle", [&] { drag(Qt::LeftButton, a, b); }},
        {"right drag", [&] { drag(Qt::RightButton, a, b); }},
    };
    for (const auto& [name, gesture] : gestures) {
      // Every gesture starts with AutoZoom and tracking on again and with fast timers.
      autoZoom->setChecked(true);
      tracking->setChecked(true);
      zoomTimer->setInterval(5);
      dragTimer->setInterval(5);
      QSignalSpy ticks(zoomTimer, &QTimer::timeout);
      // Waiting for one tick makes sure the timers run and the view is fitted before the gesture.
      QVERIFY2(ticks.wait(1000), name);  // running, and the view is fitted
      gesture();
      QVERIFY2(!autoZoom->isChecked() && !tracking->isChecked(), name);
      QVERIFY2(!zoomTimer->isActive() && !dragTimer->isActive(), name);
      const GraphScales userView = window_->content().scales;
      // 30 ms is about six 5 ms ticks. A running timer would have changed the view by then.
      QTest::qWait(30);  // six ticks' worth
      QVERIFY2(window_->content().scales == userView, name);
      QCOMPARE(plot()->xAxis->range().lower, userView.x.min);
    }
    window_->closeWindow();
    IniFile ini;
    QVERIFY(ini.load(iniPath()));
    // The state left by the last gesture, AutoZoom off, is what closing stores.
    QCOMPARE(ini.readBool("Graphic ", "Autozoom", true), false);
  }

  // Each kind of graph opens with its own saved left-axis range, or fitted to its data.
  void aSensorGraphAfterATimeGraphShowsItsData() {
    QVERIFY(lines_->ShowRfGraph(set_, loggers_, 0, GraphPresentation::ByTime));
    child<QToolButton>("btnZoomOutY")->click();  // 2 °C steps: -12 … 8 °C
    QCOMPARE(plot()->yAxis->range().upper, 8.0);
    QVERIFY(lines_->ShowRfGraph(set_, loggers_, 0, GraphPresentation::BySensor));
    plot()->replot();
    // Every point of every line in view: sensors 1 … 3 up, -5.5 … 3.5 °C across.
    for (int i = 0; i < window_->content().lineCount(); ++i)
      for (auto it = window_->graphOf(i)->data()->begin(); it != window_->graphOf(i)->data()->end(); ++it) {
        QVERIFY(plot()->yAxis->range().contains(it->key));
        QVERIFY(plot()->xAxis->range().contains(it->value));
      }
    // The sensor graph is fitted to its own data, not to the -12 to 8 range of the time graph.
    QVERIFY(plot()->yAxis->range().size() < 6);
    // The temperature axis on round 1-2-5 steps.
    QCOMPARE(window_->content().scales.xStep(), 1.0);
    for (double t : plot()->xAxis->tickVector()) QCOMPARE(t, std::round(t));
    const QCPRange sensorY = plot()->yAxis->range();

    // Back and forth: each kind comes back with its own range.
    QVERIFY(lines_->ShowRfGraph(set_, loggers_, 0, GraphPresentation::ByTime));
    // The time graph comes back with the range it was left at.
    QCOMPARE(plot()->yAxis->range().lower, -12.0);
    QCOMPARE(plot()->yAxis->range().upper, 8.0);
    QVERIFY(lines_->ShowRfGraph(set_, loggers_, 0, GraphPresentation::BySensor));
    QCOMPARE(plot()->yAxis->range(), sensorY);

    // A saved range the data lie outside of is not taken.
    window_->closeWindow();
    IniFile ini;
    QVERIFY(ini.load(iniPath()));
    // A range of 10 to 20 holds none of the data the sensor graph fitted to, so the stored range
    // is ignored and the same fit comes back.
    ini.setValue("Graphic ", "SensorYAxisMin", "10");
    ini.setValue("Graphic ", "SensorYAxisMax", "20");
    QVERIFY(ini.save(iniPath()));
    QVERIFY(lines_->ShowRfGraph(set_, loggers_, 0, GraphPresentation::BySensor));
    QCOMPARE(plot()->yAxis->range(), sensorY);
  }

  // Choosing another presentation on the page refills the lines on the chart; the view and
  // the settings written on close stay as the user left them.
  void switchingThePresentationLeavesTheView() {
    QVERIFY(lines_->ShowRfGraph(set_, loggers_, 0, GraphPresentation::ByTime));
    child<QToolButton>("btnZoomInX")->click();
    const GraphScales view = window_->content().scales;
    // FillRfGraphLines refills the lines without a new show, so the scales must not be fitted
    // again.
    lines_->FillRfGraphLines(set_, 0);
    QTest::qWait(0);
    QVERIFY(window_->content().scales == view);
    window_->closeWindow();
    IniFile ini;
    QVERIFY(ini.load(iniPath()));
    // The stored left-axis range is the view the user left, not a fit.
    QCOMPARE(ini.readReal("Graphic ", "yAxisMin", 0), view.y.min);
    QCOMPARE(ini.readReal("Graphic ", "yAxisMax", 0), view.y.max);
  }

  void aNewShowOrShowAllEndsTheRectangleZoomsUndo() {
    lines_->ShowRfGraph(set_, loggers_, 0, GraphPresentation::ByTime);
    window_->resize(700, 583);
    QTest::qWait(0);
    const QRect r = plot()->axisRect()->rect();
    const QPoint a = r.center() - QPoint(60, 40), b = r.center() + QPoint(60, 40);
    auto drag = [&](QPoint from, QPoint to) {
      QTest::mousePress(plot(), Qt::LeftButton, Qt::NoModifier, from);
      QMouseEvent move(QEvent::MouseMove, to, plot()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(plot(), &move);
      QTest::mouseRelease(plot(), Qt::LeftButton, Qt::NoModifier, to);
    };
    const std::vector<std::pair<const char*, std::function<void()>>> restarts = {
        {"new show", [&] { QVERIFY(lines_->ShowRfGraph(set_, loggers_, 0, GraphPresentation::BySensor)); }},
        {"show all", [&] { child<QToolButton>("btnShowAll")->click(); }},
    };
    for (const auto& [name, restart] : restarts) {
      drag(a, b);  // zoomed: an undo would go back to the ranges before
      restart();
      window_->resize(700, 583);
      QTest::qWait(0);
      const QCPRange x = plot()->xAxis->range(), y = plot()->yAxis->range();
      // Dragging back with no zoom left to undo must leave both ranges as they are.
      drag(b, a);
      QVERIFY2(plot()->xAxis->range() == x && plot()->yAxis->range() == y, name);
    }
  }

  // Labels of the time axis never run into each other at the window's default size, on any
  // step from the fit down to the finest.
  void timeAxisLabelsKeepApart() {
    const auto* panel = window_->findChild<GraphControlPanel*>();
    QVERIFY(panel);
    const struct {
      double days;  // span of the data, hourly to daily points
      int points;
    } spans[] = {{1, 25}, {12, 60}, {100, 101}, {800, 200}};
    for (const auto& span : spans) {
      set_.clearFirstString(0);
      set_.Distance[0][0] = {100, 200, 300};
      set_.Temp[0][0].resize(3);
      for (int m = 0; m < span.points; ++m) {
        const int16_t values[] = {static_cast<int16_t>(m), static_cast<int16_t>(m + 50), 0};
        // The points are spaced evenly from d0_ to d0_ plus the span.
        set_.appendMeasurement(0, 0, d0_ + m * span.days / (span.points - 1), 360, values);
      }
      lines_->BuildRfGraphLines(set_, loggers_, 0);
      QVERIFY(lines_->ShowRfGraph(set_, loggers_, 0, GraphPresentation::ByTime));
      window_->resize(700, 583);
      QTest::qWait(0);
      // The panel keeps its own width (the splitter inside would let it grow); the plot
      // gets the rest.
      QCOMPARE(panel->width(), panel->minimumWidth());
      for (int step = 0; step < 30; ++step) {
        // Two replots in a row, so the ticks checked below come from a chart already drawn at this
        // size and step.
        plot()->replot(QCustomPlot::rpImmediateRefresh);
        plot()->replot(QCustomPlot::rpImmediateRefresh);
        const QVector<double> ticks = plot()->xAxis->tickVector();
        const QVector<QString> labels = plot()->xAxis->tickVectorLabels();
        const QFontMetrics metrics(plot()->xAxis->tickLabelFont());
        double lastRight = -1e9;
        int shown = 0;
        for (qsizetype i = 0; i < ticks.size(); ++i) {
          const double at = plot()->xAxis->coordToPixel(ticks[i]);
          // Ticks without a label and ticks outside the range are not drawn, so they are skipped.
          if (labels[i].isEmpty() || !plot()->xAxis->range().contains(ticks[i])) continue;
          const double half = metrics.horizontalAdvance(labels[i]) / 2.0;
          // Each label's left edge must lie right of the previous label's right edge, using the
          // tick font's text width.
          QVERIFY2(at - half > lastRight, qPrintable(QString("%1 days, step %2: %3")
                                                         .arg(span.days)
                                                         .arg(window_->content().scales.XScaleIndex)
                                                         .arg(labels[i])));
          lastRight = at + half;
          ++shown;
        }
        // At least two labels must stay visible at every step.
        QVERIFY(shown >= 2);
        auto* zoomIn = child<QToolButton>("btnZoomInX");
        // The loop stops at the finest step, where zoom-in disables.
        if (!zoomIn->isEnabled()) break;
        zoomIn->click();
      }
    }
  }

  void sensorsCloserThanTheirNumbersGetTitlesOfTheirOwn() {
    // The positions are 0, 0.5 and 1.5 m, closer together than one metre per sensor number.
    set_.Distance[0][0] = {0, 50, 150};
    lines_->BuildRfGraphLines(set_, loggers_, 0);
    QVERIFY(lines_->ShowRfGraph(set_, loggers_, 0, GraphPresentation::ByTime));
    auto* model = child<QListView>("ScrollBox1")->model();
    QStringList titles;
    for (int row = 0; row < model->rowCount(); ++row)
      titles << model->index(row, 0).data().toString().section(" (", 0, 0);
    QCOMPARE(titles, (QStringList{"дат. 0 м", "дат. 0,5 м", "дат. 1,5 м"}));
    // The sensor graph places them at their positions: no steps in the profile.
    QVERIFY(lines_->ShowRfGraph(set_, loggers_, 0, GraphPresentation::BySensor));
    QCOMPARE(plot()->yAxis->label(), QString("Датчик, м"));
    QCOMPARE(window_->graphOf(0)->data()->at(1)->key, 0.5);
  }

  // The window's own boxes stand over it, and a saved place off the screen is brought back.
  void ownBoxesOverTheWindowAndPlacedOnScreen() {
    // Built without a scripted prompt, this window shows real message boxes.
    GraphWindow own(clock_);
    own.setSettingsPath(iniPath());
    IniFile ini;
    // X -400 lies left of any screen and Y 5000 lies far below it.
    ini.setValue("Graphic ", "WindowXPos", "-400");
    ini.setValue("Graphic ", "WindowYPos", "5000");
    QVERIFY(ini.save(iniPath()));
    own.showWindow();
    const QRect screen = own.screen()->availableGeometry();
    // A window taller than the screen cannot be contained, but its top-left corner must still be
    // on it.
    QVERIFY(screen.contains(own.geometry()) || own.geometry().height() > screen.height());
    QVERIFY(own.geometry().left() >= screen.left() && own.geometry().top() >= screen.top());

    QWidget* parent = nullptr;
    // The zero-delay timer runs inside the modal box's own event loop. It records the box's parent
    // and answers No, so the click below returns.
    QTimer::singleShot(0, this, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      parent = box->parentWidget();
      box->button(QMessageBox::No)->click();
    });
    own.findChild<QToolButton*>("BtnClearGraph")->click();
    // The box must be parented to the window it belongs to.
    QCOMPARE(parent, &own);
  }

  // Not a check: with TUNDRA_GRAPH_SHOT=<dir> set, writes pictures of both graphs to look at.
  void screenshots() {
    const QString out = qEnvironmentVariable("TUNDRA_GRAPH_SHOT");
    // Without the variable the test is skipped, so normal runs write nothing.
    if (out.isEmpty()) QSKIP("TUNDRA_GRAPH_SHOT not set");
    lines_->ShowRfGraph(set_, loggers_, 0, GraphPresentation::ByTime);
    child<QGroupBox>("JvGroupBoxLimitLines")->setChecked(true);
    window_->resize(800, 583);
    // The wait lets the resize and drawing settle before the grab.
    QTest::qWait(100);
    QVERIFY(window_->grab().save(out + "/graph_time.png"));
    lines_->ShowRfGraph(set_, loggers_, 0, GraphPresentation::BySensor);
    window_->resize(800, 583);
    QTest::qWait(100);
    QVERIFY(window_->grab().save(out + "/graph_sensor.png"));
  }
};

// QTEST_MAIN creates the application the widgets need and runs every private slot, calling init()
// and cleanup() around each one.
QTEST_MAIN(TestGraphWindow)
#include "tst_GraphWindow.moc"
