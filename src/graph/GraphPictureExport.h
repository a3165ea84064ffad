#pragma once

#include <QColor>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

#include "graph/PictureCaption.h"

class FileChooser;
class QCustomPlot;
class QWidget;
class UserPrompt;

/// "Сохранить график как…" of the graph window: asks for a PNG, SVG or PDF file and a
/// size (the chart's size in the window, or one the user gives) and writes the chart as the
/// window shows it. UI thread only.
class GraphPictureExport {
 public:
  /// The size to draw at, offered the chart's size; nothing when cancelled.
  using SizeChooser = std::function<std::optional<QSize>(QSize windowSize)>;

  GraphPictureExport(UserPrompt& prompt, FileChooser& files, QWidget* parent);

  void setSizeChooser(SizeChooser chooser) { chooseSize_ = std::move(chooser); }

  /// Runs the command for chart with its panel in background, the caption's title above it
  /// and its legend below; true when a file was written.
  bool saveAs(QCustomPlot* chart, const QColor& background, const PictureCaption& caption = {});

  /// The size dialog: "Как в окне" or a width and height of the user's.
  static std::optional<QSize> askSize(QSize windowSize, QWidget* parent);

 private:
  UserPrompt& prompt_;
  FileChooser& files_;
  QWidget* parent_;
  SizeChooser chooseSize_;
  QString lastFile_;
};
