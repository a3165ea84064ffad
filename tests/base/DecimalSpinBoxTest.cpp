#include <QTest>

#include <gtest/gtest.h>

#include "base/DecimalNumber.h"
#include "base/DecimalSpinBox.h"

namespace {

// Typed as a user types, key by key, in the Russian regional settings of the tests: the point
// is as good a decimal mark as the comma, and nothing typed disappears on the way.
TEST(DecimalSpinBoxTest, TakesTheCommaAndThePointAndDropsNothingTyped) {
  const struct {
    const char* typed;
    double value;       ///< after the field is left
    const char* shown;  ///< after the field is left
  } cases[] = {
      {"-2.5", -2.5, "-2,50"},
      {"-2,5", -2.5, "-2,50"},
      {"1.5", 1.5, "1,50"},
      {".5", 0.5, "0,50"},
      {"7.", 7, "7,00"},
      {"2.346", 2.35, "2,35"},
      {"123456", 99999.99, "99999,99"},
  };
  DecimalSpinBox box;
  box.setDecimals(2);
  box.setRange(-99999.99, 99999.99);
  box.show();
  for (const auto& c : cases) {
    box.setValue(0);
    box.selectAll();
    QTest::keyClicks(&box, QString::fromLatin1(c.typed));
    EXPECT_EQ(box.text(), QString::fromLatin1(c.typed)) << c.typed << ": every key stays while typing";
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(box.value(), c.value) << c.typed;
    EXPECT_EQ(box.text(), QString::fromLatin1(c.shown)) << c.typed;
  }
  // What can never become a number is refused.
  box.setValue(0);
  box.selectAll();
  QTest::keyClicks(&box, QStringLiteral("1x,.5"));
  EXPECT_EQ(box.text(), QStringLiteral("1,5"));
}

TEST(DecimalNumberTest, ParsesEitherMarkAndOnlyWholeNumbers) {
  EXPECT_EQ(DecimalNumber::parse(u"-2.5"), -2.5);
  EXPECT_EQ(DecimalNumber::parse(u" 1,25 "), 1.25);
  EXPECT_EQ(DecimalNumber::parse(u"+3"), 3.0);
  for (const char16_t* bad : {u"", u"-", u",", u"1,2,3", u"1.2.3", u"1e5", u"2-", u"\u0661"})
    EXPECT_FALSE(DecimalNumber::parse(bad).has_value()) << QString::fromUtf16(bad).toStdString();
  EXPECT_TRUE(DecimalNumber::isPrefix(u"-"));
  EXPECT_TRUE(DecimalNumber::isPrefix(u"-,"));
  EXPECT_FALSE(DecimalNumber::isPrefix(u"1a"));
  EXPECT_EQ(DecimalNumber::decimalsOf(u"1.234"), 3);
}

}  // namespace
