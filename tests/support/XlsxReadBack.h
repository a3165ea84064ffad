#pragma once

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QString>

#include <optional>

#include "ChildProcess.h"

/// A workbook as openpyxl (a reader the program did not write) reads it, as JSON:
/// {"sheets": [{"name", "freeze", "rows": [[cell, …], …]}]}, where a cell is null when
/// empty, a number, a text, or {"date": ISO text, "format": number format} for a date, and
/// a number with a format other than General is {"number": value, "format": …}.
/// Empty when python3 with openpyxl is not installed; error receives what went wrong when
/// the workbook could not be read.
inline std::optional<QJsonObject> readXlsxBack(const QString& fileName, QString* error) {
  // The system's python first: the one on PATH may be another without Debian's modules.
  QString python;
  for (const QString& candidate : {QStringLiteral("/usr/bin/python3"), QStandardPaths::findExecutable("python3")}) {
    if (candidate.isEmpty() || !QFile::exists(candidate)) continue;
    ChildProcess probe;
    probe.start(candidate, {QStringLiteral("-c"), QStringLiteral("import openpyxl")});
    if (probe.waitForFinished(30000) && probe.exitCode() == 0) {
      python = candidate;
      break;
    }
  }
  if (python.isEmpty()) return std::nullopt;

  static const char* const script = R"(
import datetime, json, sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1], read_only=False)
out = {"sheets": []}
for sheet in book.worksheets:
    rows = []
    for row in sheet.iter_rows():
        cells = []
        for c in row:
            v = c.value
            if isinstance(v, datetime.datetime):
                cells.append({"date": v.isoformat(), "format": c.number_format})
            elif isinstance(v, (int, float)) and not isinstance(v, bool) and c.number_format != "General":
                cells.append({"number": v, "format": c.number_format})
            else:
                cells.append(v)
        rows.append(cells)
    out["sheets"].append({"name": sheet.title, "freeze": sheet.freeze_panes, "rows": rows})
json.dump(out, sys.stdout, ensure_ascii=False)
)";
  ChildProcess p;
  p.start(python, {QStringLiteral("-c"), QString::fromUtf8(script), fileName});
  if (!p.waitForFinished(300000) || p.exitCode() != 0) {
    if (error) *error = QString::fromUtf8(p.readAllStandardError());
    return QJsonObject();
  }
  return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}
