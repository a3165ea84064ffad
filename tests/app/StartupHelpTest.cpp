/*
 * Checks StartupHelp::answer over a table of argument lists: the help flags give the usage text,
 * the version flags the version line, and --help followed by --version gives the version; every
 * other list, window options included, gives an empty answer so the window starts.
 */
#include <gtest/gtest.h>

#include "Version.h"
#include "app/StartupHelp.h"

namespace {

TEST(StartupHelp, AnswersHelpAndVersionAndLetsEverythingElseStart) {
  const QString usage = StartupHelp::usageText();
  const QString version = QStringLiteral("tundrabase " TUNDRA_VERSION_TEXT "\n");
  const struct {
    QStringList args;
    QString expected;
  } cases[] = {
      {{"--help"}, usage},
      {{"-h"}, usage},
      {{"--version"}, version},
      {{"-v"}, version},
      {{"--simulate", "gsm", "--version"}, version},  // the window's own options do not stop it
      {{"--help", "--version"}, version},
      {{"data.tmd", "--help"}, usage},
      {{}, {}},
      {{"data.tmd"}, {}},
      {{"--simulate=rf", "data.tmd"}, {}},
      {{"--bench-open", "x.tmd"}, {}},
  };
  // On failure the arguments are printed to name the failing case.
  for (const auto& c : cases) EXPECT_EQ(StartupHelp::answer(c.args), c.expected) << c.args.join(' ').toStdString();
  EXPECT_TRUE(usage.startsWith(QStringLiteral("Использование: tundrabase ")));
  EXPECT_TRUE(usage.contains(QStringLiteral("--simulate")));
}

}  // namespace
