#include "data/DataFileReader.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <memory>

#include "base/SystemErrorText.h"

DataFileReader::DataFileReader(int centuryBase, qint64 bufferSize)
    : centuryBase_(centuryBase), bufferSize_(std::max<qint64>(bufferSize, 1)) {}

bool DataFileReader::readFile(const QString& fileName, DataFileContent& content, DataFileSource::Refusal& refusal) {
  QFile file;
  if (!DataFileSource(memoryLimit_).open(fileName, file, refusal)) return false;
  content = read(file);
  return true;
}

bool DataFileReader::readFile(const QString& fileName, DataFileContent& content, QString& openError) {
  DataFileSource::Refusal refusal;
  const bool ok = readFile(fileName, content, refusal);
  openError = refusal.reason;
  return ok;
}

DataFileContent DataFileReader::read(QIODevice& device) {
  DataFileParser parser(centuryBase_);
  parser.begin();
  // Only a hint for reserving: a file that grows or shrinks meanwhile is still read right.
  const qint64 total = device.isSequential() ? 0 : std::max<qint64>(device.size() - device.pos(), 0);
  const auto bytesAfter = [total](qint64 offset) { return static_cast<uint64_t>(std::max<qint64>(total - offset, 0)); };

  // Left uninitialised: every byte the parser sees was read into it first.
  size_t capacity = static_cast<size_t>(bufferSize_);
  std::unique_ptr<char[]> buffer(new char[capacity]);
  size_t held = 0;  // bytes of buffer in use; they start at file offset `offset`
  qint64 offset = 0;
  bool inputError = false;
  bool lineTooLong = false;
  for (;;) {
    // A line longer than the buffer: it must be seen whole, as the reader of a whole file sees it.
    if (held == capacity) {
      lineTooLong = static_cast<qint64>(held) >= DataFileSource::MaxLineBytes;
      if (lineTooLong) break;
      std::unique_ptr<char[]> larger(new char[capacity * 2]);
      std::memcpy(larger.get(), buffer.get(), held);
      buffer = std::move(larger);
      capacity *= 2;
    }
    const qint64 got = device.read(buffer.get() + held, static_cast<qint64>(capacity - held));
    if (got < 0) {
      inputError = true;
      break;
    }
    const bool end = got == 0;
    held += static_cast<size_t>(got);

    const char* data = buffer.get();
    size_t pos = 0;
    bool stopped = false;
    while (pos < held) {
      const void* nl = std::memchr(data + pos, '\n', held - pos);
      if (!nl && !end) break;
      const size_t lineEnd = nl ? static_cast<size_t>(static_cast<const char*>(nl) - data) : held;
      std::string_view line(data + pos, lineEnd - pos);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      pos = nl ? lineEnd + 1 : held;
      if (!parser.readLine(line, bytesAfter(offset + static_cast<qint64>(pos)))) {
        stopped = true;
        break;
      }
    }
    if (end || stopped) break;
    // The unfinished last line moves to the front; the next read completes it.
    std::memmove(buffer.get(), buffer.get() + pos, held - pos);
    held -= pos;
    offset += static_cast<qint64>(pos);
  }

  const int lines = parser.linesRead();
  DataFileContent content = parser.finish(!inputError && !lineTooLong);
  if (inputError && content.errorText.isEmpty()) content.errorText = SystemErrorText::translated(device.errorString());
  if (lineTooLong) {
    content.errorLine = lines + 1;
    content.errorText =
        QStringLiteral("line %1: longer than %2 bytes").arg(lines + 1).arg(DataFileSource::MaxLineBytes);
  }
  return content;
}
