#include "base/IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <cmath>
#include <optional>

#include "base/AtomicSave.h"
#include "base/Cp1251.h"
#include "base/RegionalSettings.h"

namespace {
bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

/// Bytes per code unit and the unit at index i (little- or big-endian for two-byte units).
struct Units {
  int size = 1;
  bool bigEndian = false;

  char16_t at(const QByteArray& bytes, qsizetype i) const {
    if (size == 1) return static_cast<unsigned char>(bytes[i]);
    const auto lo = static_cast<unsigned char>(bytes[i + (bigEndian ? 1 : 0)]);
    const auto hi = static_cast<unsigned char>(bytes[i + (bigEndian ? 0 : 1)]);
    return static_cast<char16_t>(hi << 8 | lo);
  }
  /// Index of the first unit equal to c at or after from (a multiple of size), or -1.
  qsizetype indexOf(const QByteArray& bytes, char16_t c, qsizetype from = 0) const {
    for (qsizetype i = from; i + size <= bytes.size(); i += size)
      if (at(bytes, i) == c) return i;
    return -1;
  }
};

/// The line as UTF-8; none when its bytes are no UTF-8. Stateless: a sequence cut off at the
/// line's end is an error, not a character to come.
std::optional<QString> strictUtf8(const QByteArray& raw) {
  QStringDecoder decoder(QStringConverter::Utf8,
                         QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
  QString text = decoder.decode(raw);
  if (decoder.hasError()) return std::nullopt;
  return text;
}
}  // namespace

bool IniFile::load(const QString& path) {
  loadFromBytes({});
  QFile file(path);
  const QFileInfo info(path);
  // A file that is there but gives no bytes must not be taken for a missing one: saving
  // over it would replace whatever it holds with our few keys.
  const bool exists = info.exists() || info.isSymLink();
  if (!file.open(QIODevice::ReadOnly)) {
    if (exists) unreadablePath_ = info.absoluteFilePath();
    return false;
  }
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) {
    unreadablePath_ = info.absoluteFilePath();
    return false;
  }
  if (!loadFromBytes(bytes)) {
    unreadablePath_ = info.absoluteFilePath();
    return false;
  }
  return true;
}

bool IniFile::loadFromBytes(const QByteArray& bytes) {
  lines_.clear();
  bom_.clear();
  unreadablePath_.clear();
  form_ = defaultForm();
  if (bytes.startsWith("\xEF\xBB\xBF")) {
    form_ = Form::Utf8;
    bom_ = bytes.left(3);
  } else if (bytes.startsWith("\xFF\xFE")) {
    form_ = Form::Utf16Le;
    bom_ = bytes.left(2);
  } else if (bytes.startsWith("\xFE\xFF")) {
    form_ = Form::Utf16Be;
    bom_ = bytes.left(2);
  } else if (bytes.size() >= 2 && (bytes[0] == 0) != (bytes[1] == 0)) {
    // No text of ours begins with a NUL byte: this is UTF-16 written without a mark.
    form_ = bytes[1] == 0 ? Form::Utf16Le : Form::Utf16Be;
  }
  const bool wide = form_ == Form::Utf16Le || form_ == Form::Utf16Be;
  const Units units{wide ? 2 : 1, form_ == Form::Utf16Be};
  const QByteArray body = bytes.mid(bom_.size());
  // UTF-16 cut off in a character, or NUL bytes outside UTF-16, are no text: kept whole,
  // the first would shift every later line and the second may make the file read back as
  // UTF-16.
  if (wide ? body.size() % 2 != 0 : body.contains('\0')) {
    loadFromBytes({});
    return false;
  }

  bool crlf = false;
  bool lf = false;
  std::optional<QString> section;  // none before the first section header
  qsizetype start = 0;
  while (start < body.size()) {
    const qsizetype newline = units.indexOf(body, u'\n', start);
    qsizetype stop = newline < 0 ? body.size() : newline;
    qsizetype next = newline < 0 ? body.size() : newline + units.size;
    if (newline >= 0 && stop - start >= units.size && units.at(body, stop - units.size) == u'\r') stop -= units.size;
    Line line;
    line.raw = body.mid(start, stop - start);
    line.end = body.mid(stop, next - stop);
    if (!line.end.isEmpty()) (line.end.size() == 2 * units.size ? crlf : lf) = true;
    parseLine(line, section);
    lines_.push_back(std::move(line));
    start = next;
  }
  lineEnd_ = crlf || !lf ? QStringLiteral("\r\n") : QStringLiteral("\n");
  return true;
}

QString IniFile::decode(const QByteArray& raw) const {
  switch (form_) {
    case Form::Cp1251:
      return Cp1251::decode(raw);
    case Form::Utf16Le:
    case Form::Utf16Be: {
      QStringDecoder decoder(form_ == Form::Utf16Le ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                             QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
      return decoder.decode(raw);
    }
    case Form::Utf8:
      break;
  }
  // A line written on Windows in its code page: read it as such, so a folder name keeps its
  // letters; the line's bytes stay as they were unless the program changes its value.
  std::optional<QString> text = strictUtf8(raw);
  return text ? *std::move(text) : Cp1251::decode(raw);
}

bool IniFile::isWindowsLine(const QByteArray& raw) const { return form_ == Form::Utf8 && !strictUtf8(raw); }

QByteArray IniFile::encode(const QString& text) const {
  switch (form_) {
    case Form::Cp1251:
      return Cp1251::encode(text);
    case Form::Utf16Le:
    case Form::Utf16Be: {
      QStringEncoder encoder(form_ == Form::Utf16Le ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
      return encoder.encode(text);
    }
    case Form::Utf8:
      break;
  }
  return text.toUtf8();
}

void IniFile::parseLine(Line& line, std::optional<QString>& section) const {
  const QString text = decode(line.raw);
  const QStringView trimmed = QStringView(text).trimmed();
  if (trimmed.isEmpty() || trimmed.startsWith(u';')) return;
  if (text.startsWith(u'[')) {
    const qsizetype close = text.lastIndexOf(u']');
    if (close > 0) {
      line.kind = Line::Kind::Header;
      line.name = text.mid(1, close - 1);
      section = line.name;
      return;
    }
  }
  const qsizetype eq = text.indexOf(u'=');
  if (!section || eq <= 0) return;
  const bool wide = form_ == Form::Utf16Le || form_ == Form::Utf16Be;
  const qsizetype rawEq = Units{wide ? 2 : 1, form_ == Form::Utf16Be}.indexOf(line.raw, u'=');
  if (rawEq < 0) return;  // an equals sign only in a replaced character: not a key line
  line.kind = Line::Kind::Entry;
  line.name = text.left(eq).trimmed();
  line.section = *section;
  line.value = text.mid(eq + 1);
  line.valueAt = rawEq + (wide ? 2 : 1);
}

QByteArray IniFile::toBytes() const {
  QByteArray out = bom_;
  for (const Line& line : lines_) out += line.raw + line.end;
  return out;
}

bool IniFile::save(const QString& path) const {
  if (!unreadablePath_.isEmpty() && QFileInfo(path).absoluteFilePath() == unreadablePath_) return false;
  return SaveFileAtomically(path, toBytes());
}

const IniFile::Line* IniFile::findEntry(const QString& section, const QString& key) const {
  for (const Line& line : lines_)
    if (line.kind == Line::Kind::Entry && sameName(line.section, section) && sameName(line.name, key)) return &line;
  return nullptr;
}

void IniFile::insertLine(std::size_t index, Line line) {
  line.end = encode(lineEnd_);
  if (index > 0 && lines_[index - 1].end.isEmpty()) lines_[index - 1].end = line.end;
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(index), std::move(line));
}

bool IniFile::hasSection(const QString& section) const {
  return std::any_of(lines_.begin(), lines_.end(),
                     [&](const Line& l) { return l.kind == Line::Kind::Header && sameName(l.name, section); });
}

bool IniFile::hasKey(const QString& section, const QString& key) const { return findEntry(section, key) != nullptr; }

QStringList IniFile::sections() const {
  QStringList out;
  for (const Line& line : lines_)
    if (line.kind == Line::Kind::Header && !out.contains(line.name, Qt::CaseInsensitive)) out << line.name;
  return out;
}

QStringList IniFile::keys(const QString& section) const {
  QStringList out;
  for (const Line& line : lines_)
    if (line.kind == Line::Kind::Entry && sameName(line.section, section) &&
        !out.contains(line.name, Qt::CaseInsensitive))
      out << line.name;
  return out;
}

QString IniFile::value(const QString& section, const QString& key, const QString& def) const {
  // The first occurrence wins, as with the Windows routines.
  const Line* entry = findEntry(section, key);
  return entry ? entry->value : def;
}

void IniFile::setValue(const QString& section, const QString& key, const QString& value) {
  if (auto* entry = const_cast<Line*>(findEntry(section, key))) {
    if (entry->value == value) return;
    const QByteArray prefix = entry->raw.left(entry->valueAt);
    if (isWindowsLine(entry->raw)) {
      // Its key in Windows-1251 beside a value in UTF-8 would read back as Windows-1251
      // whole: the line is written whole in the file's encoding instead.
      const QByteArray head = encode(Cp1251::decode(prefix));
      entry->raw = head + encode(value);
      entry->valueAt = head.size();
    } else {
      entry->raw = prefix + encode(value);
    }
    entry->value = value;
    return;
  }
  Line entry;
  entry.kind = Line::Kind::Entry;
  entry.name = key;
  entry.section = section;
  entry.value = value;
  entry.valueAt = encode(key + QLatin1Char('=')).size();
  entry.raw = encode(key + QLatin1Char('=') + value);

  // After the last key of the section's first block, so that comments and blank lines that
  // lead into the next section stay there.
  std::size_t at = 0;
  while (at < lines_.size() && !(lines_[at].kind == Line::Kind::Header && sameName(lines_[at].name, section))) ++at;
  if (at == lines_.size()) {
    Line header;
    header.kind = Line::Kind::Header;
    header.name = section;
    header.raw = encode(QLatin1Char('[') + section + QLatin1Char(']'));
    entry.section = section;
    insertLine(lines_.size(), std::move(header));
    insertLine(lines_.size(), std::move(entry));
    return;
  }
  entry.section = lines_[at].name;
  std::size_t after = at + 1;
  for (std::size_t i = at + 1; i < lines_.size() && lines_[i].kind != Line::Kind::Header; ++i)
    if (lines_[i].kind == Line::Kind::Entry) after = i + 1;
  insertLine(after, std::move(entry));
}

void IniFile::removeSection(const QString& section) {
  std::vector<Line> kept;
  kept.reserve(lines_.size());
  bool inSection = false;
  for (Line& line : lines_) {
    if (line.kind == Line::Kind::Header) inSection = sameName(line.name, section);
    if (!inSection) kept.push_back(std::move(line));
  }
  lines_ = std::move(kept);
}

int IniFile::readInteger(const QString& section, const QString& key, int def) const {
  if (!hasKey(section, key)) return def;
  const QString text = value(section, key).trimmed();
  bool ok = false;
  int result = 0;
  if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
    result = static_cast<int>(text.mid(2).toUInt(&ok, 16));
  else
    result = text.toInt(&ok, 10);
  return ok ? result : def;
}

bool IniFile::readBool(const QString& section, const QString& key, bool def) const {
  return readInteger(section, key, def ? 1 : 0) != 0;
}

QString IniFile::formatReal(double value) {
  QString text = QString::number(value, 'g', 15);
  text.replace(QLatin1Char('.'), RegionalSettings::decimalSeparator());
  return text;
}

bool IniFile::parseReal(const QString& text, double& value) {
  QString t = text.trimmed();
  const QChar sep = RegionalSettings::decimalSeparator();
  // A text with the other separator is unparsable, as it would be for the system routine.
  if (sep != QLatin1Char('.') && t.contains(QLatin1Char('.'))) return false;
  t.replace(sep, QLatin1Char('.'));
  bool ok = false;
  const double v = t.toDouble(&ok);
  if (!ok || !std::isfinite(v)) return false;
  value = v;
  return true;
}

double IniFile::readReal(const QString& section, const QString& key, double def) const {
  if (!hasKey(section, key)) return def;
  double v = def;
  return parseReal(value(section, key), v) ? v : def;
}

void IniFile::writeReal(const QString& section, const QString& key, double value) {
  setValue(section, key, formatReal(value));
}
