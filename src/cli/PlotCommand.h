#pragma once

#include <QDateTime>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

#include "cli/CliParsed.h"
#include "graph/GraphLines.h"

class CliCommand;

/// tundrabase-cli plot FILE.tmd OUT.(png|svg|pdf) ...: a logger's graph or one of its depth
/// views as a picture. The drawing runs in the drawing module (PlotDrawing.cpp).
struct PlotOptions {
  /// The graphs over time, or a view by depth.
  enum class View { Graphs, Profile, Trumpet, Map };

  QString input;
  QString output;
  int logger = 0;
  GraphPresentation presentation = GraphPresentation::ByTime;
  bool bySensorAsked = false;
  View view = View::Graphs;
  int string = 0;  ///< 1-based; 0: the first string with depth views
  std::optional<QDateTime> at;
  QSize size{800, 600};
  std::optional<QDateTime> from;
  std::optional<QDateTime> to;
};

CliParsed<PlotOptions> parsePlotArguments(const QStringList& args);
const CliCommand& plotCommand();

/// The usage text, also printed by the drawing module after a problem.
extern const char* const kPlotUsage;
