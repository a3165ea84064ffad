/*
 * Checks PictureCaption's static text helpers and its legend. composeTitle joins the logger id,
 * the quoted comment, the shown strings and the period with commas, and leaves out parts that are
 * empty or only spaces. period writes two moments in the locale's short date form, orders them
 * earliest first, and gives a single date when both fall on the same day. strings counts strings
 * from one. setLegend keeps one entry per line up to 16 lines; beyond that it gives a range text
 * and a colour key instead.
 */
#include <QLocale>

#include <gtest/gtest.h>

#include "base/DateTimeValue.h"
#include "graph/PictureCaption.h"

namespace {
// The result of encode is dereferenced directly, so every call here passes a real date and hour.
double day(int y, int m, int d, int h = 0) { return *DateTimeValue::encode(y, m, d, h); }
}  // namespace

TEST(PictureCaption, TitleNamesLoggerCommentShownAndPeriod) {
  // Each case gives the four parts and the expected title: a comment of spaces gets no quotes and
  // an empty shown text drops its comma, while the all-empty case yields an empty title.
  const struct {
    const char* id;
    const char* comment;
    const char* shown;
    const char* period;
    const char* title;
  } cases[] = {
      {"D122SN00101", "скв. 7", "термокоса 1", "с 13.11.2026 по 14.12.2026",
       "D122SN00101 «скв. 7», термокоса 1, с 13.11.2026 по 14.12.2026"},
      {"D122SN00101", "", "термокосы 1–2", "с 13.11.2026 по 14.12.2026",
       "D122SN00101, термокосы 1–2, с 13.11.2026 по 14.12.2026"},
      {"D124SN00042", "  ", "", "14.12.2026", "D124SN00042, 14.12.2026"},
      {"", "", "", "", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PictureCaption::composeTitle(QString::fromUtf8(c.id), QString::fromUtf8(c.comment),
                                           QString::fromUtf8(c.shown), QString::fromUtf8(c.period)),
              QString::fromUtf8(c.title))
        << c.title;
}

TEST(PictureCaption, PeriodInTheRegionalShortDateAndStringsCountedFromOne) {
  const QLocale ru(QLocale::Russian, QLocale::Russia);
  EXPECT_EQ(PictureCaption::period(day(2026, 11, 13), day(2026, 12, 14, 18), ru), "с 13.11.2026 по 14.12.2026");
  // Swapped arguments give the same text, so period orders the two moments itself.
  EXPECT_EQ(PictureCaption::period(day(2026, 12, 14, 18), day(2026, 11, 13), ru), "с 13.11.2026 по 14.12.2026");
  // Two hours on the same day give one date, and the hours never show.
  EXPECT_EQ(PictureCaption::period(day(2026, 12, 14, 1), day(2026, 12, 14, 23), ru), "14.12.2026");
  // Zero strings give empty text, which a title then leaves out as in the third title case.
  EXPECT_EQ(PictureCaption::strings(0), "");
  EXPECT_EQ(PictureCaption::strings(1), "термокоса 1");
  EXPECT_EQ(PictureCaption::strings(3), "термокосы 1–3");
}

// Up to 16 lines each has its entry; past that the legend gives the range and a colour key.
TEST(PictureCaption, LegendNamesUpTo16LinesThenGivesTheRangeAndKey) {
  std::vector<PictureCaption::Entry> lines;
  // Each colour is the line number cast to BgrColor, so the key can be checked by its first and
  // last values.
  for (int i = 1; i <= 17; ++i) lines.push_back({QStringLiteral("дат. %1,0 м").arg(i), static_cast<BgrColor>(i)});
  PictureCaption caption;
  caption.setLegend({lines.begin(), lines.begin() + 16});
  ASSERT_EQ(caption.entries.size(), 16u);
  EXPECT_EQ(caption.entries.back().title, "дат. 16,0 м");
  EXPECT_TRUE(caption.rangeText.isEmpty());
  EXPECT_TRUE(caption.key.empty());

  // With 17 lines the entries are cleared, rangeText joins the first and last titles with the
  // count, and key holds one colour per line in order.
  caption.setLegend(lines);
  EXPECT_TRUE(caption.entries.empty());
  EXPECT_EQ(caption.rangeText, "дат. 1,0 м … дат. 17,0 м, линий: 17");
  ASSERT_EQ(caption.key.size(), 17u);
  EXPECT_EQ(caption.key.front(), 1u);
  EXPECT_EQ(caption.key.back(), 17u);
  // The caption is not empty without entries, because the range text and key now carry the legend.
  EXPECT_FALSE(caption.isEmpty());
}
