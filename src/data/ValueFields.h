#pragma once

#include <QtGlobal>

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define TUNDRA_PARSER_PAIRS 1
#endif

#include "data/MeasurementSet.h"

/// The three ways the data file parser reads a value field: a plain digit loop, a word at
/// a time and (on x86-64 with SSSE3 and SSE4.1) two fields at once. They keep one rule:
/// leading blanks, an optional sign, decimal digits to the field's end, a value that fits in
/// 16 bits; a field breaking it is missing (NoTempValue where the caller says so).
namespace valuefields {

// The same rule for a 16-bit field, by a plain digit loop: value fields are short and
// fixed-width, so this runs millions of times per file.
[[gnu::always_inline]] inline bool readField16(const char* begin, const char* end, int16_t& value) {
  while (begin < end && *begin == ' ') ++begin;
  bool negative = false;
  if (begin < end && (*begin == '+' || *begin == '-')) {
    negative = *begin == '-';
    ++begin;
  }
  if (begin == end) return false;
  int v = 0;
  for (; begin < end; ++begin) {
    const unsigned digit = static_cast<unsigned char>(*begin) - static_cast<unsigned>('0');
    if (digit > 9) return false;
    v = v * 10 + static_cast<int>(digit);
    if (v > 32768) return false;
  }
  if (negative) v = -v;
  if (v > std::numeric_limits<int16_t>::max()) return false;
  value = static_cast<int16_t>(v);
  return true;
}

// readField16 for a field of 1 to 8 characters with 8 bytes readable from its start, with
// no branch that depends on the digits: the number of blanks and digits changes from field
// to field, and mispredicted branches would cost more than the arithmetic. The bytes are
// taken as one little-endian word, character i in byte i.
[[gnu::always_inline]] inline bool readField16Word(const char* field, size_t width, int16_t& value) {
  uint64_t word = 0;
  std::memcpy(&word, field, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  const unsigned widthBits = static_cast<unsigned>(width) * 8;
  const uint64_t fieldMask = widthBits >= 64 ? ~uint64_t(0) : (uint64_t(1) << widthBits) - 1;
  word &= fieldMask;
  constexpr uint64_t kOnes = 0x0101010101010101ULL;
  // First character that is not a blank; bytes past the field read as non-blanks.
  const uint64_t notBlank = (word ^ (kOnes * ' ')) | ~fieldMask;
  // An all-blank field of 8 leaves no bit set, and ctz of 0 is undefined.
  const unsigned blanks = notBlank == 0 ? 8 : static_cast<unsigned>(__builtin_ctzll(notBlank)) / 8;
  if (blanks >= width) return false;
  const char signChar = static_cast<char>(word >> (blanks * 8));
  const bool negative = signChar == '-';
  const unsigned digitsFrom = blanks + ((negative || signChar == '+') ? 1 : 0);
  if (digitsFrom >= width) return false;
  const uint64_t digitMask = fieldMask & (~uint64_t(0) << (digitsFrom * 8));
  const uint64_t digits = word & digitMask;
  // Every byte of the digit run is 0x30..0x39: high nibble 3, low nibble plus 6 below 16.
  if (((digits & (kOnes * 0xF0)) ^ ((kOnes * 0x30) & digitMask)) != 0) return false;
  if ((((digits & (kOnes * 0x0F)) + (kOnes * 0x06)) & (kOnes * 0xF0) & digitMask) != 0) return false;
  // Digit values with the last one in the top byte, zeros before the first.
  uint64_t v = (digits & (kOnes * 0x0F)) << (64 - widthBits);
  v = v * 10 + (v >> 8);
  v = (((v & 0x000000FF000000FFULL) * (100 + (1000000ULL << 32))) +
       (((v >> 16) & 0x000000FF000000FFULL) * (1 + (10000ULL << 32)))) >>
      32;
  const int64_t n = negative ? -static_cast<int64_t>(v) : static_cast<int64_t>(v);
  if (n < std::numeric_limits<int16_t>::min() || n > std::numeric_limits<int16_t>::max()) return false;
  value = static_cast<int16_t>(n);
  return true;
}

#ifdef TUNDRA_PARSER_PAIRS
// Two adjacent value fields of `width` characters (1 to 8) with 16 bytes readable from the
// first, by the rule of readField16, both at once. The rule as a chain of characters: a
// blank may be followed by a blank, a sign or a digit; a sign or a digit only by a digit; a
// field ends in a digit. A field breaking none of these has at most one sign, and it is
// negative when that sign is '-'.
struct FieldPairShape {
  __m128i spread;    // field k's characters to the end of 64-bit lane k, zeros before them
  __m128i inField;   // 0xFF on the bytes of lane k that hold a character
  __m128i notFirst;  // inField less the first character of each field
  __m128i last;      // 0xFF on the last character of each field
  unsigned width;
};

inline FieldPairShape fieldPairShape(unsigned width) {
  alignas(16) int8_t spread[16], inField[16], notFirst[16], last[16];
  for (unsigned lane = 0; lane < 2; ++lane)
    for (unsigned i = 0; i < 8; ++i) {
      const bool in = i >= 8 - width;
      spread[lane * 8 + i] = in ? static_cast<int8_t>(lane * width + i - (8 - width)) : int8_t(-1);
      inField[lane * 8 + i] = in ? int8_t(-1) : int8_t(0);
      notFirst[lane * 8 + i] = in && i > 8 - width ? int8_t(-1) : int8_t(0);
      last[lane * 8 + i] = i == 7 ? int8_t(-1) : int8_t(0);
    }
  const auto load = [](const int8_t* bytes) { return _mm_load_si128(reinterpret_cast<const __m128i*>(bytes)); };
  return {load(spread), load(inField), load(notFirst), load(last), width};
}

inline int16_t pairedFieldValue(bool broken, bool negative, int magnitude) {
  const int n = negative ? -magnitude : magnitude;
  return broken || n < std::numeric_limits<int16_t>::min() || n > std::numeric_limits<int16_t>::max()
             ? NoTempValue
             : static_cast<int16_t>(n);
}

__attribute__((target("ssse3,sse4.1"), always_inline)) inline void readFieldPair(const char* field,
                                                                                 const FieldPairShape& shape,
                                                                                 int16_t& first, int16_t& second) {
  const __m128i chars = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(field)), shape.spread);
  const __m128i digits = _mm_sub_epi8(chars, _mm_set1_epi8('0'));
  const __m128i isDigit = _mm_cmpeq_epi8(_mm_min_epu8(digits, _mm_set1_epi8(9)), digits);
  const __m128i isBlank = _mm_cmpeq_epi8(chars, _mm_set1_epi8(' '));
  const __m128i isMinus = _mm_cmpeq_epi8(chars, _mm_set1_epi8('-'));
  const __m128i isSign = _mm_or_si128(isMinus, _mm_cmpeq_epi8(chars, _mm_set1_epi8('+')));
  const __m128i known = _mm_or_si128(_mm_or_si128(isDigit, isBlank), isSign);
  // Each byte learns whether the character before it was a sign or a digit.
  const __m128i afterSignOrDigit = _mm_slli_si128(_mm_or_si128(isDigit, isSign), 1);
  const __m128i broken = _mm_or_si128(
      _mm_andnot_si128(known, shape.inField),
      _mm_andnot_si128(isDigit, _mm_or_si128(_mm_and_si128(afterSignOrDigit, shape.notFirst), shape.last)));
  const auto brokenBits = static_cast<unsigned>(_mm_movemask_epi8(broken));
  const auto minusBits = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(isMinus, shape.inField)));
  // Digits of each lane, zeros elsewhere: pairs, then fours, then all eight.
  __m128i v = _mm_maddubs_epi16(_mm_and_si128(digits, isDigit), _mm_set1_epi16(0x010A));
  v = _mm_madd_epi16(v, _mm_set1_epi32(0x00010064));
  v = _mm_packus_epi32(v, v);
  v = _mm_madd_epi16(v, _mm_set1_epi32(0x00012710));
  first = pairedFieldValue((brokenBits & 0xFF) != 0, (minusBits & 0xFF) != 0, _mm_cvtsi128_si32(v));
  second = pairedFieldValue((brokenBits >> 8) != 0, (minusBits >> 8) != 0, _mm_extract_epi32(v, 1));
}

inline const std::array<FieldPairShape, 9> kPairShapes = [] {
  std::array<FieldPairShape, 9> shapes{};
  for (unsigned width = 1; width <= 8; ++width) shapes[width] = fieldPairShape(width);
  return shapes;
}();

// Fields field[0 .. 2 * pairs - 1] by twos, field k's value to out[k * stride].
__attribute__((target("ssse3,sse4.1"))) inline void readFieldPairs(const char* field, size_t pairs,
                                                                   const FieldPairShape& shape, int16_t* out,
                                                                   size_t stride) {
  for (size_t i = 0; i < pairs; ++i, field += 2 * shape.width, out += 2 * stride)
    readFieldPair(field, shape, out[0], out[stride]);
}

// Set before main runs, where the processor's features must first be looked up.
inline const bool kPairs = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("ssse3") && __builtin_cpu_supports("sse4.1");
}();
#endif

}  // namespace valuefields
