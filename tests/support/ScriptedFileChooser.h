#pragma once

#include <QStringList>

#include "base/FileChooser.h"

/// FileChooser for tests and scripted runs: returns queued answers in order, then empty.
class ScriptedFileChooser : public FileChooser {
 public:
  /// filter, when given, is the file type the user leaves chosen with that answer.
  void answer(const QString& path, const QString& filter = QString()) {
    answers_.append(path);
    filters_.append(filter);
  }
  QString openFileName(const Request& request) override { return take(request); }
  QString saveFileName(const Request& request) override { return take(request); }
  /// Several files are one answer with the names on separate lines.
  QStringList openFileNames(const Request& request) override {
    const QString a = take(request);
    return a.isEmpty() ? QStringList() : a.split(QLatin1Char('\n'));
  }
  const Request& lastRequest() const { return last_; }
  /// The file type the last request showed first; empty when it asked for none.
  const QString& offeredFilter() const { return offered_; }
  /// How many times a file was asked for.
  int requests() const { return requests_; }

 private:
  QString take(const Request& request) {
    last_ = request;
    offered_ = request.selectedFilter ? *request.selectedFilter : QString();
    ++requests_;
    if (answers_.isEmpty()) return QString();
    const QString filter = filters_.takeFirst();
    if (request.selectedFilter && !filter.isEmpty()) *request.selectedFilter = filter;
    return answers_.takeFirst();
  }
  QStringList answers_;
  QStringList filters_;
  QString offered_;
  Request last_;
  int requests_ = 0;
};
