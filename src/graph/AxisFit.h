#pragma once

#include <optional>

#include "graph/GraphScales.h"

/// An axis fitted to data: its range and the index of its grid step in the axis's step
/// table (XScaleSteps on a time axis, YScaleSteps on a value axis).
struct FittedAxis {
  AxisRange range;
  int gridIndex = 0;
  bool operator==(const FittedAxis&) const = default;
};

/// Axis ranges that fill the plot with the data: each end lies on a round value of the
/// step tables (a calendar tick on a time axis), beyond the data by a small margin that
/// never exceeds MostMargin of the data's span, so no point sits on the frame and no
/// more than a twentieth of the axis is empty on either side. The grid step is the
/// coarsest one that still puts leastTicks ticks on the axis.
namespace AxisFit {

inline constexpr double MostMargin = 0.05;
inline constexpr double LeastMargin = 0.005;

/// A value axis (°C, sensor numbers, depths) on the 1-2-5 steps. A span below leastSpan
/// is widened to it around the data's middle. Empty when no step of the table fits (a
/// span beyond what the coarsest grid can mark).
std::optional<FittedAxis> values(double min, double max, double leastSpan, int leastTicks);

/// A time axis in days since 30.12.1899, on the calendar ticks of XScaleSteps.
std::optional<FittedAxis> time(double min, double max, double leastSpanDays, int leastTicks);

}  // namespace AxisFit
