#pragma once

#include <QTimer>
#include <qcustomplot.h>

class DepthString;
class IsothermLayer;

/// The depth × time colour map of a thermal string with its 0 °C isotherm: one cell per
/// pixel, built again a moment after a zoom, a drag or a resize while the map is shown.
/// Depth grows downward; the colours keep their meaning while zooming (setValueReach).
class DepthMapView : public QCustomPlot {
  Q_OBJECT

 public:
  explicit DepthMapView(QWidget* parent = nullptr);
  ~DepthMapView() override;

  /// The string drawn (it must outlive the view or be replaced first); null for none. The
  /// ranges are fitted to its whole record.
  void setString(const DepthString* string);
  /// The colour scale spans -reach .. reach °C.
  void setValueReach(double reach);
  /// Whether the map is the view on screen: only then do zoom, drag and resize rebuild it.
  void setShown(bool shown);
  /// Builds the picture now.
  void rebuild();

  QCPColorMap* colorMap() const { return map_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  const DepthString* string_ = nullptr;
  bool shown_ = false;
  QCPColorMap* map_ = nullptr;
  QCPColorScale* scale_ = nullptr;
  IsothermLayer* isotherm_ = nullptr;
  QTimer timer_;
};
