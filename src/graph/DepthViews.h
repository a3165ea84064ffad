#pragma once

#include <QWidget>

#include <memory>
#include <vector>

#include "data/MeasurementSet.h"

class DepthMapView;
class DepthString;
class IndicatorsView;
class QCPColorMap;
class QCPGraph;
class QComboBox;
class QCustomPlot;
class QDate;
class QDateEdit;
class QLabel;
class QPushButton;
class QSlider;
class QStackedWidget;
class QTableWidget;

/// The graph window's views of a thermal string along depth: depth profiles at chosen times,
/// the minimum/mean/maximum "trumpet" of a period, and a depth × time colour map with the
/// 0 °C isotherm, and the yearly permafrost indicators, beside a table of the active-layer
/// thickness of each season. Depth grows downward in metres. The views work on their own copy
/// of one logger's measurements, taken when a graph is shown, so a later download cannot
/// change them underneath. UI thread only.
class DepthViews : public QWidget {
  Q_OBJECT

 public:
  enum class View { Graphs = 0, Profile = 1, Trumpet = 2, Map = 3, Indicators = 4 };

  explicit DepthViews(QWidget* parent = nullptr);
  ~DepthViews() override;

  /// The row with the view choice ("Вид") and the string choice, for above the charts.
  QWidget* viewBar() const { return bar_; }

  /// Takes a copy of logger's strings; the depth choices are enabled when one of them has
  /// depth views.
  void setSource(const MeasurementSet& set, int logger, const QString& loggerId);
  View view() const;
  void setView(View view);
  /// The chart of the depth view shown; null while the time or sensor graphs are shown.
  QCustomPlot* currentPlot() const;

  // For tests and tools.
  QCustomPlot* profilePlot() const { return profilePlot_; }
  QCustomPlot* trumpetPlot() const { return trumpetPlot_; }
  QCustomPlot* mapPlot() const;
  QSlider* profileSlider() const { return slider_; }
  QTableWidget* seasonTable() const { return seasons_; }
  QCPColorMap* colorMap() const;
  IndicatorsView* indicatorsView() const { return indicators_; }
  /// Rebuilds the map's picture now while the map is shown (it follows zoom and size on its
  /// own, a moment later).
  void rebuildMap();
  /// Why no depth view can be drawn; empty while one can.
  QString problem() const;
  /// What the depth view shown draws, in words: the string, and the time or period.
  QString caption() const;
  /// Shows the profile of the measurement nearest to day (a day count); false when the
  /// string chosen has no measurement.
  bool showProfileNearest(double day);
  /// Chooses string tk (0-based) of the logger for the depth views, taken when one is
  /// shown; false when that string has no depth views.
  bool chooseStringNumber(int tk);
  /// The trumpet's period, whole days; dates outside the record are moved onto it.
  void setTrumpetPeriod(const QDate& from, const QDate& to);

 signals:
  /// The view choice moved between the graphs and a depth view.
  void depthViewChosen(bool depth);

 private:
  void buildUi();
  QWidget* buildProfilePage();
  QWidget* buildTrumpetPage();
  void chooseString(int index);
  /// Computes the chosen string's figures if a new source left them waiting.
  void takeStaleString();
  void showProblem(const QString& text);
  void refreshAll();
  void showProfileAt(int position);
  /// The profile's legend into the corner of the plot where it covers no point.
  void placeProfileLegend();
  void pinProfile();
  void clearPinned();
  void refreshTrumpet();
  void refreshSeasons();
  void refreshIndicators();

  QWidget* bar_ = nullptr;
  QComboBox* viewChoice_ = nullptr;
  QComboBox* stringChoice_ = nullptr;
  QLabel* stringLabel_ = nullptr;
  QStackedWidget* pages_ = nullptr;
  QLabel* problem_ = nullptr;
  QTableWidget* seasons_ = nullptr;
  QLabel* zeroAmplitude_ = nullptr;

  QCustomPlot* profilePlot_ = nullptr;
  QCPGraph* liveProfile_ = nullptr;
  std::vector<QCPGraph*> pinned_;
  QSlider* slider_ = nullptr;
  QLabel* profileTime_ = nullptr;
  QPushButton* pinButton_ = nullptr;
  QPushButton* clearButton_ = nullptr;

  QCustomPlot* trumpetPlot_ = nullptr;
  QCPGraph* minGraph_ = nullptr;
  QCPGraph* meanGraph_ = nullptr;
  QCPGraph* maxGraph_ = nullptr;
  QDateEdit* fromEdit_ = nullptr;
  QDateEdit* toEdit_ = nullptr;
  QLabel* trumpetCount_ = nullptr;

  DepthMapView* map_ = nullptr;

  IndicatorsView* indicators_ = nullptr;

  MeasurementSet set_;  ///< one logger: the copy the views read
  QString loggerId_;
  std::vector<int> strings_;  ///< usable strings of the copy
  std::unique_ptr<DepthString> string_;
  bool stale_ = false;  ///< string_ waits for the first depth view after a new source
};
