// Writing and reading a data file of 100 000 measurements x 64 sensors, against counting
// its lines as a floor for any reader (in memory, and from the file as `wc -l` does), the
// check value alone as one share of the reading, and one workbook export of it.
#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QTemporaryFile>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include "base/Crc8.h"
#include "base/DateTimeValue.h"
#include "data/DataFileParser.h"
#include "data/DataFileReader.h"
#include "data/DataFileWriter.h"
#include "graph/ExcelExport.h"
#include "graph/XlsWriter.h"

namespace {

constexpr int kMeasurements = 100000;
constexpr int kSensors = 64;

struct Sample {
  MeasurementSet set;
  RfLoggerArray loggers;
  QByteArray file;

  explicit Sample(int sensors = kSensors) {
    set.reset(1);
    std::vector<int16_t> distances(sensors);
    for (int s = 0; s < sensors; ++s) distances[s] = static_cast<int16_t>(s * 50);
    set.clearFirstString(0);
    set.Distance[0][0] = distances;
    set.Temp[0][0].assign(sensors, {});
    const double start = *DateTimeValue::encode(2020, 1, 1);
    std::vector<int16_t> values(sensors);
    for (int m = 0; m < kMeasurements; ++m) {
      for (int s = 0; s < sensors; ++s) values[s] = static_cast<int16_t>((m * 31 + s * 97) % 5000 - 2500);
      set.appendMeasurement(0, 0, start + m / 24.0, static_cast<int16_t>(360 - m % 50), values.data());
    }
    RfLogger logger;
    logger.LoggerId = QStringLiteral("D122SN00017");
    loggers = {logger};
    file = DataFileWriter::radioBytes(set, loggers, QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
  }
};

const Sample& sample() {
  static const Sample s;
  return s;
}

void BM_WriteDataFile(benchmark::State& state) {
  const Sample& s = sample();
  for (auto _ : state) {
    QByteArray bytes = DataFileWriter::radioBytes(s.set, s.loggers, QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(state.iterations() * s.file.size());
}
BENCHMARK(BM_WriteDataFile)->Unit(benchmark::kMillisecond);

void BM_ReadDataFile(benchmark::State& state) {
  const Sample& s = sample();
  for (auto _ : state) {
    DataFileContent c = DataFileParser(2000).parse(std::string_view(s.file.constData(), s.file.size()));
    if (!c.signatureOk || c.radioSet.measurementCount(0, 0) != kMeasurements) state.SkipWithError("bad read");
    benchmark::DoNotOptimize(c.radioSet.Temp.data());
  }
  state.SetBytesProcessed(state.iterations() * s.file.size());
}
BENCHMARK(BM_ReadDataFile)->Unit(benchmark::kMillisecond);

// What `wc -l` does: find every line feed.
void BM_CountLines(benchmark::State& state) {
  const Sample& s = sample();
  for (auto _ : state) {
    size_t lines = 0;
    const char* p = s.file.constData();
    const char* end = p + s.file.size();
    while ((p = static_cast<const char*>(std::memchr(p, '\n', end - p)))) {
      ++lines;
      ++p;
    }
    benchmark::DoNotOptimize(lines);
  }
  state.SetBytesProcessed(state.iterations() * s.file.size());
}
BENCHMARK(BM_CountLines)->Unit(benchmark::kMillisecond);

// The sample file on disk, for the readers that stream it (warm page cache after the first
// iteration).
const QString& samplePath() {
  static QTemporaryFile file;
  if (!file.isOpen()) {
    if (!file.open() || file.write(sample().file) != sample().file.size() || !file.flush()) std::abort();
  }
  static const QString path = file.fileName();
  return path;
}

void BM_ReadDataFileFromDisk(benchmark::State& state) {
  const QString& path = samplePath();
  for (auto _ : state) {
    DataFileContent c;
    QString error;
    if (!DataFileReader(2000).readFile(path, c, error) || !c.signatureOk ||
        c.radioSet.measurementCount(0, 0) != kMeasurements)
      state.SkipWithError("bad read");
    benchmark::DoNotOptimize(c.radioSet.Temp.data());
  }
  state.SetBytesProcessed(state.iterations() * sample().file.size());
}
BENCHMARK(BM_ReadDataFileFromDisk)->Unit(benchmark::kMillisecond);

// `wc -l` in process: the same buffer size as the reader, every line feed found.
void BM_CountLinesFromDisk(benchmark::State& state) {
  const QString& path = samplePath();
  std::vector<char> buffer(static_cast<size_t>(DataFileReader::DefaultBufferSize));
  for (auto _ : state) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) state.SkipWithError("cannot open");
    size_t lines = 0;
    qint64 got = 0;
    while ((got = file.read(buffer.data(), static_cast<qint64>(buffer.size()))) > 0) {
      const char* p = buffer.data();
      const char* end = p + got;
      while ((p = static_cast<const char*>(std::memchr(p, '\n', end - p)))) {
        ++lines;
        ++p;
      }
    }
    benchmark::DoNotOptimize(lines);
  }
  state.SetBytesProcessed(state.iterations() * sample().file.size());
}
BENCHMARK(BM_CountLinesFromDisk)->Unit(benchmark::kMillisecond);

// The check value over every byte of the file: the reader's CRC share, measured apart.
void BM_CheckValueOnly(benchmark::State& state) {
  const Sample& s = sample();
  for (auto _ : state) {
    uint8_t crc = Crc8::compute(s.file.constData(), static_cast<size_t>(s.file.size()));
    benchmark::DoNotOptimize(crc);
  }
  state.SetBytesProcessed(state.iterations() * s.file.size());
}
BENCHMARK(BM_CheckValueOnly)->Unit(benchmark::kMillisecond);

void BM_ExportWorkbook(benchmark::State& state) {
  const Sample& s = sample();
  for (auto _ : state) {
    XlsWriter w;
    ExcelExport::WriteSheet(w, DataPage::Radio, s.set, 0, s.loggers[0].LoggerId);
    w.end();
    benchmark::DoNotOptimize(w.buffer().data());
  }
}
BENCHMARK(BM_ExportWorkbook)->Unit(benchmark::kMillisecond);

}  // namespace

// With TUNDRA_BENCH_SAVE=FILE.tmd the sample file is also written there, to open it in the
// program and look at its table and graph; TUNDRA_BENCH_SENSORS=N (1 to 255) gives that file
// N sensors instead of 64.
int main(int argc, char** argv) {
  if (const char* path = std::getenv("TUNDRA_BENCH_SAVE")) {
    const char* sensorsText = std::getenv("TUNDRA_BENCH_SENSORS");
    const int sensors = sensorsText ? std::atoi(sensorsText) : kSensors;
    if (sensors < 1 || sensors > DataFileParser::MaxSensors) return 2;
    const QByteArray bytes = sensors == kSensors ? sample().file : Sample(sensors).file;
    QFile out(QString::fromLocal8Bit(path));
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) return 1;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
