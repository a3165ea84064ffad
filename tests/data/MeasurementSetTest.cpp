/*
 * Checks that SensorLabelNumber rounds a distance in hundredths to the nearest whole number with
 * halves going to the even one, and that QuantityKindHeading gives a heading only for known kinds.
 */
#include <gtest/gtest.h>

#include "data/MeasurementBook.h"

TEST(MeasurementSet, SensorLabelsRoundHalfToEven) {
  const std::pair<int16_t, int> cases[] = {{100, 1}, {250, 2}, {350, 4}, {-50, 0}, {149, 1}, {-150, -2}};
  for (const auto& [distance, label] : cases) EXPECT_EQ(SensorLabelNumber(distance), label) << distance;
  EXPECT_EQ(QuantityKindHeading(1), "RH, %");
  EXPECT_TRUE(QuantityKindHeading(5).isEmpty());
}
