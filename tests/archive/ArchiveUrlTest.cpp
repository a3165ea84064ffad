/*
 * Checks how ArchiveUrl parses SQLite and PostgreSQL addresses and refuses others, and the order
 * in which defaultText picks an address. It also checks how StringSpan derives count, ends, usual
 * step and gaps from a list of times.
 */
#include <gtest/gtest.h>

#include "archive/ArchiveUrl.h"
#include "archive/StringSpan.h"

namespace {

TEST(ArchiveUrl, ReadsEveryFormAndRefusesTheRest) {
  // Port -1 stands for no port given. For refused cases only ok is checked; their other fields are
  // never compared.
  const struct {
    const char* text;
    bool ok;
    ArchiveUrl::Kind kind;
    const char* pathOrHost;
    int port;
    const char* user;
    const char* database;
  } cases[] = {
      {"sqlite:/data/archive.sqlite", true, ArchiveUrl::Kind::Sqlite, "/data/archive.sqlite", -1, "", ""},
      {"sqlite:///data/a.sqlite", true, ArchiveUrl::Kind::Sqlite, "/data/a.sqlite", -1, "", ""},
      {"sqlite:rel/a.sqlite", true, ArchiveUrl::Kind::Sqlite, "rel/a.sqlite", -1, "", ""},
      {"postgresql://net@db.example:6543/boreholes", true, ArchiveUrl::Kind::Postgresql, "db.example", 6543, "net",
       "boreholes"},
      {"postgresql://db.example/boreholes", true, ArchiveUrl::Kind::Postgresql, "db.example", -1, "", "boreholes"},
      {"postgresql:///boreholes?host=/run/postgresql&user=field", true, ArchiveUrl::Kind::Postgresql, "/run/postgresql",
       -1, "field", "boreholes"},
      {"sqlite:", false, ArchiveUrl::Kind::Sqlite, "", -1, "", ""},
      {"sqlite://host/a", false, ArchiveUrl::Kind::Sqlite, "", -1, "", ""},
      {"postgresql://db.example/", false, ArchiveUrl::Kind::Sqlite, "", -1, "", ""},
      {"postgresql://db.example:99999/x", false, ArchiveUrl::Kind::Sqlite, "", -1, "", ""},
      {"mysql://db/x", false, ArchiveUrl::Kind::Sqlite, "", -1, "", ""},
      {"/data/archive.sqlite", false, ArchiveUrl::Kind::Sqlite, "", -1, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    QString problem;
    const auto url = ArchiveUrl::parse(QString::fromUtf8(c.text), &problem);
    ASSERT_EQ(url.has_value(), c.ok) << problem.toStdString();
    if (!c.ok) {
      EXPECT_TRUE(problem.startsWith(QStringLiteral("неверный адрес архива")));
      continue;
    }
    EXPECT_EQ(url->kind, c.kind);
    // SQLite keeps its location in path and PostgreSQL in host, so one column serves both kinds.
    EXPECT_EQ(url->kind == ArchiveUrl::Kind::Sqlite ? url->path : url->host, QString::fromUtf8(c.pathOrHost));
    EXPECT_EQ(url->port, c.port);
    EXPECT_EQ(url->user, QString::fromUtf8(c.user));
    EXPECT_EQ(url->database, QString::fromUtf8(c.database));
    // What messages show reads back the same.
    const auto again = ArchiveUrl::parse(url->display());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->display(), url->display());
  }
}

TEST(ArchiveUrl, TheEnvironmentComesBeforeTheSettingsAndTheDefault) {
  qunsetenv("TUNDRABASE_ARCHIVE");
  // With TUNDRABASE_ARCHIVE unset, the default is archive.sqlite under XDG_DATA_HOME/tundrabase. A
  // settings value passed in replaces it, and the environment variable overrides both.
  qputenv("XDG_DATA_HOME", "/xdg");
  EXPECT_EQ(ArchiveUrl::defaultText(), QStringLiteral("sqlite:/xdg/tundrabase/archive.sqlite"));
  EXPECT_EQ(ArchiveUrl::defaultText(QStringLiteral("postgresql://h/d")), QStringLiteral("postgresql://h/d"));
  qputenv("TUNDRABASE_ARCHIVE", "sqlite:/env.sqlite");
  EXPECT_EQ(ArchiveUrl::defaultText(QStringLiteral("postgresql://h/d")), QStringLiteral("sqlite:/env.sqlite"));
  // Clears both variables so later tests in this process do not see them.
  qunsetenv("TUNDRABASE_ARCHIVE");
  qunsetenv("XDG_DATA_HOME");
}

TEST(StringSpan, ThePeriodIsTheUsualStepAndGapsAreLongerThanThreeOfThem) {
  // Hourly with a repeated time, a 3-hour step (not a gap) and a 5-hour one (a gap).
  const std::vector<int64_t> times = {
      0, 3600, 3600, 7200, 7200 + 3 * 3600, 7200 + 4 * 3600, 7200 + 9 * 3600, 7200 + 10 * 3600};
  // The steps are 3600, 0, 3600, 10800, 3600, 18000 and 3600, so the usual step is 3600. 10800 is
  // three periods and not a gap; 18000 is five, the only gap, from hour 6 to hour 11.
  const StringSpan s = StringSpan::of(times);
  EXPECT_EQ(s.count, 8);
  EXPECT_EQ(s.first, 0);
  EXPECT_EQ(s.last, 7200 + 10 * 3600);
  EXPECT_EQ(s.period, 3600);
  ASSERT_EQ(s.gaps.size(), 1u);
  EXPECT_EQ(s.gaps[0].from, 7200 + 4 * 3600);
  EXPECT_EQ(s.gaps[0].to, 7200 + 9 * 3600);
  // An empty list counts 0, and a single time has no step, so its period is 0.
  EXPECT_EQ(StringSpan::of({}).count, 0);
  EXPECT_EQ(StringSpan::of({5}).period, 0);
}

}  // namespace
