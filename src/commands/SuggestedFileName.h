#pragma once

#include <QString>

#include "data/MeasurementSet.h"
#include "data/RfLogger.h"

/// The file names the save dialogs propose: what is saved, as the logger's identifier and
/// the date of its newest measurement ("D121SN00012_2024-05-17.tmd"), so that files of one
/// logger sort by date. Characters no file name may hold become "_". Empty when there is
/// nothing to name.
namespace SuggestedFileName {

/// One logger of set (a USB download, or the logger an export takes); suffix with its dot.
QString forLogger(const MeasurementSet& set, int logger, const QString& loggerId, const QString& suffix);

/// The radio loggers a data file takes (ticked, with data): the first one's identifier,
/// "_и_ещё_N" for the others, and the newest date among them all.
QString forRadioLoggers(const MeasurementSet& set, const RfLoggerArray& loggers, const QString& suffix);

}  // namespace SuggestedFileName
