/*
 * Checks that the About texts put the version's first dotted part at the end of the designation
 * line and the whole version in the build line, down to an empty version.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "app/AboutTexts.h"

TEST(AboutTexts, DesignationCarriesTheMajorVersion) {
  const struct {
    const char* version;
    const char* designation;
    const char* build;
  } cases[] = {{"1.0.0.1", "Версия 643.48213975.00062-01", "Сборка 1.0.0.1"},
               {"12.3.0.7", "Версия 643.48213975.00062-12", "Сборка 12.3.0.7"},
               {"123.0.0.0", "Версия 643.48213975.00062-123", "Сборка 123.0.0.0"},
               {"", "Версия 643.48213975.00062-", "Сборка "}};
  for (const auto& c : cases) {
    const AboutTexts t = AboutTexts::fromVersion(QString::fromUtf8(c.version));
    EXPECT_EQ(t.version, QString::fromUtf8(c.designation));
    EXPECT_EQ(t.build, QString::fromUtf8(c.build));
  }
  // The program's own version always has four dotted parts.
  EXPECT_EQ(AboutTexts::programVersion().count('.'), 3);
}
