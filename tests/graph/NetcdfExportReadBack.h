#pragma once

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QString>

#include "ChildProcess.h"

/// A NetCDF file as netCDF4-python (a reader the program did not write) reads it, as JSON:
/// {"model": data model, "dims": {name: {"size", "unlimited"}}, "globals": {name: value},
///  "vars": {name: {"dims", "dtype", "attrs", "filters", "values"}}, "station": text,
///  "times": [ISO text of each time as cftime decodes it with the time's units]}.
/// A masked value (the fill value) is null in "values". Empty, with error telling why, when
/// no python3 with netCDF4 is installed (scripts/setup installs python3-netcdf4) or the file
/// could not be read.
inline QJsonObject readNetcdfBack(const QString& fileName, QString* error) {
  // The system's python first: the one on PATH may be another without Debian's modules.
  QString python;
  for (const QString& candidate : {QStringLiteral("/usr/bin/python3"), QStandardPaths::findExecutable("python3")}) {
    if (candidate.isEmpty() || !QFile::exists(candidate)) continue;
    ChildProcess probe;
    probe.start(candidate, {QStringLiteral("-c"), QStringLiteral("import netCDF4")});
    if (probe.waitForFinished(30000) && probe.exitCode() == 0) {
      python = candidate;
      break;
    }
  }
  if (python.isEmpty()) {
    *error = QStringLiteral("python3 with netCDF4 is not installed (scripts/setup installs python3-netcdf4)");
    return {};
  }

  static const char* const script = R"(
import json, sys
import netCDF4, numpy

def plain(x):
    return x.tolist() if hasattr(x, "tolist") else x

ds = netCDF4.Dataset(sys.argv[1])
out = {"model": ds.data_model, "dims": {}, "globals": {}, "vars": {}}
for name, d in ds.dimensions.items():
    out["dims"][name] = {"size": len(d), "unlimited": d.isunlimited()}
for name in ds.ncattrs():
    out["globals"][name] = plain(ds.getncattr(name))
for name, v in ds.variables.items():
    entry = {"dims": list(v.dimensions), "dtype": str(v.dtype),
             "attrs": {a: plain(v.getncattr(a)) for a in v.ncattrs()}, "filters": v.filters()}
    if name != "station_id":
        entry["values"] = numpy.ma.masked_array(v[:]).tolist()
    out["vars"][name] = entry
out["station"] = numpy.asarray(ds["station_id"][:]).tobytes().decode("utf-8").rstrip("\0")
t = ds["time"]
out["times"] = [d.isoformat() for d in netCDF4.num2date(t[:], t.units, t.calendar,
                                                         only_use_cftime_datetimes=False)]
json.dump(out, sys.stdout, ensure_ascii=False)
)";
  ChildProcess p;
  p.start(python, {QStringLiteral("-c"), QString::fromUtf8(script), fileName});
  if (!p.waitForFinished(300000) || p.exitCode() != 0) {
    *error = QString::fromUtf8(p.readAllStandardError());
    return {};
  }
  return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}
