#pragma once

#include <QColor>
#include <QSplitter>

#include <functional>
#include <memory>
#include <optional>

class ColorSwatch;
class GraphContent;
class GraphScales;
class LimitLines;
class LineListModel;
class QListView;

namespace Ui {
class GraphControlPanel;
}

/// The graph window's right-hand panel: the line list above, the controls below (AutoZoom,
/// all lines, tracking, point markers, background and grid colours, the colour, print and
/// clear buttons, the zoom and pan crosses, the "Определить диапазон" group and a hint),
/// their layout from GraphControlPanel.ui. It acts on the lines, the scales and the limits
/// itself and tells the window what the chart, the timers and the settings need.
/// UI thread only.
class GraphControlPanel : public QSplitter {
  Q_OBJECT

 public:
  /// Offers a colour choice: the chosen colour, or nothing when cancelled.
  using ColourChooser = std::function<std::optional<QColor>(const QColor& initial)>;

  /// The boxes the settings file keeps.
  struct Options {
    bool autoZoom = true;
    bool tracking = true;
    bool dots = true;
    int dotSize = 2;
    bool range = false;
  };

  struct SwatchColours {
    QColor back, grid, rangeMax, rangeMin;
  };

  /// Pixels across, unless the controls need more at the system's font.
  static constexpr int Width = 155;

  GraphControlPanel(GraphContent& content, LimitLines& limits, QWidget* parent = nullptr);
  ~GraphControlPanel() override;

  void setColourChooser(ColourChooser chooser) { chooseColour_ = std::move(chooser); }
  LineListModel& lineModel() const { return *lineModel_; }

  Options options() const;
  /// Sets the boxes without their signals.
  void setOptions(const Options& options);
  /// The tracking line's choice: 1 … lines, at least 1; no signal.
  void setLineCount(int lines);
  int trackingLine() const;
  /// No signal.
  void setTrackingLine(int line);
  /// Checks or unchecks the range group as a click would, limits and signals included.
  void setRangeChecked(bool checked);
  void setRangeGroupVisible(bool visible);
  void setSwatchColours(const SwatchColours& colours);
  /// Unticks "АвтоЗум" and "Слежение", their signals included.
  void stopFollowing();
  /// "Печатать График" is offered only while something prints.
  void setPrintEnabled(bool enabled);

  /// The list and "Все линии" after the lines' titles, colours or visibility changed.
  void refreshLines();
  /// "Все линии" checked exactly when every line is shown.
  void syncAllLinesBox();
  /// The zoom buttons enabled as far as the scales can zoom.
  void showScales(const GraphScales& scales);
  /// The range group's buttons, labels and edits as the limits stand.
  void showLimits();

 signals:
  void autoZoomToggled(bool on);
  void trackingToggled(bool on);
  void trackingLineChanged(int line);
  /// Point markers switched or resized.
  void markersChanged();
  void backColourChosen(const QColor& colour);
  void gridColourChosen(const QColor& colour);
  void defaultColoursClicked();
  void printClicked();
  /// "Сохранить график как…".
  void savePictureClicked();
  void clearClicked();
  /// A zoom or pan button changed the scales.
  void scalesChanged();
  void showAllClicked();
  /// The limit lines' state or colours changed; the range group already shows it.
  void limitLinesChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void connectControls();
  void connectRangeGroup();
  void chooseLineColour(int row);
  /// Offers the swatch's colour for change; a chosen colour is shown and returned.
  std::optional<QColor> chooseSwatchColour(ColorSwatch* swatch);
  void pressLimitButton(bool max);
  void releaseLimitButton(bool max);

  std::unique_ptr<Ui::GraphControlPanel> ui_;
  GraphContent& content_;
  LimitLines& limits_;
  QListView* lineList_ = nullptr;
  LineListModel* lineModel_ = nullptr;
  ColourChooser chooseColour_;
};
