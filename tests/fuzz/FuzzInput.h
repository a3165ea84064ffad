#pragma once

#include <QByteArray>

#include <cstddef>
#include <cstdint>

/// Reads a fuzz input as a stream of choices. Past its end every read gives zeros, so any
/// input, however short, still describes a complete case.
class FuzzInput {
 public:
  FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  bool atEnd() const { return pos_ >= size_; }
  size_t remaining() const { return atEnd() ? 0 : size_ - pos_; }

  uint8_t byte() { return atEnd() ? 0 : data_[pos_++]; }
  uint16_t u16() {
    const uint8_t high = byte();
    return static_cast<uint16_t>((high << 8) | byte());
  }
  /// count bytes, zero-filled past the end.
  QByteArray bytes(int count) {
    QByteArray out(count, '\0');
    for (int i = 0; i < count; ++i) out[i] = static_cast<char>(byte());
    return out;
  }
  /// Everything not read yet.
  QByteArray rest() {
    QByteArray out(reinterpret_cast<const char*>(data_ + pos_), static_cast<qsizetype>(remaining()));
    pos_ = size_;
    return out;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};
