// The radio link's request queue and polling engine against the in-process modem, whose
// port shows RTS and DTR: modem commands count only while RTS is low, logger commands only
// while DTR is on.
#include <gtest/gtest.h>

#include "RfCommHarness.h"
#include "radio/CommThread.h"

namespace {
using Wire = RfCommHarness::Wire;
}  // namespace

TEST(RfComm, DownloadWithTheControlLinesFramed) {
  RfCommHarness h(RadioSimConfig::generated(2, 50, 4, RfCommHarness::now()), Wire::InProcess);
  ASSERT_TRUE(h.start());
  const TCmdQuery* answer = h.run(h.downloadAll());
  ASSERT_NE(answer, nullptr);
  EXPECT_TRUE(answer->ErrorString.isEmpty());
  EXPECT_EQ(answer->RecordCount, 100);
  EXPECT_EQ(answer->Loggers[0].Status, 4);
  EXPECT_EQ(answer->Loggers[1].Status, 4);
  EXPECT_FALSE(h.port()->dtr());  // off again once the request ended
  EXPECT_TRUE(h.port()->rts());
}
