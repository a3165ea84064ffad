#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "usb/UsbSettings.h"

/// The logger settings files (*.opt): an INI text in Windows-1251 with the sections GSM,
/// MQTT and Main and their 14 keys, always written all and in one order, whatever the
/// logger's modules, so a file travels between loggers of any kind.
///
/// Reading takes a missing key at its default and says which keys were missing. It refuses,
/// with a message and no settings, whatever it would otherwise have to guess at or change:
/// a file that is not a settings file, a number that is not one, a text longer than its
/// field in the logger, bytes that are no Windows-1251 text, a file too large to be one.
class UsbSettingsFile {
 public:
  struct Reading {
    bool ok = false;
    UsbSettings settings;
    QStringList missingKeys;  ///< "Section/Key", in file order
    QString error;            ///< Russian, for the user; empty when ok
  };

  /// Largest file taken for a settings file: the 14 keys at their widest are far below it.
  static constexpr qint64 kMaxFileSize = 64 * 1024;

  static QByteArray toBytes(const UsbSettings& settings);
  /// Replaces the file in one step; false leaves an existing file as it was.
  static bool save(const QString& path, const UsbSettings& settings);

  static Reading fromBytes(const QByteArray& bytes);
  static Reading read(const QString& path);
};
