#pragma once

#include <QDate>

#include <cmath>
#include <numbers>
#include <vector>

#include "base/DateTimeValue.h"
#include "data/MeasurementSet.h"

/// A thermal string in frozen ground for tests: one logger, one string, a seasonal wave that
/// damps and lags with depth, T(z, t) = mean + amplitude * exp(-z / d) * sin(w (t - t0) - z / d),
/// the surface warmest in late July. The season's maximum at depth z is then
/// mean + amplitude * exp(-z / d).
struct PermafrostSample {
  std::vector<double> depths{0, 0.5, 1, 1.5, 2, 2.5, 3, 4, 5, 6, 8, 10};
  double mean = -3;
  double amplitude = 12;
  double damping = 1.3;  ///< metres
  int startYear = 2021;
  int years = 3;
  double stepHours = 6;

  double temperature(double z, double days) const {
    const double w = 2 * std::numbers::pi / 365.25;
    const double t0 = *DateTimeValue::encode(startYear, 4, 22);
    return mean + amplitude * std::exp(-z / damping) * std::sin(w * (days - t0) - z / damping);
  }
  /// The analytic maximum of a season at depth z.
  double seasonMax(double z) const { return mean + amplitude * std::exp(-z / damping); }

  MeasurementSet build() const {
    MeasurementSet set;
    set.reset(1);
    set.TkSn[0][0] = 42;
    set.TkType[0][0] = 1;
    for (const double z : depths) set.Distance[0][0].push_back(static_cast<int16_t>(std::lround(z * 100)));
    set.Temp[0][0].resize(depths.size());
    const double start = *DateTimeValue::encode(startYear, 1, 1);
    const double end = *DateTimeValue::encode(startYear + years, 1, 1);
    std::vector<int16_t> values(depths.size());
    for (double t = start; t < end - 1e-9; t += stepHours / 24) {
      for (size_t i = 0; i < depths.size(); ++i)
        values[i] = static_cast<int16_t>(std::lround(temperature(depths[i], t) * 100));
      set.appendMeasurement(0, 0, t, 360, values.data());
    }
    return set;
  }
};
