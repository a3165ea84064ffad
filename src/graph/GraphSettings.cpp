#include "graph/GraphSettings.h"

#include "base/IniField.h"
#include "base/IniFile.h"

namespace {

/// Keys written only while the settings hold a range of that kind of graph.
enum class Range { None, Time, Sensor };

struct Key {
  const char* name;
  IniField<GraphSettings> field;
  Range range = Range::None;
};

// The keys in file order; loading and saving both walk it. Colours are BgrColor fields, stored
// as the signed integers of their 32 bits.
constexpr Key kKeys[] = {
    {"Autozoom", iniMember<&GraphSettings::autoZoom>()},
    {"BackColor", iniMember<&GraphSettings::backColor>()},
    {"GridColor", iniMember<&GraphSettings::gridColor>()},
    {"Tracking", iniMember<&GraphSettings::tracking>()},
    {"TrackingLine", iniMember<&GraphSettings::trackingLine>()},
    {"Dots", iniMember<&GraphSettings::dots>()},
    {"DotSize", iniMember<&GraphSettings::dotSize>()},
    {"SetRange", iniMember<&GraphSettings::setRange>()},
    {"RangeMin", iniMember<&GraphSettings::rangeMin>()},
    {"RangeMax", iniMember<&GraphSettings::rangeMax>()},
    {"RangeMinColor", iniMember<&GraphSettings::rangeMinColor>()},
    {"RangeMaxColor", iniMember<&GraphSettings::rangeMaxColor>()},
    {"xAxisScaleIndex", iniMember<&GraphSettings::xAxisScaleIndex>()},
    {"yAxisMin", iniMember<&GraphSettings::yAxisMin>(), Range::Time},
    {"yAxisMax", iniMember<&GraphSettings::yAxisMax>(), Range::Time},
    {"SensorYAxisMin", iniMember<&GraphSettings::sensorYAxisMin>(), Range::Sensor},
    {"SensorYAxisMax", iniMember<&GraphSettings::sensorYAxisMax>(), Range::Sensor},
    {"WindowHeight", iniMember<&GraphSettings::windowHeight>()},
    {"WindowWidth", iniMember<&GraphSettings::windowWidth>()},
    {"WindowXPos", iniMember<&GraphSettings::windowXPos>()},
    {"WindowYPos", iniMember<&GraphSettings::windowYPos>()},
};

}  // namespace

GraphSettings GraphSettings::load(const IniFile& ini, const GraphSettings& defaults, const QString& section) {
  GraphSettings g = defaults;
  for (const Key& key : kKeys) readIniField(ini, section, QString::fromLatin1(key.name), key.field, g);
  // A range counts as saved only when both its ends read as numbers.
  auto saved = [&](const char* minKey, const char* maxKey) {
    double value = 0;
    return IniFile::parseReal(ini.value(section, QString::fromLatin1(minKey)), value) &&
           IniFile::parseReal(ini.value(section, QString::fromLatin1(maxKey)), value);
  };
  g.timeYSaved = saved("yAxisMin", "yAxisMax");
  g.sensorYSaved = saved("SensorYAxisMin", "SensorYAxisMax");
  return g;
}

void GraphSettings::save(IniFile& ini, const QString& section) const {
  for (const Key& key : kKeys) {
    if ((key.range == Range::Time && !timeYSaved) || (key.range == Range::Sensor && !sensorYSaved)) continue;
    writeIniField(ini, section, QString::fromLatin1(key.name), key.field, *this);
  }
}
