/*
 * Checks the binary spreadsheet writer byte by byte. A fixed set of cells and a column width must
 * give exactly the expected record stream. Text longer than 255 bytes is cut, begin() drops
 * earlier records, and setFileName decides when to add or replace the extension.
 */
#include <gmock/gmock.h>

#include "TestSupport.h"
#include "XlsRecords.h"
#include "graph/XlsWriter.h"

namespace {

TEST(XlsWriter, RecordBytes) {
  XlsWriter w;
  w.writeText(1, 1, QStringLiteral("To, °C"));
  w.writeInteger(4, 256, 255);
  w.writeNumber(65535, 2, -273.0);
  w.setColumnWidth(2, 300, 17);
  w.end();
  const QByteArray expected = QByteArray::fromHex(
      "0908 0600 0002 1000 0000"                     // BOF
      "0002 0a00 0000 ffff 0000 0001 0000"           // DIMENSIONS
      "0400 0e00 0000 0000 400000 06 546f2c20b043"   // LABEL A1, degree sign as 0xB0
      "0200 0900 0300 ff00 400000 ff00"              // INTEGER D(4), column 256
      "0300 0f00 feff 0100 400000 00000000001071c0"  // NUMBER row 65535, -273.0
      "2400 0400 01 ff 0011"                         // COLWIDTH B..IV, 17 characters
      "0a00 0000");
  // Comparing hex strings rather than raw bytes makes a failure print readable text that can be
  // lined up with the expected records.
  EXPECT_EQ(w.buffer().toHex(), expected.toHex());
}

TEST(XlsWriter, LongTextIsCutAnd255BytesStay) {
  XlsWriter w;
  w.writeText(1, 1, QString(300, QLatin1Char('x')));
  const auto records = xlsRecords(w.buffer());
  // There are three records: the two a fresh writer already holds and the one label. No end() was
  // called, so there is no closing record.
  ASSERT_EQ(records.size(), 3u);
  // 8 + 255 is the 8 bytes that come before the text, followed by only the first 255 of the 300
  // characters.
  EXPECT_EQ(records[2].data.size(), 8 + 255);
  EXPECT_EQ(records[2].text(), QString(255, QLatin1Char('x')));
}

TEST(XlsWriter, BeginStartsOverAndFileNameGetsXls) {
  XlsWriter w;
  w.writeInteger(1, 1, 1);
  // begin() drops the integer record written before it and leaves only the two opening records.
  w.begin();
  EXPECT_EQ(describeAll(w.buffer()), (QStringList{"BOF", "DIMENSIONS"}));
  // An existing .xls suffix in any letter case is kept. Any other suffix is replaced, and a
  // missing one is added as upper-case XLS. A dot in a directory name is not taken for a suffix.
  const std::pair<const char*, const char*> names[] = {{"/a/book.xls", "/a/book.xls"},
                                                       {"/a/book.XlS", "/a/book.XlS"},
                                                       {"/a/book.txt", "/a/book.XLS"},
                                                       {"/a/book", "/a/book.XLS"},
                                                       {"/a.b/book", "/a.b/book.XLS"}};
  for (const auto& [in, out] : names) {
    w.setFileName(in);
    EXPECT_EQ(w.fileName(), out);
  }
}

}  // namespace
