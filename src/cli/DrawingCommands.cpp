// The commands whose work is in the drawing module: listed and dispatched like the others.
#include "cli/CliCommand.h"
#include "cli/DrawingModule.h"

namespace {

const CliCommand kPlot(
    "plot",
    "plot FILE.tmd OUT.(png|svg|pdf) [--logger N] [--by-sensor] [--size WxH] "
    "[--view profile|trumpet|map [--string K]] [--at DATE] [--from DATE --to DATE]",
    [](const QStringList& args) { return DrawingModule::run("tundraCliPlot", args); },
    "нарисовать график логгера N (по времени, по № датчика или по глубине) в рисунок PNG, SVG или PDF",
    CliCommand::Application::Offscreen);

}  // namespace
