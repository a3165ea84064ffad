#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "usb/UsbSettings.h"

class IniFile;

/// The logger settings files (*.opt): an INI text in Windows-1251 with the sections GSM,
/// MQTT and Main and their 14 keys, always written all and in one order, whatever the
/// logger's modules, so a file travels between loggers of any kind.
///
/// Reading takes a missing key, and a number that is none, at its read default, and a text
/// as it stands (writing to the logger trims it and cuts it to its field), and names the
/// keys so taken. It refuses, with a message and no settings, only a file it cannot read
/// at all: one that is not a settings file, bytes that are no Windows-1251 text, a file too
/// large to be one.
///
/// Saving writes the 14 keys into the file as it is, keeping every other line of it (keys of
/// its own, other sections, comments) byte for byte.
class UsbSettingsFile {
 public:
  struct Reading {
    bool ok = false;
    UsbSettings settings;
    QStringList missingKeys;     ///< "Section/Key" of keys not in the file, taken at their default
    QStringList unreadableKeys;  ///< "Section/Key" of numbers that are none, taken at their default
    QStringList longKeys;        ///< "Section/Key" of texts longer than their field in the logger
    QString error;               ///< Russian, for the user; empty when ok

    /// The one warning about keys taken at a default or to be cut; empty when there are none.
    QString warningText() const;
  };

  /// Largest file taken for a settings file: the 14 keys at their widest are far below it.
  static constexpr qint64 kMaxFileSize = 64 * 1024;

  /// A new file of the 14 keys.
  static QByteArray toBytes(const UsbSettings& settings);
  /// The file ini holds with the 14 keys set in it; every other line stays as it was.
  static QByteArray toBytes(const UsbSettings& settings, IniFile& ini);
  /// Writes the keys into the file at path (a new file when there is none) and replaces it in
  /// one step. False leaves an existing file as it was; problem (when given) then says why,
  /// in Russian.
  static bool save(const QString& path, const UsbSettings& settings, QString* problem = nullptr);

  static Reading fromBytes(const QByteArray& bytes);
  static Reading read(const QString& path);
};
