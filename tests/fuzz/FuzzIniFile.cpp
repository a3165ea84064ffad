// The INI file of the settings and the *.opt files: any file is loaded, then values are
// set (new keys, new sections, and keys the file already holds), saved, and the saved file
// loaded again. Every key set must read back with the value set, whatever else the file
// held. Only keys a line can carry are set: a key has no '=' and no blanks around it, does
// not start with '[' or ';' (a section or a comment), and no name or value breaks the line.
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzInput.h"
#include "base/IniFile.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

/// Characters for names and values: blanks, the characters the format treats specially,
/// Russian letters of both cases; the UTF-8 files also get characters outside
/// Windows-1251 (one outside the basic plane).
QString text(FuzzInput& in, int maxLength, bool utf8) {
  static const QString common = QStringLiteral("aZ09 _-.,;=[]\"'\t\\ёЁжЖяЯ€№");
  static const QString wide = common + QStringLiteral("ß日") + QString::fromUtf8("\xF0\x9F\x98\x80");
  const QString& alphabet = utf8 ? wide : common;
  QString out;
  const int length = in.byte() % (maxLength + 1);
  for (int i = 0; i < length; ++i) {
    const int at = in.byte() % alphabet.size();
    // The last two units of the wide alphabet form one character: never split it.
    if (alphabet[at].isSurrogate())
      out += alphabet.right(2);
    else
      out += alphabet[at];
  }
  return out;
}

bool lineCarriesKey(const QString& key) {
  return !key.isEmpty() && key == key.trimmed() && !key.contains(QLatin1Char('=')) &&
         !key.startsWith(QLatin1Char('[')) && !key.startsWith(QLatin1Char(';'));
}

/// Names read from a Windows-1251 file may hold its one unassigned byte, which no save
/// can write back.
bool encodable(const QString& name, bool utf8) { return utf8 || !name.contains(QChar(0xFFFD)); }

struct Written {
  QString section, key, value;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Saves are synced to disk; in memory (where there is a tmpfs) that costs nothing, and
  // the fuzzer runs many times faster.
  static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                               ? QStringLiteral("/dev/shm/tundra-ini-XXXXXX")
                               : QDir::tempPath() + QStringLiteral("/tundra-ini-XXXXXX"));
  if (!dir.isValid()) std::abort();
  const QString original = dir.filePath(QStringLiteral("settings.ini"));
  const QString saved = dir.filePath(QStringLiteral("saved.ini"));

  FuzzInput in(data, size);
  const bool utf8 = (in.byte() & 1) == 0;
  const IniFile::Encoding encoding = utf8 ? IniFile::Encoding::Utf8 : IniFile::Encoding::Cp1251;
  const int fileLength = in.u16();
  const QByteArray fileBytes = in.bytes(static_cast<int>(std::min<size_t>(fileLength, in.remaining())));
  {
    QFile file(original);
    require(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(fileBytes) == fileBytes.size());
  }

  IniFile ini(encoding);
  if (!ini.load(original)) {
    // Only a file that is no text is refused, and such a file is never replaced.
    require(ini.unreadable() && !ini.save(original));
    return 0;
  }
  std::vector<Written> written;
  for (int edit = 0; edit < 64 && !in.atEnd(); ++edit) {
    const uint8_t how = in.byte();
    QString section = text(in, 12, utf8);
    QString key = text(in, 12, utf8);
    const QString value = text(in, 40, utf8);
    // A quarter of the edits change what the file already holds.
    const QStringList sections = ini.sections();
    if ((how & 3) == 0 && !sections.isEmpty()) {
      section = sections[in.byte() % sections.size()];
      const QStringList keys = ini.keys(section);
      if (!keys.isEmpty() && (how & 4)) key = keys[in.byte() % keys.size()];
    }
    if (!lineCarriesKey(key) || !encodable(section, utf8) || !encodable(key, utf8)) continue;
    ini.setValue(section, key, value);
    require(ini.value(section, key) == value);
    bool known = false;
    for (Written& w : written) {
      if (sameName(w.section, section) && sameName(w.key, key)) {
        w.value = value;
        known = true;
      }
    }
    if (!known) written.push_back({section, key, value});
  }
  require(ini.save(saved));

  IniFile again(encoding);
  require(again.load(saved));
  for (const Written& w : written) {
    require(again.hasKey(w.section, w.key));
    require(again.value(w.section, w.key) == w.value);
    // The typed readers take any text without failing.
    again.readInteger(w.section, w.key, 0);
    again.readReal(w.section, w.key, 0.0);
  }
  return 0;
}
