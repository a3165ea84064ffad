// The borehole archive: the catalogue of 100 loggers (what `archive list` reads), and the
// sample files and archive that scripts/bench-ratios times whole commands on. With
// TUNDRA_BENCH_SAVE_HOURLY=FILE it writes one string's ten years of hourly data (87 600
// measurements x 32 sensors) as a data file; with TUNDRA_BENCH_SAVE_ARCHIVE=FILE it makes a
// SQLite archive of 100 loggers.
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <vector>

#include <benchmark/benchmark.h>

#include "archive/Archive.h"
#include "archive/ArchiveCatalog.h"
#include "archive/ArchiveImport.h"
#include "base/DateTimeValue.h"
#include "data/DataFileWriter.h"

namespace {

// One string of sensors from 2015, every `stepHours`, count measurements; every 500th
// measurement is followed by a week without any, so the catalogue has gaps to keep.
MeasurementSet stringOf(int sensors, int count, double stepHours, bool gaps) {
  MeasurementSet set;
  set.reset(1);
  set.clearFirstString(0);
  set.TkSn[0][0] = 42;
  set.TkType[0][0] = 1;
  for (int s = 0; s < sensors; ++s) set.Distance[0][0].push_back(static_cast<int16_t>(s * 50));
  set.Temp[0][0].assign(size_t(sensors), {});
  double t = *DateTimeValue::encode(2015, 1, 1);
  std::vector<int16_t> values(static_cast<size_t>(sensors));
  for (int m = 0; m < count; ++m) {
    for (int s = 0; s < sensors; ++s) values[size_t(s)] = static_cast<int16_t>((m * 31 + s * 97) % 3000 - 1500);
    set.appendMeasurement(0, 0, t, 360, values.data());
    t += stepHours / 24.0;
    if (gaps && m % 500 == 499) t += 7;
  }
  return set;
}

bool makeArchive(const QString& file, int loggers) {
  Archive archive;
  ArchiveUrl url;
  url.path = file;
  QString error;
  if (!archive.open(url, &error)) return false;
  const MeasurementSet set = stringOf(16, 2000, 6, true);
  for (int i = 0; i < loggers; ++i) {
    const ArchiveImport::Logger logger{
        MakeLoggerId(122, i + 1), QStringLiteral("скважина %1").arg(i + 1), {}, true, &set, 0};
    if (ArchiveImport(archive).importLoggers({logger}, {QStringLiteral("bench"), QStringLiteral("0"), {}, {}}).refused)
      return false;
  }
  return true;
}

void BM_ListHundredLoggers(benchmark::State& state) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("archive.sqlite"));
  if (!makeArchive(file, 100)) {
    state.SkipWithError("archive not made");
    return;
  }
  ArchiveUrl url;
  url.path = file;
  for (auto _ : state) {
    Archive archive;
    QString error;
    archive.open(url, &error);
    const auto catalog = ArchiveCatalog::read(archive, &error);
    benchmark::DoNotOptimize(catalog);
  }
}
BENCHMARK(BM_ListHundredLoggers)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (const char* hourly = std::getenv("TUNDRA_BENCH_SAVE_HOURLY")) {
    QFile out(QString::fromLocal8Bit(hourly));
    const MeasurementSet set = stringOf(32, 87600, 1, false);
    if (!out.open(QIODevice::WriteOnly) ||
        out.write(DataFileWriter::usbBytes(set, QStringLiteral("D122SN00017"),
                                           QDateTime(QDate(2025, 1, 1), QTime(0, 0)))) <= 0)
      return 1;
  }
  if (const char* archive = std::getenv("TUNDRA_BENCH_SAVE_ARCHIVE"))
    if (!makeArchive(QString::fromLocal8Bit(archive), 100)) return 1;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
