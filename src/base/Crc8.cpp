#include "base/Crc8.h"

#include <array>
#include <bit>
#include <cstring>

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
}  // namespace

uint8_t Crc8::update(uint8_t crc, uint8_t byte) { return kTable[crc ^ byte]; }

uint8_t Crc8::compute(const void* data, size_t size, uint8_t crc) {
  const auto* p = static_cast<const uint8_t*>(data);
  size_t i = 0;
  for (; i + 16 <= size; i += 16) crc = lookups<8>(wordAt(p + i) ^ crc) ^ lookups<0>(wordAt(p + i + 8));
  for (; i + 8 <= size; i += 8) crc = lookups<0>(wordAt(p + i) ^ crc);
  for (; i < size; ++i) crc = kTable[crc ^ p[i]];
  return crc;
}
