/*
 * Tests three text helpers: GroupThousands splits digits into groups of three with spaces,
 * PadString fills to a width on one side, and CountText picks one of three Russian word forms by
 * the number.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "base/StringFunc.h"

TEST(GroupThousands, GroupsFromTheRight) {
  const struct {
    int64_t value;
    const char* text;
  } cases[] = {{0, "0"},
               {999, "999"},
               {1000, "1 000"},
               {1000005, "1 000 005"},
               {1000000, "1 000 000"},
               {-1234, "-1 234"},
               {INT64_MIN, "-9 223 372 036 854 775 808"}};
  // INT64_MIN is among the cases because its magnitude cannot be held in int64_t once negated.
  for (const auto& c : cases) EXPECT_EQ(GroupThousands(c.value), QString::fromLatin1(c.text)) << c.value;
}

TEST(PadString, FillsOnTheChosenSideOnly) {
  EXPECT_EQ(PadString("7", '0', 3, true), "007");
  EXPECT_EQ(PadString("7", ' ', 3, false), "7  ");
  // A text already longer than the width comes back whole, not cut.
  EXPECT_EQ(PadString("12345", '0', 3, true), "12345");
}

TEST(CountText, AgreesWithTheNumber) {
  const struct {
    int64_t n;
    const char* text;
  } cases[] = {{0, "0 датчиков"},     {1, "1 датчик"},       {2, "2 датчика"},        {4, "4 датчика"},
               {5, "5 датчиков"},     {11, "11 датчиков"},   {12, "12 датчиков"},     {14, "14 датчиков"},
               {21, "21 датчик"},     {22, "22 датчика"},    {25, "25 датчиков"},     {101, "101 датчик"},
               {111, "111 датчиков"}, {112, "112 датчиков"}, {1000, "1000 датчиков"}, {-1, "-1 датчик"}};
  // 11 to 14 and 111, 112 take the third form although they end in 1 to 4; 21, 101 and -1 take the
  // first.
  for (const auto& c : cases)
    EXPECT_EQ(CountText(c.n, QStringLiteral("датчик"), QStringLiteral("датчика"), QStringLiteral("датчиков")),
              QString::fromUtf8(c.text))
        << c.n;
}
