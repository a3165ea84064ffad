#pragma once

#include <QString>
#include <QStringList>

#include <variant>

/// The radio loggers of a command line: identifiers "D12kSNnnnnn" (k from 1 to 4) separated
/// by commas, each exactly so: the modem is sent the text as it stands, and a line break or
/// a space after a good identifier would make an address no logger answers.
class CliRadioLoggerIds {
 public:
  /// The identifiers, or the first one that is none.
  struct Bad {
    QString id;
  };
  static std::variant<QStringList, Bad> parse(const QString& text);
};
