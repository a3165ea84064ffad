#pragma once

#include <QStringList>

#include "base/FileChooser.h"

/// FileChooser for tests and scripted runs: returns queued answers in order, then empty.
class ScriptedFileChooser : public FileChooser {
 public:
  void answer(const QString& path) { answers_.append(path); }
  QString openFileName(const Request& request) override { return take(request); }
  QString saveFileName(const Request& request) override { return take(request); }
  /// Several files are one answer with the names on separate lines.
  QStringList openFileNames(const Request& request) override {
    const QString a = take(request);
    return a.isEmpty() ? QStringList() : a.split(QLatin1Char('\n'));
  }
  const Request& lastRequest() const { return last_; }
  /// How many times a file was asked for.
  int requests() const { return requests_; }

 private:
  QString take(const Request& request) {
    last_ = request;
    ++requests_;
    return answers_.isEmpty() ? QString() : answers_.takeFirst();
  }
  QStringList answers_;
  Request last_;
  int requests_ = 0;
};
