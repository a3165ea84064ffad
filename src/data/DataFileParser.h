#pragma once

#include <QString>

#include <cstdint>
#include <string_view>

#include "data/MeasurementSet.h"
#include "data/RfLogger.h"
#include "data/UsbFileHeader.h"

/// Everything one reading of a data file yields. Reading never changes program state; the
/// caller decides what to apply (DataFileOpenCommand does it for the main window).
struct DataFileContent {
  /// A comment line with " (USB) " was met: the file is a USB file.
  bool usbFile = false;
  /// A data line was met before any logger line while not in USB mode: the radio logger
  /// list and radio set are to be replaced by radioLoggers and radioSet.
  bool radioTaken = false;
  /// Read to the end of the file without an error ending the reading.
  bool endReached = false;
  /// Every measurement line read carried its correct check value.
  bool signatureOk = true;
  /// Lines that looked like data but could not be read.
  int damagedCount = 0;
  /// Logger lines read, of either variant. A file without one is no data file at all,
  /// whatever else it holds.
  int loggerLines = 0;
  /// Width of the value fields measured on the last thermal-string line read.
  int valueFieldWidth = 7;
  /// Where reading stopped early: 1-based line number and the reason (English, for tools).
  int errorLine = 0;
  QString errorText;

  RfLoggerArray radioLoggers;  ///< one entry per radio logger line read, in file order
  MeasurementSet radioSet;     ///< logger i belongs to radioLoggers[i]
  UsbFileHeader usbHeader;
  MeasurementSet usbSet;  ///< empty, or exactly one logger

  /// The set of the file's variant.
  const MeasurementSet& set() const { return usbFile ? usbSet : radioSet; }
};

/// Reads the bytes of a data file (Windows-1251, lines ending in CR LF or LF). Lenient:
/// unknown and short lines are skipped, unreadable data lines are counted, and every check
/// value is verified by running the CRC register exactly as the writer does. Bounded on any
/// input: every line is looked at a fixed number of times, a thermal string takes at most
/// 255 sensors and a logger at most 255 thermal strings.
class DataFileParser {
 public:
  static constexpr int MaxSensors = 255;
  static constexpr int MaxStrings = 255;

  /// centuryBase: the first year of the current century; two-digit years fall in it.
  explicit DataFileParser(int centuryBase = 2000) : centuryBase_(centuryBase) {}

  /// Reads a whole file held in memory.
  DataFileContent parse(std::string_view bytes);

  /// Reading in pieces, as a stream delivers them: begin, every line in file order, finish.
  /// line is one line without its line break; bytesAfter counts the bytes of the file that
  /// follow it (a hint for reserving room, never trusted beyond that). Returns false when an
  /// error ended the reading: no further line may then be given.
  void begin();
  bool readLine(std::string_view line, uint64_t bytesAfter);
  /// endReached: the stream delivered the file to its end without an input error.
  DataFileContent finish(bool endReached);

  /// Lines given so far.
  int linesRead() const { return lineNo_; }

  /// Bytes one measurement of a string with this many sensors takes in the set.
  static uint64_t BytesPerMeasurement(size_t sensors) { return sizeof(double) + sizeof(int16_t) * (1 + sensors); }
  /// Measurements a string's first measurement line reserves room for: as many lines of its
  /// length as the rest of the file holds, capped near the size of that rest.
  static uint64_t ReservedMeasurements(size_t lineLength, size_t sensors, uint64_t bytesAfter);
  /// Whether a string that ended with room for capacity measurements, size of them used,
  /// gives the spare room back. What a string keeps stays within twice what it uses plus a
  /// few measurements, so that many short strings cannot each keep room for the whole rest.
  static bool GivesRoomBack(size_t capacity, size_t size) { return capacity > 2 * size + 16; }

  /// A century base for today's date.
  static int currentCenturyBase();

  /// The line readers, on the state of the reading under way. Each returns false for a
  /// damaged line, which then changed nothing.
  bool ParseLoggerLine(std::string_view line);
  bool ParseTkLine(std::string_view line);
  enum class MeasurementResult { Read, Damaged, Fatal };
  /// bytesAfter: as for readLine; the first measurement line of a string reserves room for
  /// as many lines of its length as those bytes can hold.
  MeasurementResult ParseMeasurementLine(std::string_view line, uint64_t bytesAfter = 0);

 private:
  void switchToUsb();
  void takeRadio();
  void completeUsbHeader();
  void reserveFor(MeasurementSet& set, int logger, int tk, size_t lineLength, uint64_t bytesAfter);
  void trimReserve();
  void flushStaged();
  bool dayOf(const char* dateText, int64_t& day);

  int centuryBase_;
  DataFileContent c_;
  int stage_ = 0;
  uint8_t reg_ = 0;
  int lineNo_ = 0;
  bool stopped_ = false;
  // The string whose columns were reserved ahead; given back when it ends far short of it.
  MeasurementSet* reservedSet_ = nullptr;
  int reservedLogger_ = -1;
  int reservedTk_ = -1;
  bool reservePending_ = false;
  // Value fields of the latest measurement lines of one string, sensor after sensor
  // (sensor s, row r at s * StagedRows + r): appended to the string's columns in blocks, one
  // short copy per sensor instead of one append per value. Every other line kind and the
  // end of the reading append them first, so no one else ever sees the columns short.
  static constexpr size_t StagedRows = 32;
  std::vector<int16_t> staged_;
  size_t stagedRows_ = 0;
  MeasurementSet* stagedSet_ = nullptr;
  int stagedLogger_ = 0;
  int stagedTk_ = 0;
  // Consecutive lines mostly share their date: the last date text read and its day count.
  uint64_t lastDateText_ = 0;
  int64_t lastDay_ = 0;
  bool lastDayValid_ = false;
};
