#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

/// A small INI reader and writer that keeps what other tools would change: section and key
/// names exactly as given (the section "Graphic " keeps its trailing blank), raw values to
/// the end of the line (commas, quotes and all), the order of sections and keys, and the
/// encoding of the file. Names are matched without regard to case, as the Windows INI
/// routines that wrote the files do. Reads CRLF and LF files alike.
///
/// Every line the program does not change is written back byte for byte as it was read:
/// comments, blank lines, lines before the first section, repeated keys, each line's own
/// line end, a byte order mark, and lines whose bytes are not valid in the file's encoding.
/// A file with a UTF-16 byte order mark (or plainly UTF-16: a NUL as its first or second
/// byte) is read and written as UTF-16 of the same byte order. In a UTF-8 file a line that
/// is not valid UTF-8 is read as Windows-1251, the code page of files written on Windows.
class IniFile {
 public:
  /// The encoding of a file without a byte order mark, and of a new file.
  enum class Encoding { Utf8, Cp1251 };

  explicit IniFile(Encoding encoding = Encoding::Utf8) : encoding_(encoding) {}

  /// Replaces the contents with the file; false (and empty contents) when it cannot be read.
  /// A file that exists but cannot be read (no permission, a folder in its place, a read
  /// error) makes unreadable() true, and save() then refuses to replace it.
  /// A file that is no text (UTF-16 cut off in the middle of a character, NUL bytes outside
  /// UTF-16) counts as one that cannot be read: written back, it would not read the same.
  bool load(const QString& path);
  /// Replaces the contents with bytes; false (and empty contents) when they are no text.
  bool loadFromBytes(const QByteArray& bytes);
  /// Writes the whole file atomically (the old file stays as it was when the write fails).
  /// False without touching the file when it is the one the last load() could not read.
  bool save(const QString& path) const;
  /// The file's bytes: unchanged lines as they were read, changed and new ones encoded in
  /// the file's encoding with its line end.
  QByteArray toBytes() const;
  /// True when the last load() met a file that exists but could not be read.
  bool unreadable() const { return !unreadablePath_.isEmpty(); }

  bool hasSection(const QString& section) const;
  bool hasKey(const QString& section, const QString& key) const;
  QStringList sections() const;
  QStringList keys(const QString& section) const;

  QString value(const QString& section, const QString& key, const QString& def = {}) const;
  /// Sets a value, appending the key after the last key of its section and the section at
  /// the end of the file when new. Setting the value a key already has leaves its line as
  /// it is; a changed value keeps the line's bytes up to and including the equals sign.
  void setValue(const QString& section, const QString& key, const QString& value);
  /// Removes every line of the section, its header included.
  void removeSection(const QString& section);

  /// Decimal, or hexadecimal after "0x"/"0X"; def when missing or unparsable.
  int readInteger(const QString& section, const QString& key, int def) const;
  /// An integer; anything but 0 is true.
  bool readBool(const QString& section, const QString& key, bool def) const;
  /// A decimal number with the regional decimal separator; def when missing or unparsable.
  double readReal(const QString& section, const QString& key, double def) const;

  void writeInteger(const QString& section, const QString& key, int value) {
    setValue(section, key, QString::number(value));
  }
  void writeBool(const QString& section, const QString& key, bool value) {
    setValue(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
  }
  void writeReal(const QString& section, const QString& key, double value);

  /// The shortest general decimal text of value with the regional decimal separator.
  static QString formatReal(double value);
  static bool parseReal(const QString& text, double& value);

 private:
  /// The encoding found in the bytes, which decides how every line is decoded and encoded.
  enum class Form { Utf8, Cp1251, Utf16Le, Utf16Be };

  struct Line {
    enum class Kind { Other, Header, Entry };
    Kind kind = Kind::Other;
    QByteArray raw;         ///< as in the file, without the line end
    QByteArray end;         ///< the line end as in the file; empty for a last line without one
    QString name;           ///< Header: the section name; Entry: the key
    QString section;        ///< Entry: the section it belongs to
    QString value;          ///< Entry: the text after the equals sign
    qsizetype valueAt = 0;  ///< Entry: where the value starts in raw
  };

  Form defaultForm() const { return encoding_ == Encoding::Cp1251 ? Form::Cp1251 : Form::Utf8; }
  QByteArray encode(const QString& text) const;
  QString decode(const QByteArray& raw) const;
  /// A line of a UTF-8 file whose bytes are no UTF-8, read as Windows-1251.
  bool isWindowsLine(const QByteArray& raw) const;
  void parseLine(Line& line, std::optional<QString>& section) const;
  const Line* findEntry(const QString& section, const QString& key) const;
  /// Inserts a new line at index, giving the line before it a line end when it had none.
  void insertLine(std::size_t index, Line line);

  Encoding encoding_;
  Form form_ = defaultForm();
  QByteArray bom_;
  std::vector<Line> lines_;
  QString lineEnd_ = QStringLiteral("\r\n");
  QString unreadablePath_;  ///< absolute path of the file the last load() could not read
};
