/*
 * Holds the graph's axis scaling: x and y ranges, indexes into step tables and zoom-button flags
 * derived from those indexes. Higher indexes mean finer steps. Zooming moves an index by one and
 * re-snaps the range around its centre, 6 steps wide on x and 10 on y. A fit picks the finest step
 * that still covers the current span, ViewAll fits to data extents through AxisFit, and trackPoint
 * scrolls to follow new points. Free helpers format time-axis labels and values for a locale.
 */
#include "graph/GraphScales.h"

#include <algorithm>
#include <cmath>

#include "base/Rounding.h"
#include "graph/AxisFit.h"

void GraphExtents::widen(const GraphExtents& o) {
  minX = std::min(minX, o.minX);
  maxX = std::max(maxX, o.maxX);
  minY = std::min(minY, o.minY);
  maxY = std::max(maxY, o.maxY);
}

// The pattern uses its own letters, with nn for minutes and mm for months. The label shows seconds
// up to a one-minute step, time alone up to six hours, date and time up to a day, and the date
// alone beyond that.
QString TimeLabelPattern(double stepSeconds) {
  if (stepSeconds <= 60) return QStringLiteral("hh:nn:ss");
  if (stepSeconds <= 21600) return QStringLiteral("hh:nn");
  if (stepSeconds <= 86400) return QStringLiteral("dd/mm hh:nn");
  return QStringLiteral("dd/mm/yyyy");
}

namespace {

// Returns the first character that is not a letter, quote or blank; "dd.MM.yyyy" gives '.'. A
// format without any such character gives the fallback.
QChar firstSeparator(const QString& format, QChar fallback) {
  for (QChar c : format)
    if (!c.isLetter() && c != QLatin1Char('\'') && !c.isSpace()) return c;
  return fallback;
}

}  // namespace

// Translates the pattern into a Qt format: hh becomes HH, nn becomes mm, mm becomes MM, and '/'
// and ':' become the locale's separators. For example, a one-day step with a "dd.MM.yyyy" locale
// gives "dd.MM HH:mm". A separator that is a letter is quoted so that Qt prints it literally.
QString TimeLabelFormat(double stepSeconds, const QLocale& locale) {
  const QChar dateSep = firstSeparator(locale.dateFormat(QLocale::ShortFormat), QLatin1Char('.'));
  const QChar timeSep = firstSeparator(locale.timeFormat(QLocale::LongFormat), QLatin1Char(':'));
  const QString pattern = TimeLabelPattern(stepSeconds);
  QString out;
  for (int i = 0; i < pattern.size();) {
    const QStringView rest = QStringView(pattern).mid(i);
    if (rest.startsWith(u"yyyy")) {
      out += QStringLiteral("yyyy");
      i += 4;
    } else if (rest.startsWith(u"hh")) {
      out += QStringLiteral("HH");
      i += 2;
    } else if (rest.startsWith(u"nn")) {
      out += QStringLiteral("mm");
      i += 2;
    } else if (rest.startsWith(u"mm")) {
      out += QStringLiteral("MM");
      i += 2;
    } else if (rest.startsWith(u"dd") || rest.startsWith(u"ss")) {
      out += rest.left(2);
      i += 2;
    } else {
      const QChar c = pattern[i++];
      const QChar sep = c == QLatin1Char('/') ? dateSep : c == QLatin1Char(':') ? timeSep : c;
      if (sep.isLetter())
        out += QLatin1Char('\'') + QString(sep) + QLatin1Char('\'');
      else
        out += sep;
    }
  }
  return out;
}

// Rounds to three decimals and drops trailing zeros: 2.5 becomes "2.500" and then "2.5", and
// 3.0004 becomes "3". Anything that rounds to zero, negative values included, prints as "0".
// Non-finite values are printed unrounded.
QString FormatGraphValue(double value, const QLocale& locale) {
  const double rounded = std::round(value * 1000.0) / 1000.0;
  if (rounded == 0 || !std::isfinite(rounded)) return rounded == 0 ? QStringLiteral("0") : locale.toString(value);
  QString s = locale.toString(rounded, 'f', 3);
  const QString point = locale.decimalPoint();
  const int dot = s.lastIndexOf(point);
  if (dot >= 0) {
    int end = s.size();
    while (end > dot + point.size() && s[end - 1] == locale.zeroDigit().at(0)) --end;
    if (end == dot + point.size()) end = dot;
    s.truncate(end);
  }
  return s;
}

namespace {

// Finds the finest step whose `count` steps (with a small margin) still cover span, from
// the last index down. Returns -1 when even step 0 is too fine.
template <size_t N>
int fitIndex(const std::array<double, N>& steps, double unit, double factor, double span) {
  // The 0.001 margin lets a span of exactly 6 or 10 steps pass; for example, a 600-second step
  // covers 3600 seconds, since 6.001 × 600 = 3600.6.
  int index = static_cast<int>(N) - 1;
  while (index >= 0 && steps[static_cast<size_t>(index)] / unit * factor < span) --index;
  return index;
}

AxisRange snapped(const AxisRange& r, double step, int halfSteps) {
  // The centre snaps to a multiple of step. For a range of 0.3…1.1 with step 0.5, the centre 0.7
  // becomes 0.5, and 5 half-steps give -2…3.
  const double centre = static_cast<double>(RoundHalfEven(((r.max + r.min) / 2) / step)) * step;
  return {centre - halfSteps * step, centre + halfSteps * step};
}

}  // namespace

double GraphScales::xStepSeconds() const {
  return XScaleSteps[static_cast<size_t>(std::clamp(XScaleIndex, 0, XScaleLast))];
}

double GraphScales::xStep() const {
  // A value axis on x borrows the Y step table. Time steps are converted from seconds to days, the
  // unit of x.
  if (xValueAxis) return YScaleSteps[static_cast<size_t>(std::clamp(XScaleIndex, 0, YScaleLast))];
  return xStepSeconds() / SecondsPerDay;
}

void GraphScales::setXValueAxis(bool valueAxis) {
  xValueAxis = valueAxis;
  // The other table may be shorter, so the index is clamped again.
  XScaleIndex = std::clamp(XScaleIndex, 0, xLast());
}

bool GraphScales::ApplyXScale(bool fit) {
  if (fit) {
    const int index = xValueAxis ? fitIndex(YScaleSteps, 1.0, 6.001, x.span())
                                 : fitIndex(XScaleSteps, SecondsPerDay, 6.001, x.span());
    // Even the coarsest step is too fine here, so the range stays unsnapped, only zooming in is
    // offered, and the result is false.
    if (index < 0) {
      XScaleIndex = 0;
      zoomOutXEnabled = false;
      zoomInXEnabled = true;
      return false;
    }
    XScaleIndex = index;
  }
  XScaleIndex = std::clamp(XScaleIndex, 0, xLast());
  zoomInXEnabled = XScaleIndex < xLast();
  zoomOutXEnabled = XScaleIndex > 0;
  x = snapped(x, xStep(), 3);
  return true;
}

bool GraphScales::ApplyYScale(bool fit) {
  if (fit) {
    const int index = fitIndex(YScaleSteps, 1.0, 10.001, y.span());
    if (index < 0) {
      YScaleIndex = 0;
      zoomOutYEnabled = false;
      zoomInYEnabled = true;
      return false;
    }
    YScaleIndex = index;
  }
  zoomInYEnabled = YScaleIndex < YScaleLast;
  zoomOutYEnabled = YScaleIndex > 0;
  y = snapped(y, yStep(), 5);
  return true;
}

// Finds the index that matches what is shown (after a pan or a rectangle zoom) without changing
// the range, so that zooming steps from there.
void GraphScales::AdjustXScaleIndex() {
  const AxisRange keep = x;
  ApplyXScale(true);
  x = keep;
}

void GraphScales::AdjustYScaleIndex() {
  const AxisRange keep = y;
  ApplyYScale(true);
  y = keep;
}

void GraphScales::zoomInX() {
  AdjustXScaleIndex();
  if (XScaleIndex < xLast()) {
    ++XScaleIndex;
    zoomOutXEnabled = true;
    ApplyXScale(false);
  } else {
    // At the finest step only the button is disabled; the range is left as it is.
    zoomInXEnabled = false;
  }
}

void GraphScales::zoomOutX() {
  AdjustXScaleIndex();
  if (XScaleIndex > 0) {
    --XScaleIndex;
    zoomInXEnabled = true;
    ApplyXScale(false);
  } else {
    zoomOutXEnabled = false;
  }
}

void GraphScales::zoomInY() {
  AdjustYScaleIndex();
  if (YScaleIndex < YScaleLast) {
    ++YScaleIndex;
    zoomOutYEnabled = true;
    ApplyYScale(false);
  } else {
    zoomInYEnabled = false;
  }
}

void GraphScales::zoomOutY() {
  AdjustYScaleIndex();
  if (YScaleIndex > 0) {
    --YScaleIndex;
    zoomInYEnabled = true;
    ApplyYScale(false);
  } else {
    zoomOutYEnabled = false;
  }
}

void GraphScales::wheel(bool forward) {
  if (forward) {
    zoomInX();
    zoomInY();
  } else {
    zoomOutX();
    zoomOutY();
  }
}

void GraphScales::panUp() {
  const double d = yStep() * 0.1;
  // Lowering the range moves the view down by a tenth of a step, so the data move up on screen.
  y = {y.min - d, y.max - d};
}

void GraphScales::panDown() {
  const double d = yStep() * 0.1;
  y = {y.min + d, y.max + d};
}

void GraphScales::panRight() {
  const double d = xStep() * 0.1;
  x = {x.min - d, x.max - d};
}

void GraphScales::panLeft() {
  const double d = xStep() * 0.1;
  x = {x.min + d, x.max + d};
}

void GraphScales::SetXAxisParameter(double now) {
  if (xValueAxis) {
    // No time to centre on: a value axis without points shows -1 … 1.
    x = {-1, 1};
    ApplyXScale(true);
    return;
  }
  // The view is 60 seconds wide and ends 10 seconds after now rounded to 10 seconds. Now at
  // 12:00:07 gives 11:59:20…12:00:20.
  XScaleIndex = 23;
  const double tenSeconds = 10.0 / SecondsPerDay;
  const double c = static_cast<double>(RoundHalfEven(now / tenSeconds)) * tenSeconds;
  x = {c - 50.0 / SecondsPerDay, c + 10.0 / SecondsPerDay};
}

void GraphScales::DefaultGraphicScale(double now) {
  YScaleIndex = 6;
  SetXAxisParameter(now);
  y = {-1, 1};
  // The ranges are snapped at the preset indexes first, then refitted, so the final index matches
  // the snapped range.
  ApplyXScale(false);
  ApplyYScale(false);
  ApplyXScale(true);
  ApplyYScale(true);
  // The next tracked point may re-centre y.
  TrackingCentred = false;
}

void GraphScales::ViewAll(const std::optional<GraphExtents>& e, double now) {
  if (!e) {
    DefaultGraphicScale(now);
    return;
  }
  // The data fill the plot: round ends a little beyond them on both axes. A span the
  // step tables cannot mark falls back to the widest snapped grid.
  const std::optional<FittedAxis> fx = xValueAxis ? AxisFit::values(e->minX, e->maxX, 0.005, LeastXTicks)
                                                  : AxisFit::time(e->minX, e->maxX, 20.0 / SecondsPerDay, LeastXTicks);
  if (fx) {
    x = fx->range;
    XScaleIndex = fx->gridIndex;
    zoomInXEnabled = XScaleIndex < xLast();
    zoomOutXEnabled = XScaleIndex > 0;
  } else {
    // The span is at least 20/SecondsPerDay and a tenth of it pads each side, so a single time
    // point gets ±2 seconds.
    const double spanX = std::max(e->maxX - e->minX, 20.0 / SecondsPerDay);
    x = {e->minX - spanX / 10, e->maxX + spanX / 10};
    ApplyXScale(true);
  }
  const std::optional<FittedAxis> fy = AxisFit::values(e->minY, e->maxY, 0.005, LeastYTicks);
  if (fy) {
    y = fy->range;
    YScaleIndex = fy->gridIndex;
    zoomInYEnabled = YScaleIndex < YScaleLast;
    zoomOutYEnabled = YScaleIndex > 0;
  } else {
    // Flat data get a span of 0.005, which is 0.0005 of padding per side.
    const double spanY = std::max(e->maxY - e->minY, 0.005);
    y = {e->minY - spanY / 10, e->maxY + spanY / 10};
    ApplyYScale(true);
  }
}

void GraphScales::RestoreYAxis(double savedMin, double savedMax) {
  const double span = savedMax - savedMin;
  // Picks the step one coarser than the first step below a tenth of the span. When no step is that
  // small, or the span is not positive, the index stays as it was.
  for (int i = 0; i <= YScaleLast; ++i) {
    if (YScaleSteps[static_cast<size_t>(i)] < span / 10) {
      YScaleIndex = std::max(0, i - 1);
      break;
    }
  }
  const double step = yStep();
  // A range the user left (or a fit) comes back as it was: snapping it to 10 steps would
  // widen a fitted axis again.
  if (span > 0) {
    y = {savedMin, savedMax};
    return;
  }
  // A zero or reversed saved range is centred on its midpoint, 10 steps wide.
  const double c = static_cast<double>(RoundHalfEven(((savedMax + savedMin) / 2) / step)) * step;
  y = {c - 5 * step, c + 5 * step};
}

bool GraphScales::RestoreYAxisShowing(double savedMin, double savedMax, const std::optional<GraphExtents>& data) {
  // The restore is tried on a copy and kept only when every data value stays inside the restored y
  // range; otherwise this object is unchanged and the result is false.
  GraphScales restored = *this;
  restored.RestoreYAxis(savedMin, savedMax);
  if (data && (data->minY < restored.y.min || data->maxY > restored.y.max)) return false;
  *this = restored;
  return true;
}

void GraphScales::trackPoint(double px, double py) {
  const double xs = xStep();
  const double xc = static_cast<double>(RoundHalfEven(px / xs)) * xs;
  // A point past the right edge gives a 6-step range that ends one step beyond the point's snapped
  // position. Past the left edge the range is mirrored, and a point in view leaves x unchanged.
  if (px >= x.max)
    x = {xc - 5 * xs, xc + xs};
  else if (px <= x.min)
    x = {xc - xs, xc + 5 * xs};

  const double ys = yStep();
  const double yc = static_cast<double>(RoundHalfEven(py / ys)) * ys;
  if (!TrackingCentred) {
    // A point already in view keeps the fitted axis: centring would throw half of it away.
    if (py < y.min || py > y.max) y = {yc - 5 * ys, yc + 5 * ys};
    TrackingCentred = true;
  } else if (py >= y.max) {
    y = {yc - 9 * ys, yc + ys};
  } else if (py <= y.min) {
    y = {yc - ys, yc + 9 * ys};
  }
}
