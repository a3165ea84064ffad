#pragma once

#include <vector>

/// Where an axis of the graph window puts its ticks and which of them carry a label,
/// without widgets.
///
/// A tick carries an ordinal: its place in the endless row of ticks of its kind (the step
/// count from zero, the month count, the year). Labels thinned to every k-th tick go by
/// the ordinal, so the labelled ticks stay the same while the plot is panned.
struct AxisTick {
  double value = 0;
  long long ordinal = 0;
  bool operator==(const AxisTick&) const = default;
};

namespace AxisTicks {

/// Ticks of a value axis: every multiple of step within [min, max].
std::vector<AxisTick> value(double min, double max, double step);

/// Ticks of a time axis (days since 30.12.1899) on calendar boundaries for a grid step in
/// seconds: steps below a day on multiples of the step from midnight; steps of 1, 2, 5
/// and 10 days at midnight on days 1, 1 + n, 1 + 2n … of each month (a last day too close
/// to the next month's first is left out); steps of about 1, 2, 3 and 6 months on the
/// first of every month, second, third or sixth month of the year; steps of about 1 and
/// 2 years on the first of January of every or every second year.
std::vector<AxisTick> time(double min, double max, double stepSeconds);

/// The label collision rule. Ticks at pixel centres along the axis (ascending), each
/// label with its extent along the axis in pixels: the smallest stride k such that the
/// ticks whose ordinal is a multiple of k keep at least gap pixels between neighbouring
/// labels. 1 when every label fits.
int labelStride(const std::vector<double>& centres, const std::vector<double>& extents,
                const std::vector<long long>& ordinals, double gap);

}  // namespace AxisTicks
