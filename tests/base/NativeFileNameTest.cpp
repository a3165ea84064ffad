#include <gtest/gtest.h>

#include "base/NativeFileName.h"

namespace {

TEST(NativeFileName, EveryNameComesBackAsTheSameBytes) {
  // Valid UTF-8 reads as its characters; anything else still comes back byte for byte.
  const struct {
    QByteArray bytes;
    QString decoded;  // empty: only the way back is checked
  } cases[] = {
      {"plain.tmd", QStringLiteral("plain.tmd")},
      {"\xD0\xB4\xD0\xB0\xD0\xBD\xD0\xBD\xD1\x8B\xD0\xB5.tmd", QStringLiteral("данные.tmd")},
      {"\xF0\x90\x82\x80.tmd", QString::fromUcs4(U"\U00010080.tmd")},  // a pair whose low half looks like an escape
      {"caf\xE9.tmd", {}},                                             // Latin-1
      {"\xE4\xE0\xED\xED\xFB\xE5.tmd", {}},                            // Windows-1251
      {"\xC0\xAF.tmd", {}},                                            // overlong "/"
      {"\xED\xB2\x80.tmd", {}},                                        // an encoded surrogate
      {"\xF4\x90\x80\x80.tmd", {}},                                    // past U+10FFFF
      {"cut\xE2\x82", {}},                                             // truncated at the end
      {"\x80\xFF\xFE", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes.toHex().toStdString());
    const QString name = NativeFileName::decode(c.bytes);
    if (!c.decoded.isEmpty()) {
      EXPECT_EQ(name, c.decoded);
    }
    EXPECT_EQ(NativeFileName::encode(name), c.bytes);
  }
  QByteArray everyByte;
  for (int b = 1; b < 256; ++b) everyByte += static_cast<char>(b);
  EXPECT_EQ(NativeFileName::encode(NativeFileName::decode(everyByte)), everyByte);
  // A name that never came from the system encodes as UTF-8.
  EXPECT_EQ(NativeFileName::encode(QStringLiteral("замер.tmd")), QStringLiteral("замер.tmd").toUtf8());
}

}  // namespace
