#pragma once

#include <cstddef>
#include <vector>

class DepthString;

/// A depth × time picture of a string at a given resolution: one cell per pixel, so its cost
/// follows the plot's size, not the number of measurements. Time runs across (columns),
/// depth down (rows, row 0 the shallowest). Cells hold °C, NaN where blank.
///
/// A column takes the mean of each sensor over the measurements that fall inside it; a
/// column with none takes the nearest measurement when that lies within three quarters of
/// the usual spacing of the record, so a gap in the record stays blank. Along depth a cell is
/// interpolated linearly between the two sensors that enclose it, blank when either of them
/// has no value, and blank above the shallowest and below the deepest sensor.
class DepthTimeGrid {
 public:
  /// A stretch of the isotherm between two points (time in days, depth in metres).
  struct Segment {
    double t0, z0, t1, z1;
  };

  DepthTimeGrid() = default;
  /// [t0, t1] across width columns, [z0, z1] down height rows.
  static DepthTimeGrid build(const DepthString& string, double t0, double t1, double z0, double z1, int width,
                             int height);

  int width() const { return width_; }
  int height() const { return height_; }
  /// Cell of column x, row y.
  double at(int x, int y) const { return cells_[static_cast<size_t>(y) * width_ + x]; }
  const std::vector<double>& cells() const { return cells_; }
  /// Time and depth of the centre of column x and of row y.
  double timeAt(int x) const { return t0_ + (x + 0.5) * (t1_ - t0_) / width_; }
  double depthAt(int y) const { return z0_ + (y + 0.5) * (z1_ - z0_) / height_; }

  /// Range of the cells that are not blank; false when all are blank.
  bool valueRange(double& lo, double& hi) const;

  /// The level line (0 °C by default) through the cell centres, by marching squares.
  std::vector<Segment> isotherm(double level = 0) const;

 private:
  int width_ = 0;
  int height_ = 0;
  double t0_ = 0, t1_ = 0, z0_ = 0, z1_ = 0;
  std::vector<double> cells_;
};
