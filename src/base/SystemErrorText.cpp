#include "base/SystemErrorText.h"

#include <cerrno>
#include <cstring>

namespace {

struct Reason {
  int errnum;
  const char* english;  ///< as glibc and Qt write it, whatever the system's language
  const char* russian;  ///< in the words of Qt's own translation where it has the reason
};

const Reason kReasons[] = {
    {ENOENT, "No such file or directory", "Файл или каталог не существует"},
    {EACCES, "Permission denied", "Доступ запрещён"},
    {EPERM, "Operation not permitted", "Операция не разрешена"},
    {ENOSPC, "No space left on device", "Нет свободного места на устройстве"},
    {EROFS, "Read-only file system", "Файловая система доступна только для чтения"},
    {EISDIR, "Is a directory", "Это каталог"},
    {ENOTDIR, "Not a directory", "Это не каталог"},
    {EEXIST, "File exists", "Файл уже существует"},
    {EMFILE, "Too many open files", "Слишком много открытых файлов"},
    {EBUSY, "Device or resource busy", "Устройство или ресурс заняты"},
    {EIO, "Input/output error", "Ошибка ввода-вывода"},
    {ENAMETOOLONG, "File name too long", "Слишком длинное имя файла"},
    {EFBIG, "File too large", "Файл слишком велик"},
    {EDQUOT, "Disk quota exceeded", "Превышена дисковая квота"},
    // Before ENODEV, whose text begins it.
    {ENXIO, "No such device or address", "Нет такого устройства или адреса"},
    {ENODEV, "No such device", "Нет такого устройства"},
    {ELOOP, "Too many levels of symbolic links", "Слишком много уровней символьных ссылок"},
};

}  // namespace

namespace SystemErrorText {

QString fromErrno(int errnum) {
  for (const Reason& r : kReasons)
    if (r.errnum == errnum) return QString::fromUtf8(r.russian);
  return QString::fromLocal8Bit(std::strerror(errnum));
}

QString translated(const QString& text) {
  QString out = text;
  for (const Reason& r : kReasons) {
    // The English text, and the C library's own in the system's language.
    for (const QString& said : {QString::fromLatin1(r.english), QString::fromLocal8Bit(std::strerror(r.errnum))})
      if (!said.isEmpty() && out.contains(said, Qt::CaseInsensitive))
        out.replace(said, QString::fromUtf8(r.russian), Qt::CaseInsensitive);
  }
  // What the loader and Qt say besides the C library's reasons.
  static const char* const kPhrases[][2] = {
      {"cannot open shared object file", "не удалось открыть библиотеку"},
      {"Unknown error", "Неизвестная ошибка"},
  };
  for (const auto& p : kPhrases) out.replace(QLatin1String(p[0]), QString::fromUtf8(p[1]), Qt::CaseInsensitive);
  return out;
}

}  // namespace SystemErrorText
