#include "graph/GraphSettings.h"

#include "base/IniField.h"
#include "base/IniFile.h"

namespace {

struct Key {
  const char* name;
  IniField<GraphSettings> field;
};

// The keys in file order; loading and saving both walk it. Colours are TColor fields, stored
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
    {"yAxisMin", iniMember<&GraphSettings::yAxisMin>()},
    {"yAxisMax", iniMember<&GraphSettings::yAxisMax>()},
    {"WindowHeight", iniMember<&GraphSettings::windowHeight>()},
    {"WindowWidth", iniMember<&GraphSettings::windowWidth>()},
    {"WindowXPos", iniMember<&GraphSettings::windowXPos>()},
    {"WindowYPos", iniMember<&GraphSettings::windowYPos>()},
};

}  // namespace

GraphSettings GraphSettings::load(const IniFile& ini, const GraphSettings& defaults, const QString& section) {
  GraphSettings g = defaults;
  for (const Key& key : kKeys) readIniField(ini, section, QString::fromLatin1(key.name), key.field, g);
  return g;
}

void GraphSettings::save(IniFile& ini, const QString& section) const {
  for (const Key& key : kKeys) writeIniField(ini, section, QString::fromLatin1(key.name), key.field, *this);
}
