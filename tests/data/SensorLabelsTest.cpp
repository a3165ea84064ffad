/*
 * Checks SensorLabels, which names each sensor of a string by its rounded label number unless two
 * labels coincide, and then names every sensor by its position in metres, adding an ordinal where
 * a position repeats. namesOf decides collide once for the whole string and passes it to text for
 * every sensor, so one string never mixes both kinds of name. axisValue gives the matching number
 * for a chart axis, the label or the metres.
 */
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "data/SensorLabels.h"

namespace {

const QLocale kRussian(QLocale::Russian, QLocale::Russia);

QStringList namesOf(const std::vector<int16_t>& distances) {
  const bool collides = SensorLabels::collide(distances);
  QStringList names;
  for (size_t s = 0; s < distances.size(); ++s) names << SensorLabels::text(distances, s, collides, kRussian);
  return names;
}

}  // namespace

TEST(SensorLabels, NamesAreLabelNumbersUnlessTheyCollideThenPositionsInMetres) {
  const struct {
    std::vector<int16_t> distances;
    bool collides;
    QStringList names;
    std::vector<double> axis;
  } cases[] = {
      {{100, 200, 300}, false, {"1", "2", "3"}, {1, 2, 3}},
      {{100, 250, 350}, false, {"1", "2", "4"}, {1, 2, 4}},  // halves to even, still apart
      {{0, 50, 100, 150}, true, {"0 м", "0,5 м", "1 м", "1,5 м"}, {0, 0.5, 1, 1.5}},
      {{-50, 0, 25, 1000}, true, {"-0,5 м", "0 м", "0,25 м", "10 м"}, {-0.5, 0, 0.25, 10}},
      // One and the same position twice: the ordinal in the string tells them apart.
      {{100, 100, 200}, true, {"1 м (1)", "1 м (2)", "2 м"}, {1, 1, 2}},
      {{32767, -32768}, false, {"328", "-328"}, {328, -328}},
      {{}, false, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.distances));
    EXPECT_EQ(SensorLabels::collide(c.distances), c.collides);
    const QStringList names = namesOf(c.distances);
    EXPECT_EQ(names, c.names);
    // Whatever the distances, the names within one string must be distinct.
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size());
    for (size_t s = 0; s < c.distances.size(); ++s)
      EXPECT_DOUBLE_EQ(SensorLabels::axisValue(c.distances[s], c.collides), c.axis[s]) << s;
  }
  // An index past the string gives an empty name; the locale argument may be left out.
  EXPECT_EQ(SensorLabels::text({100}, 1, false), "");  // beyond the string
}
