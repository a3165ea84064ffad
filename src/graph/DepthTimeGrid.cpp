/*
 * Rasterises a string into a depth × time grid sized to the plot and reads the grid back. build
 * first works out, for each row, the pair of sensors that encloses it and the interpolation
 * weight. It then walks the columns left to right with a single measurement cursor that only moves
 * forward. Each column is filled from the mean of its measurements, or from the nearest
 * measurement when it has none, and the row places then interpolate along depth. valueRange and
 * isotherm read only the finished cells; isotherm traces a level line by marching squares through
 * cell centres.
 */
#include "graph/DepthTimeGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "graph/DepthString.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The usual spacing of a record: the median step between consecutive measurements.
double usualSpacing(const DepthString& s) {
  // With fewer than two measurements there is no step and the result is 0, so an empty column is
  // filled only by a measurement at exactly its centre time.
  const int m = s.measurementCount();
  if (m < 2) return 0;
  std::vector<double> steps;
  steps.reserve(static_cast<size_t>(m - 1));
  for (int k = 1; k < m; ++k) steps.push_back(s.time(k) - s.time(k - 1));
  // nth_element puts the middle step in place; with an even count it takes the upper middle, e.g.
  // steps {1, 1, 2, 30} give 2, so a single long gap does not inflate the spacing.
  auto mid = steps.begin() + static_cast<std::ptrdiff_t>(steps.size() / 2);
  std::nth_element(steps.begin(), mid, steps.end());
  return *mid;
}

// Where a row falls between the sensors: the upper sensor and the weight of the lower one;
// sensor -1 for a row above the shallowest or below the deepest sensor.
struct RowPlace {
  // -1 marks a row outside the sensor span; such rows are skipped and stay NaN.
  int upper = -1;
  double weight = 0;
};

}  // namespace

DepthTimeGrid DepthTimeGrid::build(const DepthString& string, double t0, double t1, double z0, double z1, int width,
                                   int height) {
  DepthTimeGrid g;
  g.width_ = std::max(width, 0);
  g.height_ = std::max(height, 0);
  g.t0_ = t0;
  g.t1_ = t1;
  g.z0_ = z0;
  g.z1_ = z1;
  // Cells start NaN, so every early return still yields a blank grid of the requested size.
  g.cells_.assign(static_cast<size_t>(g.width_) * g.height_, kNaN);
  // Written as !(t1 > t0), the test also rejects NaN bounds.
  if (!string.usable() || g.width_ == 0 || g.height_ == 0 || !(t1 > t0) || string.measurementCount() == 0) return g;

  const int n = string.sensorCount();
  std::vector<RowPlace> rows(static_cast<size_t>(g.height_));
  for (int y = 0; y < g.height_; ++y) {
    const double z = g.depthAt(y);
    if (z < string.depth(0) || z > string.depth(n - 1)) continue;
    // upper_bound minus one gives the last sensor at or above z (depths must be ascending); the
    // clamp keeps a pair. Example: depths 0, 1, 2 and z = 2 give i = 2, clamped to 1, weight (2 −
    // 1) / (2 − 1) = 1.
    int i = static_cast<int>(std::upper_bound(string.depths().begin(), string.depths().end(), z) -
                             string.depths().begin()) -
            1;
    i = std::clamp(i, 0, n - 2);
    rows[static_cast<size_t>(y)] = {i, (z - string.depth(i)) / (string.depth(i + 1) - string.depth(i))};
  }

  // An hourly record has a spacing of 1/24 day, so an empty column accepts a measurement within
  // 0.03125 day (45 minutes) of its centre.
  const double reach = 0.75 * usualSpacing(string);
  const double step = (t1 - t0) / g.width_;
  std::vector<double> column(static_cast<size_t>(n));
  std::vector<long long> sums(static_cast<size_t>(n));
  std::vector<int> counts(static_cast<size_t>(n));
  int k = string.lowerBound(t0);
  for (int x = 0; x < g.width_; ++x) {
    // Column x covers [t0 + x·step, t0 + (x+1)·step); e.g. t0 = 0, t1 = 10 and width 5 give step
    // 2, so column 1 collects the times in [2, 4).
    const double end = t0 + (x + 1) * step;
    const int begin = k;
    while (k < string.measurementCount() && string.time(k) < end) ++k;
    if (k > begin) {
      // Raw readings are hundredths of °C summed in long long; raw −150 and −250 give −400 / 2 /
      // 100 = −2.00 °C. NoTempValue readings are left out of both sum and count.
      std::fill(sums.begin(), sums.end(), 0);
      std::fill(counts.begin(), counts.end(), 0);
      for (int i = 0; i < n; ++i) {
        for (int j = begin; j < k; ++j) {
          const int16_t v = string.raw(i, j);
          if (v == NoTempValue) continue;
          sums[static_cast<size_t>(i)] += v;
          ++counts[static_cast<size_t>(i)];
        }
      }
      for (int i = 0; i < n; ++i)
        column[static_cast<size_t>(i)] =
            counts[static_cast<size_t>(i)] > 0
                ? static_cast<double>(sums[static_cast<size_t>(i)]) / counts[static_cast<size_t>(i)] / 100.0
                : kNaN;
    } else {
      const int near = string.nearest(g.timeAt(x));
      // Beyond reach the loop skips the column, so its cells stay NaN and a gap in the record
      // shows as blank.
      if (std::abs(string.time(near) - g.timeAt(x)) > reach) continue;
      column = string.profile(near);
    }
    for (int y = 0; y < g.height_; ++y) {
      const RowPlace& r = rows[static_cast<size_t>(y)];
      if (r.upper < 0) continue;
      const double a = column[static_cast<size_t>(r.upper)];
      const double b = column[static_cast<size_t>(r.upper) + 1];
      double v;
      // Exact weights 0 and 1 take a single sensor, so a row on a sensor keeps its value even when
      // the neighbouring sensor is NaN.
      if (r.weight <= 0)
        v = a;
      else if (r.weight >= 1)
        v = b;
      else
        v = a + (b - a) * r.weight;  // NaN when either sensor is missing
      // Row-major index y·width + x, the same layout at() reads.
      g.cells_[static_cast<size_t>(y) * g.width_ + x] = v;
    }
  }
  return g;
}

bool DepthTimeGrid::valueRange(double& lo, double& hi) const {
  bool any = false;
  for (const double v : cells_) {
    if (std::isnan(v)) continue;
    if (!any) {
      // lo and hi are written only when some cell has a value; on false they are left as the
      // caller passed them.
      lo = hi = v;
      any = true;
    } else {
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
  }
  return any;
}

std::vector<DepthTimeGrid::Segment> DepthTimeGrid::isotherm(double level) const {
  std::vector<Segment> out;
  // Where the level crosses the edge between two cell centres.
  const auto cross = [level](double ta, double za, double va, double tb, double zb, double vb) {
    // Only edges with one corner at or above level and the other below are crossed, so vb − va is
    // non-zero; e.g. va = −1, vb = 3, level 0 give w = 0.25.
    const double w = (level - va) / (vb - va);
    return std::pair<double, double>{ta + (tb - ta) * w, za + (zb - za) * w};
  };
  for (int y = 0; y + 1 < height_; ++y) {
    for (int x = 0; x + 1 < width_; ++x) {
      const double v00 = at(x, y), v10 = at(x + 1, y), v01 = at(x, y + 1), v11 = at(x + 1, y + 1);
      // A square with any blank corner is skipped, so the line breaks at gaps instead of crossing
      // them.
      if (std::isnan(v00) || std::isnan(v10) || std::isnan(v01) || std::isnan(v11)) continue;
      // Bits: 1 top-left, 2 top-right, 4 bottom-right, 8 bottom-left, each set when the corner is
      // at or above level.
      const int code =
          (v00 >= level ? 1 : 0) | (v10 >= level ? 2 : 0) | (v11 >= level ? 4 : 0) | (v01 >= level ? 8 : 0);
      if (code == 0 || code == 15) continue;
      const double ta = timeAt(x), tb = timeAt(x + 1), za = depthAt(y), zb = depthAt(y + 1);
      // Edges: top (00-10), right (10-11), bottom (01-11), left (00-01).
      const auto top = [&] { return cross(ta, za, v00, tb, za, v10); };
      const auto right = [&] { return cross(tb, za, v10, tb, zb, v11); };
      const auto bottom = [&] { return cross(ta, zb, v01, tb, zb, v11); };
      const auto left = [&] { return cross(ta, za, v00, ta, zb, v01); };
      const auto add = [&out](std::pair<double, double> p, std::pair<double, double> q) {
        out.push_back({p.first, p.second, q.first, q.second});
      };
      // A code and its complement (15 − code) cross the same edges, so they share a case.
      switch (code) {
        case 1:
        case 14:
          add(left(), top());
          break;
        case 2:
        case 13:
          add(top(), right());
          break;
        case 3:
        case 12:
          add(left(), right());
          break;
        case 4:
        case 11:
          add(right(), bottom());
          break;
        case 6:
        case 9:
          add(top(), bottom());
          break;
        case 7:
        case 8:
          add(left(), bottom());
          break;
        // The pairing of the four crossings in a saddle is fixed here, not chosen from the value
        // at the square's centre.
        case 5:  // saddles: two stretches
          add(left(), top());
          add(right(), bottom());
          break;
        case 10:
          add(top(), right());
          add(left(), bottom());
          break;
        default:
          break;
      }
    }
  }
  return out;
}
