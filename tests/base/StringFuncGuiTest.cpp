#include <QCheckBox>
#include <QGroupBox>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "base/StringFuncGui.h"

TEST(EnableGroupBoxes, ReachesDirectChildrenOnly) {
  QGroupBox outer, inner(&outer);
  QCheckBox direct(&outer), nested(&inner);
  EnableGroupBoxes({&inner}, false);
  EnableGroupBoxes({&outer}, false);
  EnableGroupBoxes({&outer}, true);
  EXPECT_TRUE(outer.isEnabled());
  EXPECT_TRUE(direct.isEnabled());
  EXPECT_TRUE(inner.isEnabled());
  // The nested control keeps its own switch, off since the inner box was disabled.
  EXPECT_FALSE(nested.isEnabled());
}
