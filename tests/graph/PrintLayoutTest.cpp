#include <gmock/gmock.h>

#include "graph/PrintLayout.h"

namespace {

// A printer page of 720 × 1020 device pixels in portrait shows in the dialog's frame as a
// page of 180 × 255 pixels, centred.
constexpr QSize kFrame{305, 263};
constexpr QSize kPrinterPage{720, 1020};
const QRect kPage{62, 4, 180, 255};

TEST(PrintLayoutTest, SmallChartsAreRaisedToTheLeastSizeKeepingTheirProportions) {
  struct Case {
    QSize chart, printed;
  } cases[] = {
      {{80, 60}, {101, 76}},    // factor 1.25: 100 and 75 truncated, plus 1
      {{50, 100}, {101, 201}},  // the width decides
      {{200, 50}, {301, 76}},   // the height decides
      {{100, 75}, {100, 75}},   // at the least size: as it is
      {{700, 400}, {700, 400}},
  };
  for (const Case& c : cases) EXPECT_EQ(PrintLayout::plotSizeFor(c.chart), c.printed) << c.chart.width();
}

TEST(PrintLayoutTest, FitsByProportionsAndCentresWithTruncatedOffsets) {
  EXPECT_EQ(PrintLayout::fitAspect(2.0, {101, 40}), QRect(10, 0, 80, 40));  // (101 - 80) / 2 = 10.5 -> 10
  EXPECT_EQ(PrintLayout::fitAspect(2.0, {100, 61}), QRect(0, 5, 100, 50));  // 5.5 -> 5
  EXPECT_EQ(PrintLayout::pageRect(kFrame, kPrinterPage), kPage);
  EXPECT_EQ(PrintLayout::pageRect(kFrame, kPrinterPage.transposed()), QRect(4, 26, 297, 210));
}

TEST(PrintLayoutTest, PlotAreaLeavesATenthOfThePageRoundedHalfToEven) {
  // A tenth of 255 is 25.5, which rounds to 26; of 180 it is 18.
  EXPECT_EQ(PrintLayout::plotArea(kPage), QRect(62 + 18, 4 + 26, 180 - 36, 255 - 52));
  // A tiny page still keeps a margin of one pixel.
  EXPECT_EQ(PrintLayout::plotArea(QRect(0, 0, 4, 4)), QRect(1, 1, 2, 2));
}

TEST(PrintLayoutTest, FirstPrintTurnsThePageToTheChartOnce) {
  for (const auto& [chart, landscape] : {std::pair{QSize(526, 528), false}, std::pair{QSize(700, 400), true}}) {
    PrintLayout layout;
    layout.takeChart(chart);
    ASSERT_TRUE(layout.firstPrintLandscape().has_value());
    EXPECT_EQ(*layout.firstPrintLandscape(), landscape) << chart.width();
    ASSERT_TRUE(layout.needsLayout());
    layout.layOut(kFrame, kPrinterPage);
    layout.takeChart(QSize(400, 700));
    EXPECT_FALSE(layout.firstPrintLandscape().has_value());
  }
}

TEST(PrintLayoutTest, NormalModePlacesByProportionsAndFitModeFillsTheArea) {
  PrintLayout layout;
  layout.takeChart({700, 400});
  layout.layOut(kFrame, kPrinterPage);
  EXPECT_EQ(layout.page(), kPage);
  EXPECT_EQ(layout.area(), QRect(80, 30, 144, 203));
  // 144 wide at 1.75 is 82 high (82.29), centred in 203: (203 - 82) / 2 = 60.
  EXPECT_EQ(layout.image(), QRect(80, 90, 144, 82));
  layout.setFitMode(true);
  layout.place();
  EXPECT_EQ(layout.image(), layout.area());
}

TEST(PrintLayoutTest, PlacementSurvivesSmallChangesOfProportionsOnly) {
  struct Case {
    QSize next;
    bool fit;
    bool reset;
  } cases[] = {
      {{707, 400}, false, false},   // 1 % wider: the user's placement stays
      {{721, 400}, false, true},    // 3 % wider in "Нормальный": laid out again
      {{721, 400}, true, false},    // "Вписать" fills the area whatever the chart
      {{1400, 800}, false, false},  // same proportions, other size
  };
  for (const Case& c : cases) {
    PrintLayout layout;
    layout.takeChart({700, 400});
    layout.layOut(kFrame, kPrinterPage);
    layout.setFitMode(c.fit);
    layout.setImage(QRect(70, 40, 100, 57));
    layout.takeChart(c.next);
    EXPECT_EQ(layout.needsLayout(), c.reset) << c.next.width() << (c.fit ? " fit" : "");
  }
}

TEST(PrintLayoutTest, MapsThePictureOntoThePrinterPage) {
  // left 794 × 18 / 180 = 79.4; top 1123 × 26 / 255 = 114.5016;
  // width 794 × 144 / 180 = 635.2; height 1123 × 100 / 255 = 440.4.
  EXPECT_EQ(PrintLayout::mapToPrinter(kPage, QRect(80, 30, 144, 100), {794, 1123}), QRect(79, 115, 635, 440));
  // 1000 × 9 / 180 = 50, 1000 × 9 / 255 = 35.29; 1000 × 45 / 180 = 250 and 1000 × 45 / 255 = 176.47.
  EXPECT_EQ(PrintLayout::mapToPrinter(kPage, QRect(71, 13, 45, 45), {1000, 1000}), QRect(50, 35, 250, 176));
  EXPECT_EQ(PrintLayout::mapToPrinter(kPage, kPage, {794, 1123}), QRect(0, 0, 794, 1123));
}

TEST(PrintLayoutTest, MovesAreHeldAtThePageEdges) {
  const QRect image(80, 30, 100, 50);
  EXPECT_EQ(PrintLayout::moveWithin(image, {10, -5}, kPage), QRect(90, 25, 100, 50));
  EXPECT_EQ(PrintLayout::moveWithin(image, {-500, -500}, kPage), QRect(62, 4, 100, 50));
  EXPECT_EQ(PrintLayout::moveWithin(image, {500, 500}, kPage), QRect(142, 209, 100, 50));
}

TEST(PrintLayoutTest, ResizesKeepProportionsWithinThePageAndAboveTheLeastSize) {
  const QRect image(80, 30, 100, 50);  // aspect 2
  EXPECT_EQ(PrintLayout::resizeRight(image, 20, 2.0, kPage), QRect(80, 30, 120, 60));
  // The right edge stops at the page (242): 162 wide, 81 high.
  EXPECT_EQ(PrintLayout::resizeRight(image, 500, 2.0, kPage), QRect(80, 30, 162, 81));
  EXPECT_EQ(PrintLayout::resizeBottom(image, 10, 2.0, kPage), QRect(80, 30, 120, 60));
  // A tall picture held by the page's bottom (259) when its right edge is dragged.
  EXPECT_EQ(PrintLayout::resizeRight(QRect(80, 200, 40, 40), 100, 1.0, kPage), QRect(80, 200, 59, 59));
  // Shrinking stops short of 19 × 15: the least the rules allow is refused.
  EXPECT_EQ(PrintLayout::resizeRight(image, -90, 2.0, kPage), std::nullopt);  // 18 wide
  EXPECT_EQ(PrintLayout::resizeRight(image, -60, 2.0, kPage), QRect(80, 30, 40, 20));
  EXPECT_EQ(PrintLayout::resizeBottom(image, -45, 2.0, kPage), std::nullopt);  // 14 high
  EXPECT_EQ(PrintLayout::resizeBottom(QRect(80, 30, 40, 20), -5, 2.0, kPage), QRect(80, 30, 30, 15));
}

}  // namespace

// A larger preview frame gives a larger page; the picture keeps its place on the sheet.
TEST(PrintLayoutTest, PictureKeepsItsPlaceOnThePageWhenTheFrameGrows) {
  PrintLayout layout;
  layout.takeChart({700, 400});
  const QSize printerPage(1123, 794);
  layout.layOut({305, 263}, printerPage);
  const QRect page = layout.page();
  layout.setImage(layout.image().translated(10, 5));
  const QRect image = layout.image();

  layout.resizeFrame({905, 663}, printerPage);
  const QRect grown = layout.page();
  EXPECT_EQ(grown, PrintLayout::pageRect({905, 663}, printerPage));
  ASSERT_GT(grown.width(), 2 * page.width());
  const double f = double(grown.width()) / page.width();
  EXPECT_NEAR(layout.image().x() - grown.x(), (image.x() - page.x()) * f, 1);
  EXPECT_NEAR(layout.image().y() - grown.y(), (image.y() - page.y()) * f, 1);
  EXPECT_NEAR(layout.image().width(), image.width() * f, 1);
  EXPECT_TRUE(grown.contains(layout.image()));

  layout.resizeFrame({305, 263}, printerPage);
  EXPECT_EQ(layout.page(), page);
  EXPECT_NEAR(layout.image().x(), image.x(), 1);
  EXPECT_NEAR(layout.image().width(), image.width(), 1);
}
