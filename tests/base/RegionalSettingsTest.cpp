#include <QDate>
#include <QLocale>

#include <gtest/gtest.h>

#include "base/RegionalSettings.h"

// A C/POSIX system locale has no regional data for the users; any real locale is kept.
TEST(RegionalSettings, ProgramLocaleReplacesOnlyTheCLocale) {
  const QDate date(2026, 8, 5);
  const struct {
    QLocale system;
    QLocale::Language language;
    const char* shortDate;
  } cases[] = {
      {QLocale::c(), QLocale::Russian, "05.08.2026"},
      {QLocale(QLocale::Russian, QLocale::Russia), QLocale::Russian, "05.08.2026"},
      {QLocale(QLocale::German, QLocale::Germany), QLocale::German, "05.08.26"},
      {QLocale(QLocale::English, QLocale::UnitedStates), QLocale::English, "8/5/26"},
  };
  for (const auto& c : cases) {
    const QLocale chosen = RegionalSettings::programLocale(c.system);
    EXPECT_EQ(chosen.language(), c.language) << c.system.name().toStdString();
    EXPECT_EQ(chosen.toString(date, QLocale::ShortFormat), QString::fromUtf8(c.shortDate))
        << c.system.name().toStdString();
  }
  // The time read-outs keep no English day-period or zone in the stand-in.
  const QLocale stand = RegionalSettings::programLocale(QLocale::c());
  EXPECT_EQ(QTime(9, 50, 40).toString(RegionalSettings::longTimeFormat(stand)), QStringLiteral("09:50:40"));
}
