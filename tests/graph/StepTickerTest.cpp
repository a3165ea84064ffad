/*
 * Tests StepTicker, which is built from a function giving the grid step for a range and a function
 * giving each tick's label. The generate helper calls the ticker with the C locale, format 'g' and
 * precision 6, and collects all ticks, sub ticks and labels. It then copies the ticks lying inside
 * the range into inRange, so that the expectations look only at the visible ticks.
 */
#include <QLocale>

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "graph/AxisTicks.h"
#include "graph/StepTicker.h"

namespace {

struct Ticks {
  std::vector<double> inRange;
  QVector<double> subTicks;
  QVector<QString> labels;
  QVector<double> all;
};

Ticks generate(StepTicker& ticker, QCPRange range) {
  Ticks t;
  ticker.generate(range, QLocale::c(), QLatin1Char('g'), 6, t.all, &t.subTicks, &t.labels);
  std::copy_if(t.all.begin(), t.all.end(), std::back_inserter(t.inRange),
               [&](double tick) { return range.contains(tick); });
  return t;
}

}  // namespace

TEST(StepTicker, TicksOnEveryGridStepWithOneSubTickAndTheCallersLabels) {
  StepTicker ticker([](double min, double max) { return AxisTicks::value(min, max, 2.5); },
                    [](double tick) { return QStringLiteral("t%1").arg(tick); });
  const Ticks t = generate(ticker, {-5, 10});
  // From -5 to 10 on a 2.5 step there are seven ticks, both ends included.
  EXPECT_EQ(t.inRange, (std::vector<double>{-5, -2.5, 0, 2.5, 5, 7.5, 10}));
  ASSERT_EQ(t.labels.size(), t.all.size());
  EXPECT_EQ(t.labels[t.all.indexOf(7.5)], "t7.5");
  // Exactly one sub tick lies between each pair of neighbouring ticks, so there is one fewer than
  // the ticks.
  EXPECT_EQ(t.subTicks.size(), t.all.size() - 1);  // one between each two ticks
}

TEST(StepTicker, ARangeFarWiderThanTheGridOrNoStepFallsBackToAFewTicks) {
  // A step of 1 over 0 … 1000 would need 1001 ticks, and a zero or negative step gives no grid; in
  // each case at most 20 ticks result.
  for (const double step : {1.0, 0.0, -1.0}) {
    SCOPED_TRACE(step);
    StepTicker ticker([step](double min, double max) { return AxisTicks::value(min, max, step); },
                      [](double tick) { return QString::number(tick); });
    EXPECT_LE(generate(ticker, {0, 1000}).all.size(), 20);
  }
  // Sixty steps are still drawn one by one.
  StepTicker ticker([](double min, double max) { return AxisTicks::value(min, max, 1.0); },
                    [](double tick) { return QString::number(tick); });
  // Over 0 … 60 the grid on a step of 1 is still used: 61 ticks inside the range.
  EXPECT_EQ(generate(ticker, {0, 60}).inRange.size(), 61u);
}
