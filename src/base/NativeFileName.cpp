/*
 * Converts file names between system bytes and QString without loss. decode keeps valid UTF-8
 * sequences as characters and turns every other byte into one lone surrogate at kEscapeBase plus
 * that byte. encode walks the QString back, writing each escape as its raw byte and the text
 * between escapes as UTF-8.
 */
#include "base/NativeFileName.h"

#include <QByteArrayView>

#include <cstdint>

namespace {

// Only bytes 0x80 to 0xFF are ever escaped, because any byte below 0x80 is a valid one-byte
// sequence, so escapes fall in U+DC80 to U+DCFF.
constexpr char16_t kEscapeBase = 0xDC00;

bool isContinuation(uint8_t b) { return (b & 0xC0) == 0x80; }

// Length of the valid UTF-8 sequence at data[i] (its code point in cp), or 0.
int validSequence(const uint8_t* data, qsizetype size, qsizetype i, char32_t& cp) {
  const uint8_t b = data[i];
  int length = 0;
  char32_t min = 0;
  if (b < 0x80) {
    cp = b;
    return 1;
  }
  if ((b & 0xE0) == 0xC0) {
    length = 2;
    cp = b & 0x1F;
    min = 0x80;
  } else if ((b & 0xF0) == 0xE0) {
    length = 3;
    cp = b & 0x0F;
    min = 0x800;
  } else if ((b & 0xF8) == 0xF0) {
    length = 4;
    cp = b & 0x07;
    min = 0x10000;
  } else {
    return 0;
  }
  if (i + length > size) return 0;
  for (int k = 1; k < length; ++k) {
    if (!isContinuation(data[i + k])) return 0;
    cp = (cp << 6) | (data[i + k] & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are not valid UTF-8.
  if (cp < min || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return 0;
  return length;
}

}  // namespace

QString NativeFileName::decode(const QByteArray& bytes) {
  if (QByteArrayView(bytes).isValidUtf8()) return QString::fromUtf8(bytes);
  QString name;
  name.reserve(bytes.size());
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData());
  for (qsizetype i = 0; i < bytes.size();) {
    char32_t cp = 0;
    const int length = validSequence(data, bytes.size(), i, cp);
    // For the bytes "a\xE9b", 0xE9 leads a three-byte form but 'b' is no continuation byte, so
    // 0xE9 becomes U+DCE9 and decoding resumes at 'b'.
    if (length == 0) {
      name += QChar(static_cast<char16_t>(kEscapeBase + data[i]));
      ++i;
      continue;
    }
    if (cp >= 0x10000) {
      name += QChar(QChar::highSurrogate(cp));
      name += QChar(QChar::lowSurrogate(cp));
    } else {
      name += QChar(static_cast<char16_t>(cp));
    }
    i += length;
  }
  return name;
}

bool NativeFileName::qtCanName(const QString& name) { return encode(name) == name.toUtf8(); }

QString NativeFileName::notUtf8Text() {
  return QStringLiteral("имя файла содержит байты не в кодировке UTF-8; задайте другое имя");
}

QByteArray NativeFileName::encode(const QString& name) {
  // Escapes are lone low surrogates; a low surrogate after a high one belongs to a pair.
  const auto isEscape = [&name](qsizetype i) {
    const char16_t c = name[i].unicode();
    return c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF && (i == 0 || !name[i - 1].isHighSurrogate());
  };
  qsizetype from = 0;
  QByteArray bytes;
  for (qsizetype i = 0; i < name.size(); ++i) {
    if (!isEscape(i)) continue;
    bytes += QStringView(name).mid(from, i - from).toUtf8();
    bytes += static_cast<char>(name[i].unicode() - kEscapeBase);
    from = i + 1;
  }
  // When no escape was found, the plain conversion is the answer; qtCanName relies on this to
  // compare equal for such names.
  if (from == 0) return name.toUtf8();
  bytes += QStringView(name).mid(from).toUtf8();
  return bytes;
}
