#pragma once

#include <QString>

/// What the export commands need from the main window besides the data.
class ExportView {
 public:
  virtual ~ExportView() = default;
  /// A line for the radio page's log box.
  virtual void addRadioLogLine(const QString& line) = 0;
  virtual void setBusyCursor(bool busy) = 0;
};
