// The archive's import on arbitrary data files: whatever the reader makes of the bytes goes
// into an in-memory archive without a crash or a refused transaction; a second import of the
// same content adds nothing and finds no new conflict; and each logger comes back out as a
// consistent set holding exactly the measurements the archive counts for it.
#include <QCoreApplication>

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "archive/Archive.h"
#include "archive/ArchiveCatalog.h"
#include "archive/ArchiveExtract.h"
#include "archive/ArchiveImport.h"
#include "data/DataFileParser.h"

namespace {

Archive& scratchArchive() {
  static int argc = 1;
  static char name[] = "FuzzArchiveImport";
  static char* argv[] = {name, nullptr};
  // Kept for the whole run and never destroyed: Qt's own connection registry is gone by the
  // time static objects would be.
  static auto* app = new QCoreApplication(argc, argv);
  static auto* archive = new Archive;
  if (!archive->isOpen()) {
    ArchiveUrl url;
    url.path = QStringLiteral(":memory:");
    QString error;
    if (!app || !archive->open(url, &error)) std::abort();
  }
  return *archive;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const DataFileContent c = DataFileParser(2000).parse(std::string_view(reinterpret_cast<const char*>(data), size));
  Archive& archive = scratchArchive();
  // Each input on its own: what earlier inputs stored must not decide this one's counts.
  QString error;
  for (const char* table : {"conflicts", "gaps", "measurements", "strings", "imports", "loggers"})
    if (!archive.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)), &error)) std::abort();
  ArchiveImport import(archive);
  const ArchiveImport::Source source{QStringLiteral("fuzz.tmd"), QStringLiteral("0"), {}, QStringLiteral("принят")};
  const ArchiveImportReport first = import.importContent(c, source);
  if (first.refused) std::abort();
  const ArchiveImportReport second = import.importContent(c, source);
  // A file may hold one time twice with other values: that stays a conflict every time.
  if (second.refused || second.added != 0 || second.conflicts != first.conflicts) std::abort();
  if (second.repeats != first.added + first.repeats) std::abort();

  const auto catalog = ArchiveCatalog::read(archive, &error);
  if (!catalog) std::abort();
  int64_t stored = 0;
  for (const ArchiveCatalog::Logger& l : catalog->loggers) {
    DataFileMerge::Result r;
    if (!ArchiveExtract::load(archive, {l.id, {}, {}, {}, {}}, r, &error)) {
      // A logger without strings is the one case the archive has nothing to give.
      if (!l.strings.empty()) std::abort();
      continue;
    }
    if (!r.set.isConsistent()) std::abort();
    int64_t counted = 0;
    for (const ArchiveCatalog::String& s : l.strings) counted += s.span.count;
    if (counted != r.measurements) std::abort();
    stored += r.measurements;
  }
  if (stored != first.added) std::abort();
  return 0;
}
