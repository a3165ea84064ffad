/*
 * Builds the workbook byte by byte in buffer_. begin writes the opening records, each write
 * appends one record in call order, end appends EOF, and save puts the buffer on disk in one step.
 */
#include "graph/XlsWriter.h"

#include <algorithm>
#include <cstring>

#include "base/AtomicSave.h"
#include "base/Cp1251.h"
#include "data/ChangeFileExt.h"

namespace {
constexpr uint16_t kBof = 0x0809;
constexpr uint16_t kDimensions = 0x0200;
constexpr uint16_t kLabel = 0x0004;
constexpr uint16_t kInteger = 0x0002;
constexpr uint16_t kNumber = 0x0003;
constexpr uint16_t kColWidth = 0x0024;
constexpr uint16_t kEof = 0x000A;
// Locked, not hidden; font 0; general alignment, no border, no shading.
constexpr char kCellAttributes[3] = {0x40, 0x00, 0x00};
}  // namespace

void XlsWriter::put16(uint16_t value) {
  buffer_.append(static_cast<char>(value & 0xFF));
  buffer_.append(static_cast<char>(value >> 8));
}

// Every record starts with its number and then the byte length of the body that follows.
void XlsWriter::record(uint16_t number, uint16_t length) {
  put16(number);
  put16(length);
}

// Row 1, column 1 is stored as 0, 0; the cell head makes up 7 bytes of the body.
void XlsWriter::cellHead(uint16_t number, uint16_t length, int row, int column) {
  record(number, length);
  put16(static_cast<uint16_t>(row - 1));
  put16(static_cast<uint16_t>(column - 1));
  buffer_.append(kCellAttributes, 3);
}

void XlsWriter::begin() {
  buffer_.clear();
  // The body lengths match the writes: three 16-bit values for BOF and five for DIMENSIONS.
  record(kBof, 6);
  put16(0x0200);
  put16(0x0010);  // worksheet
  put16(0);
  record(kDimensions, 10);
  put16(0);
  put16(0xFFFF);
  put16(0);
  put16(256);
  put16(0);
}

void XlsWriter::setFileName(const QString& name) {
  // A dot counts only when it comes after the last slash, so a dot in a folder name is not taken
  // as an extension.
  const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  const bool isXls = dot > slash && name.mid(dot).compare(QStringLiteral(".XLS"), Qt::CaseInsensitive) == 0;
  fileName_ = isXls ? name : ChangeFileExt(name, QStringLiteral(".XLS"));
}

void XlsWriter::writeText(int row, int column, const QString& text) { writeText(row, column, Cp1251::encode(text)); }

void XlsWriter::writeText(int row, int column, const QByteArray& cp1251Text) {
  // Longer text is cut to 255 bytes. The body is the 7-byte head, a count byte and the text, hence
  // 8 + n.
  const auto n = static_cast<uint8_t>(std::min<qsizetype>(cp1251Text.size(), 255));
  cellHead(kLabel, static_cast<uint16_t>(8 + n), row, column);
  buffer_.append(static_cast<char>(n));
  buffer_.append(cp1251Text.constData(), n);
}

void XlsWriter::writeInteger(int row, int column, uint16_t value) {
  // The length 9 is the 7-byte head plus a 16-bit value; writeNumber's 15 is 7 plus 8.
  cellHead(kInteger, 9, row, column);
  put16(value);
}

void XlsWriter::writeNumber(int row, int column, double value) {
  cellHead(kNumber, 15, row, column);
  // IEEE 754 double, least significant byte first.
  uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  for (int i = 0; i < 8; ++i) buffer_.append(static_cast<char>((bits >> (8 * i)) & 0xFF));
}

void XlsWriter::setColumnWidth(int first, int last, int characters) {
  record(kColWidth, 4);
  buffer_.append(static_cast<char>(std::clamp(first, 1, 256) - 1));
  buffer_.append(static_cast<char>(std::clamp(last, 1, 256) - 1));
  // Width is stored in 256ths of a character, so 10 characters become 2560.
  put16(static_cast<uint16_t>(characters * 256));
}

void XlsWriter::end() { record(kEof, 0); }

bool XlsWriter::save() {
  // Cleared first, so a successful save leaves no reason from an earlier failure.
  errorString_.clear();
  return SaveFileAtomically(fileName_, buffer_, &errorString_);
}
