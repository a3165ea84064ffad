#include "base/Crc8.h"

#include <array>
#include <bit>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define TUNDRA_CRC8_CLMUL 1
#endif

namespace {
constexpr std::array<uint8_t, 256> makeTable() {
  std::array<uint8_t, 256> table{};
  for (int i = 0; i < 256; ++i) {
    uint8_t crc = static_cast<uint8_t>(i);
    for (int bit = 0; bit < 8; ++bit)
      crc = (crc & 1) ? static_cast<uint8_t>((crc >> 1) ^ 0x8C) : static_cast<uint8_t>(crc >> 1);
    table[i] = crc;
  }
  return table;
}
constexpr auto kTable = makeTable();

// kSliced[k][b]: the register after byte b from register 0 and then k zero bytes. The CRC is
// linear, so sixteen bytes combine as independent lookups instead of one long chain.
constexpr int kSlices = 16;
constexpr std::array<std::array<uint8_t, 256>, kSlices> makeSliced() {
  std::array<std::array<uint8_t, 256>, kSlices> sliced{};
  for (int b = 0; b < 256; ++b) {
    uint8_t crc = kTable[b];
    sliced[0][b] = crc;
    for (int k = 1; k < kSlices; ++k) sliced[k][b] = crc = kTable[crc];
  }
  return sliced;
}
constexpr auto kSliced = makeSliced();

// Eight bytes as one little-endian word: byte i of the data in bits 8i..8i+7.
inline uint64_t wordAt(const uint8_t* p) {
  uint64_t w = 0;
  std::memcpy(&w, p, sizeof w);
  if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
  return w;
}

// The eight bytes of w, the first of them followed by `after` + 7 more bytes.
template <int after>
inline uint8_t lookups(uint64_t w) {
  return kSliced[after + 7][w & 0xFF] ^ kSliced[after + 6][(w >> 8) & 0xFF] ^ kSliced[after + 5][(w >> 16) & 0xFF] ^
         kSliced[after + 4][(w >> 24) & 0xFF] ^ kSliced[after + 3][(w >> 32) & 0xFF] ^
         kSliced[after + 2][(w >> 40) & 0xFF] ^ kSliced[after + 1][(w >> 48) & 0xFF] ^ kSliced[after][w >> 56];
}

uint8_t computeByTables(const uint8_t* p, size_t size, uint8_t crc) {
  size_t i = 0;
  for (; i + 16 <= size; i += 16) crc = lookups<8>(wordAt(p + i) ^ crc) ^ lookups<0>(wordAt(p + i + 8));
  for (; i + 8 <= size; i += 8) crc = lookups<0>(wordAt(p + i) ^ crc);
  for (; i < size; ++i) crc = kTable[crc ^ p[i]];
  return crc;
}

#ifdef TUNDRA_CRC8_CLMUL
// Folding by carry-less multiplication. With the first bit of the data as the highest power,
// the bytes read so far form a polynomial M and the register is M * x^8 mod P, where
// P = x^8 + x^5 + x^4 + 1. Sixteen bytes loaded as one little-endian 128-bit value hold the
// coefficients of x^127 (bit 0) down to x^0 (bit 127): the bit order of the register itself.
// An accumulator A of 128 bits stands for everything read so far, up to a multiple of P;
// moving it past n more bits is A * x^n mod P, computed per 64-bit half as a product with
// a constant of degree below 8, which stays far inside 128 bits. The register is at last
// the table CRC of the accumulator's sixteen bytes.

// x^n mod P.
constexpr uint8_t powerModP(int n) {
  uint16_t r = 1;  // bit d: coefficient of x^d
  for (int i = 0; i < n; ++i) {
    r = static_cast<uint16_t>(r << 1);
    if (r & 0x100) r ^= 0x131;
  }
  return static_cast<uint8_t>(r);
}

// The fold constant for a half whose lowest power is x^low, to move it by `shift` bits:
// x^(low + shift - 1) mod P in the reversed bit order. The missing power of x comes back
// because the carry-less product of two reversed 64-bit values is the reversed 128-bit
// product shifted right by one.
constexpr uint64_t foldConstant(int low, int shift) {
  const uint8_t k = powerModP(low + shift - 1);
  uint64_t reversed = 0;
  for (int d = 0; d < 8; ++d)
    if (k & (1u << d)) reversed |= uint64_t(1) << (63 - d);
  return reversed;
}

// Constants for one fold: the low quadword holds x^64..x^127, the high one x^0..x^63.
struct FoldBy {
  uint64_t high;  // for the accumulator's low quadword
  uint64_t low;   // for its high quadword
};
constexpr FoldBy foldBy(int bits) { return {foldConstant(64, bits), foldConstant(0, bits)}; }

constexpr FoldBy kFold128 = foldBy(128);
constexpr FoldBy kFold512 = foldBy(512);

__attribute__((target("pclmul,sse4.1"))) inline __m128i fold(__m128i acc, __m128i constants) {
  return _mm_xor_si128(_mm_clmulepi64_si128(acc, constants, 0x00), _mm_clmulepi64_si128(acc, constants, 0x11));
}

__attribute__((target("pclmul,sse4.1"))) uint8_t computeByFolding(const uint8_t* p, size_t size, uint8_t crc) {
  // The starting register acts as if it were XORed into the first byte.
  __m128i acc = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), _mm_cvtsi32_si128(crc));
  size_t i = 16;
  const __m128i by128 = _mm_set_epi64x(static_cast<long long>(kFold128.low), static_cast<long long>(kFold128.high));
  if (size >= 128) {
    // Four independent chains keep the multiplier busy; they are joined by single folds.
    const __m128i by512 = _mm_set_epi64x(static_cast<long long>(kFold512.low), static_cast<long long>(kFold512.high));
    __m128i a1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
    __m128i a2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32));
    __m128i a3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 48));
    for (i = 64; i + 64 <= size; i += 64) {
      acc = _mm_xor_si128(fold(acc, by512), _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)));
      a1 = _mm_xor_si128(fold(a1, by512), _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 16)));
      a2 = _mm_xor_si128(fold(a2, by512), _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 32)));
      a3 = _mm_xor_si128(fold(a3, by512), _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 48)));
    }
    acc = _mm_xor_si128(fold(acc, by128), a1);
    acc = _mm_xor_si128(fold(acc, by128), a2);
    acc = _mm_xor_si128(fold(acc, by128), a3);
  }
  for (; i + 16 <= size; i += 16)
    acc = _mm_xor_si128(fold(acc, by128), _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)));
  alignas(16) uint8_t bytes[16];
  _mm_store_si128(reinterpret_cast<__m128i*>(bytes), acc);
  return computeByTables(p + i, size - i, computeByTables(bytes, sizeof bytes, 0));
}

// Set before main runs, where the processor's features must first be looked up.
const bool kHasClmul = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
}();
#endif
}  // namespace

uint8_t Crc8::update(uint8_t crc, uint8_t byte) { return kTable[crc ^ byte]; }

uint8_t Crc8::compute(const void* data, size_t size, uint8_t crc) {
  const auto* p = static_cast<const uint8_t*>(data);
#ifdef TUNDRA_CRC8_CLMUL
  // Below a few blocks the tables are as fast.
  if (size >= 48 && kHasClmul) return computeByFolding(p, size, crc);
#endif
  return computeByTables(p, size, crc);
}
