#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <ostream>

// GoogleTest prints a failing comparison of Qt values as raw bytes unless told how; these
// print them as text. They live in the global namespace beside the Qt types, where argument-
// dependent lookup finds them.
void PrintTo(const QString& s, std::ostream* os);
void PrintTo(const QStringList& list, std::ostream* os);
void PrintTo(const QByteArray& bytes, std::ostream* os);
