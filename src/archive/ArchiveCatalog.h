#pragma once

#include <QJsonObject>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

#include "archive/StringSpan.h"

class Archive;

/// What an archive holds: its loggers, each with its comment and thermal strings, and of
/// every string its span, count, period and gaps. Read from the strings' kept spans, never
/// from the measurements, so it costs the same for a season or for decades.
struct ArchiveCatalog {
  struct String {
    int64_t id = 0;
    int serial = 0;
    int type = 0;
    std::vector<int16_t> positions;  ///< hundredths of a metre, in the string's sensor order
    StringSpan span;
  };
  struct Logger {
    QString id;
    QString comment;
    QString firmware;
    bool radio = false;
    std::vector<String> strings;
  };

  std::vector<Logger> loggers;

  /// Nothing with error when the archive cannot be read.
  static std::optional<ArchiveCatalog> read(Archive& archive, QString* error);

  const Logger* logger(const QString& id) const;

  /// `archive list --json`: loggers[].id, .comment, .strings[].serial, .type, .depths_m,
  /// .first, .last, .measurements, .gaps[] ({from, to}); times as ISO 8601 of the loggers'
  /// clocks.
  QJsonObject toJson() const;
  /// The same for the terminal, in Russian.
  QString toText() const;

  /// ISO 8601 text of an archive time.
  static QString timeText(int64_t seconds);
  /// Positions as the data file's text keeps them: "0,50,100".
  static std::vector<int16_t> parsePositions(const QString& text);
};
