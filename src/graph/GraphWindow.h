#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "base/Clock.h"
#include "graph/GraphContent.h"
#include "graph/GraphLines.h"
#include "graph/GraphSettings.h"
#include "graph/LimitLines.h"
#include "graph/PictureCaption.h"

class DepthViews;
class FileChooser;
class GraphChartSync;
class GraphControlPanel;
class GraphPictureExport;
class GraphPlotGestures;
class QCPGraph;
class QCustomPlot;
class QLabel;
class QToolButton;
class UserPrompt;
struct GraphReadout;

/// The graph window: one chart of time or sensor lines with its line list, colours,
/// point markers, fixed-step zoom and pan, AutoZoom, tracking, limit lines and the pointer
/// read-out. One instance lives for the whole run; it is hidden, not destroyed, on close.
/// It reads its section of the settings file at every show and writes it at every close.
/// UI thread only.
class GraphWindow : public QWidget, public GraphWindowView {
  Q_OBJECT

 public:
  /// Colour chooser of the swatches: the chosen colour, or nothing when cancelled.
  using ColorChooser = std::function<std::optional<QColor>(const QColor& initial)>;

  explicit GraphWindow(UserPrompt& prompt, const Clock& clock = Clock::system(), QWidget* parent = nullptr);
  /// A window that asks its questions in message boxes of its own, over itself.
  explicit GraphWindow(const Clock& clock = Clock::system(), QWidget* parent = nullptr);
  ~GraphWindow() override;

  /// The settings file whose "Graphic " section the window keeps.
  void setSettingsPath(const QString& iniFileName) { settingsPath_ = iniFileName; }
  void setColorChooser(ColorChooser chooser) { chooseColor_ = std::move(chooser); }

  // GraphWindowView
  GraphContent& content() override { return content_; }
  bool isShowing() const override { return isVisible(); }
  void closeWindow() override;
  void showWindow() override;
  void setRangeGroupVisible(bool visible) override;
  void setBusyCursor(bool busy) override;
  void setDepthSource(const MeasurementSet& set, int logger, const QString& loggerId,
                      const QString& comment = QString()) override;

  /// Rebuilds the line list, restores the settings and fits the axes.
  void PrepareToShow();
  void ViewAll();
  void SetXAxisParameter();
  void DefaultGraphicScale();
  void ApplyXScale(bool fit);
  void ApplyYScale(bool fit);
  void AdjustXScaleIndex();
  void AdjustYScaleIndex();

  QCustomPlot* chart() const { return chart_; }
  /// Profiles, trumpet and depth × time map of the logger shown.
  DepthViews* depthViews() const { return depthViews_; }
  /// "Сохранить график как…".
  GraphPictureExport& pictureExport() const { return *pictureExport_; }
  /// The file dialogs "Сохранить как…" asks through, in place of the window's own.
  void setFileChooser(FileChooser& files);
  int TrackingLine() const { return trackingLine_; }
  const LimitLines& limits() const { return limits_; }
  /// The drawn graph of line i (0-based, chart order); null when out of range.
  QCPGraph* graphOf(int line) const;
  /// What a printout or picture of chart (the graph or a depth view) says about it: the
  /// logger and its comment, the thermal strings or the depth view's subject, the period
  /// shown, and the legend of the graph's visible lines.
  PictureCaption pictureCaption(QCustomPlot* chart) const;

 signals:
  /// "Печатать График": hands the chart to printing.
  void printRequested(QCustomPlot* chart);

 protected:
  void connectNotify(const QMetaMethod& signal) override;
  void disconnectNotify(const QMetaMethod& signal) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  GraphWindow(UserPrompt* prompt, const Clock& clock, QWidget* parent);
  void buildUi();
  /// The user zoomed or panned: AutoZoom and tracking let go, so the view stays.
  void userMovedView();
  /// The window within the screen it shows on, frame included.
  void placeOnScreen();
  void connectPanel();
  void loadSettings();
  void saveSettings();
  GraphSettings currentSettings() const;

  void onLinesChanged();
  void onContentChanged();
  void syncGraphs();
  void applyMarkers();
  void syncAxes();
  void showReadout(const GraphReadout& readout);
  void setTrackingLine(int line);
  std::optional<QColor> chooseColor(const QColor& initial);
  /// A settings colour as the window shows it, system colours from its palette.
  QColor toQColor(BgrColor colour) const;

  std::unique_ptr<UserPrompt> ownPrompt_;
  UserPrompt& prompt_;
  GraphContent content_;
  LimitLines limits_;
  ColorChooser chooseColor_;
  QString settingsPath_;
  // The logger the graphs show, for the captions of printouts and pictures.
  QString loggerId_;
  QString loggerComment_;
  int stringCount_ = 0;
  double dataFrom_ = 0;
  double dataTo_ = 0;
  GraphSettings shown_;                 ///< settings as read at the last show (geometry, saved axis)
  std::optional<GraphKind> shownKind_;  ///< the kind of graph of the last show, if any
  int trackingLine_ = 1;
  BgrColor backColor_ = ClBtnFace;
  BgrColor gridColor_ = RgbColor(128, 128, 128);

  QCustomPlot* chart_ = nullptr;
  QLabel* statusFirst_ = nullptr;
  QLabel* statusSecond_ = nullptr;
  GraphControlPanel* panel_ = nullptr;
  QToolButton* depthPrint_ = nullptr;
  QToolButton* depthSave_ = nullptr;
  DepthViews* depthViews_ = nullptr;
  GraphPlotGestures* gestures_ = nullptr;
  std::unique_ptr<GraphChartSync> chartSync_;
  std::unique_ptr<FileChooser> files_;
  std::unique_ptr<GraphPictureExport> pictureExport_;
  QTimer timerAutoZoom_;
  QTimer timerAutoDrag_;
  QTimer syncTimer_;
};
