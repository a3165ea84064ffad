#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "data/ValueFields.h"

using namespace valuefields;

namespace {

// One field rule, three readers: each case runs through every one the processor has.
struct FieldCase {
  const char* field;
  std::optional<int16_t> value;  ///< nothing: the field breaks the rule
};

const FieldCase kCases[] = {
    {"2150", 2150},
    {"  -5", -5},
    {"   +7", 7},
    {"0", 0},
    {"       9", 9},
    {"-0", 0},
    {"32767", 32767},
    {"-32768", -32768},
    {"32768", {}},
    {"-32769", {}},
    {"99999999", {}},
    {"    ", {}},
    {"-", {}},
    {"  +", {}},
    {"1-2", {}},
    {"12 ", {}},
    {"1 2", {}},
    {"--1", {}},
    {"+-1", {}},
    {"12a4", {}},
    {"\x31\x30\xb0", {}},
    {" 1e3", {}},
    {"\t12", {}},
    {"00042", 42},
    {"-0032768", -32768},
};

// The field at the start of 16 readable bytes, blank-padded past its end as a line would be.
std::string padded(const char* field) {
  std::string bytes(field);
  bytes.resize(32, ' ');
  return bytes;
}

TEST(ValueFields, EveryReaderKeepsTheOneRule) {
  for (const FieldCase& c : kCases) {
    const std::string bytes = padded(c.field);
    const size_t width = std::strlen(c.field);
    const std::string name = std::string("'") + c.field + "'";

    int16_t scalar = 1;
    const bool scalarOk = readField16(bytes.data(), bytes.data() + width, scalar);
    EXPECT_EQ(scalarOk, c.value.has_value()) << "loop " << name;
    if (scalarOk && c.value) {
      EXPECT_EQ(scalar, *c.value) << "loop " << name;
    }

    if (width <= 8) {
      int16_t word = 1;
      const bool wordOk = readField16Word(bytes.data(), width, word);
      EXPECT_EQ(wordOk, c.value.has_value()) << "word " << name;
      if (wordOk && c.value) {
        EXPECT_EQ(word, *c.value) << "word " << name;
      }
    }

#ifdef TUNDRA_PARSER_PAIRS
    if (kPairs && width <= 8) {
      // The field twice side by side, and beside a good field on either side: a broken
      // field must not spoil its neighbour.
      const std::string good = std::string(width - 1, ' ') + "7";
      const std::pair<std::string, std::string> pairs[] = {{c.field, c.field}, {good, c.field}, {c.field, good}};
      for (const auto& [first, second] : pairs) {
        std::string line = first + second;
        line.resize(32, ' ');
        int16_t out[2] = {1, 1};
        readFieldPairs(line.data(), 1, kPairShapes[width], out, 1);
        for (int k = 0; k < 2; ++k) {
          const std::string& field = k == 0 ? first : second;
          const std::optional<int16_t> expected = field == good ? std::optional<int16_t>(7) : c.value;
          EXPECT_EQ(out[k], expected.value_or(NoTempValue)) << "pair " << k << " of '" << line << "'";
        }
      }
    }
#endif
  }
}

}  // namespace
