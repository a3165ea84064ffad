#include "usb/UsbSettingsFile.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>

#include "base/AtomicSave.h"
#include "base/Cp1251.h"
#include "base/IniFile.h"

namespace {

struct TextKey {
  const char* section;
  const char* key;
};
constexpr TextKey kTextKeys[10] = {
    {"GSM", "ApnName"}, {"GSM", "ApnUserName"}, {"GSM", "ApnUserPwd"}, {"MQTT", "Server"},    {"MQTT", "Port"},
    {"MQTT", "UserId"}, {"MQTT", "UserName"},   {"MQTT", "UserPwd"},   {"MQTT", "DataTopic"}, {"MQTT", "ConfigTopic"}};
constexpr const char* kMain = "Main";
constexpr const char* kIntKeys[4] = {"TkPollPeriod", "ClockAdjust", "RfChannel", "GsmSendPeriod"};

int* intField(UsbSettings& s, int i) {
  int* fields[4] = {&s.tkPollPeriod, &s.clockAdjust, &s.rfChannel, &s.gsmSendPeriod};
  return fields[i];
}

UsbSettingsFile::Reading refused(const QString& error) {
  UsbSettingsFile::Reading r;
  r.error = error;
  return r;
}

/// Whether bytes with some beyond ASCII form valid UTF-8. Russian text in Windows-1251
/// practically never does; a file that does was written in UTF-8 and would be read as
/// garbled letters.
bool looksLikeUtf8(const QByteArray& bytes) {
  if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return false;
  QStringDecoder utf8(QStringDecoder::Utf8);
  const QString asUtf8 = utf8.decode(bytes);
  return !utf8.hasError();
}

/// Empty when the bytes can be Windows-1251 text; otherwise why not.
QString encodingProblem(const QByteArray& bytes) {
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b == 0x98 || (b < 0x20 && b != '\t' && b != '\r' && b != '\n'))
      return QStringLiteral("Файл содержит байты, которых нет в тексте Windows-1251.");
  }
  // A UTF-8 mark is no text of a settings file: the file is UTF-8 even where its lines are not.
  if (bytes.startsWith("\xEF\xBB\xBF") || looksLikeUtf8(bytes))
    return QStringLiteral("Файл записан не в кодировке Windows-1251 (похоже, в UTF-8).");
  return QString();
}

/// Empty when every line is blank, a comment, a section or a key with a value.
QString junkLine(const QString& text) {
  int number = 0;
  for (QStringView line : QStringView(text).split(u'\n')) {
    ++number;
    const QStringView t = line.trimmed();
    if (t.isEmpty() || t.startsWith(u';')) continue;
    if (t.startsWith(u'[') && t.endsWith(u']')) continue;
    if (t.indexOf(u'=') > 0) continue;
    return QStringLiteral("Строка %1 не похожа на строку файла настроек.").arg(number);
  }
  return QString();
}

}  // namespace

QByteArray UsbSettingsFile::toBytes(const UsbSettings& s) {
  IniFile ini(IniFile::Encoding::Cp1251);
  return toBytes(s, ini);
}

QByteArray UsbSettingsFile::toBytes(const UsbSettings& s, IniFile& ini) {
  const auto texts = s.textFields();
  for (size_t i = 0; i < texts.size(); ++i)
    ini.setValue(QLatin1String(kTextKeys[i].section), QLatin1String(kTextKeys[i].key), *texts[i]);
  const int numbers[4] = {s.tkPollPeriod, s.clockAdjust, s.rfChannel, s.gsmSendPeriod};
  for (int i = 0; i < 4; ++i) ini.writeInteger(QLatin1String(kMain), QLatin1String(kIntKeys[i]), numbers[i]);
  QByteArray bytes = ini.toBytes();
  // Rare texts ("ТЌ", "Р»" with nothing else beyond ASCII) form valid UTF-8 in Windows-1251,
  // and the reader would refuse the file as written in UTF-8. A comment in Russian, whose
  // small letters never do, keeps such a file readable; other files stay as they were.
  if (looksLikeUtf8(bytes)) bytes.prepend(Cp1251::encode(QStringLiteral("; кодировка Windows-1251\r\n")));
  return bytes;
}

bool UsbSettingsFile::save(const QString& path, const UsbSettings& s, QString* problem) {
  IniFile ini(IniFile::Encoding::Cp1251);
  ini.load(path);  // a missing file reads as empty and is created
  if (ini.unreadable()) {
    // Replacing it would lose whatever it holds.
    if (problem)
      *problem =
          QStringLiteral("Не удалось прочитать файл %1; он оставлен без изменений, настройки в него не записаны.")
              .arg(path);
    return false;
  }
  QString reason;
  if (SaveFileAtomically(path, toBytes(s, ini), &reason)) return true;
  if (problem) *problem = QStringLiteral("Не удалось записать файл настроек %1 (%2).").arg(path, reason);
  return false;
}

QString UsbSettingsFile::Reading::warningText() const {
  QStringList parts;
  const QStringList defaulted = missingKeys + unreadableKeys;
  if (!missingKeys.isEmpty()) parts << QStringLiteral("нет ключей %1").arg(missingKeys.join(QStringLiteral(", ")));
  if (!unreadableKeys.isEmpty())
    parts << QStringLiteral("не являются целыми числами значения ключей %1")
                 .arg(unreadableKeys.join(QStringLiteral(", ")));
  QString text;
  if (!defaulted.isEmpty())
    text = QStringLiteral("В файле настроек ") + parts.join(QStringLiteral("; ")) +
           QStringLiteral(": для них взяты значения по умолчанию.");
  if (!longKeys.isEmpty()) {
    if (!text.isEmpty()) text += QLatin1Char('\n');
    text += QStringLiteral("Значения ключей %1 длиннее полей логгера: при записи в логгер они будут обрезаны.")
                .arg(longKeys.join(QStringLiteral(", ")));
  }
  return text;
}

UsbSettingsFile::Reading UsbSettingsFile::read(const QString& path) {
  QFile file(path);
  if (!file.exists()) return refused(QStringLiteral("Файл настроек не найден: ") + path);
  if (!file.open(QIODevice::ReadOnly)) return refused(QStringLiteral("Не удалось открыть файл настроек: ") + path);
  if (file.size() > kMaxFileSize) return refused(QStringLiteral("Файл слишком велик для файла настроек логгера."));
  return fromBytes(file.read(kMaxFileSize + 1));
}

UsbSettingsFile::Reading UsbSettingsFile::fromBytes(const QByteArray& bytes) {
  if (bytes.size() > kMaxFileSize) return refused(QStringLiteral("Файл слишком велик для файла настроек логгера."));
  if (const QString problem = encodingProblem(bytes); !problem.isEmpty()) return refused(problem);
  if (const QString junk = junkLine(Cp1251::decode(bytes)); !junk.isEmpty()) return refused(junk);
  IniFile ini(IniFile::Encoding::Cp1251);
  ini.loadFromBytes(bytes);  // never UTF-16 here: its NUL bytes are refused above
  if (!ini.hasSection(QStringLiteral("GSM")) && !ini.hasSection(QStringLiteral("MQTT")) &&
      !ini.hasSection(QLatin1String(kMain)))
    return refused(QStringLiteral("Файл не является файлом настроек логгера: нет разделов GSM, MQTT и Main."));

  Reading r;
  const auto texts = r.settings.textFields();
  for (size_t i = 0; i < texts.size(); ++i) {
    const QString section = QLatin1String(kTextKeys[i].section);
    const QString key = QLatin1String(kTextKeys[i].key);
    if (!ini.hasKey(section, key)) {
      r.missingKeys << section + QLatin1Char('/') + key;
      continue;
    }
    // Surrounding blanks are not part of a value, as the Windows routines read it. A longer
    // text stands as it is: the write to the logger cuts it, and the page shows the cut.
    const QString value = ini.value(section, key).trimmed();
    if (value.size() > UsbSettings::textWidth(static_cast<int>(i))) r.longKeys << section + QLatin1Char('/') + key;
    *texts[i] = value;
  }
  for (int i = 0; i < 4; ++i) {
    const QString key = QLatin1String(kIntKeys[i]);
    if (!ini.hasKey(QLatin1String(kMain), key)) {
      r.missingKeys << QLatin1String(kMain) + QLatin1Char('/') + key;
      continue;
    }
    const QString value = ini.value(QLatin1String(kMain), key).trimmed();
    bool ok = false;
    const int number = value.toInt(&ok, 10);
    if (ok)
      *intField(r.settings, i) = number;
    else
      r.unreadableKeys << QLatin1String(kMain) + QLatin1Char('/') + key;
  }
  r.ok = true;
  return r;
}
