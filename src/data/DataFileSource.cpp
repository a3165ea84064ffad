#include "data/DataFileSource.h"

#include <QFile>
#include <QIODevice>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "base/NativeFileName.h"
#include "base/SystemErrorText.h"
#include "data/DataFileParser.h"
#include "data/DataFileReader.h"
#include "data/RfLogger.h"

namespace {

// What a file is when it is not a regular file, in the words of the refusal.
QString notAFileReason(mode_t mode) {
  if (S_ISDIR(mode)) return QStringLiteral("это папка, а не файл");
  if (S_ISFIFO(mode)) return QStringLiteral("это канал, а не файл");
  if (S_ISSOCK(mode)) return QStringLiteral("это сокет, а не файл");
  if (S_ISCHR(mode) || S_ISBLK(mode)) return QStringLiteral("это устройство, а не файл");
  return QStringLiteral("это не обычный файл");
}

DataFileSource::Refusal refused(DataFileSource::Refusal::Kind kind, const QString& reason) {
  DataFileSource::Refusal r;
  r.kind = kind;
  r.reason = reason;
  return r;
}

DataFileSource::Refusal systemRefusal(int error) {
  return refused(error == ENOENT ? DataFileSource::Refusal::Kind::Missing : DataFileSource::Refusal::Kind::CannotOpen,
                 SystemErrorText::fromErrno(error));
}

// Memory the set takes beside the values: a thermal string's arrays and one series per
// sensor (vector, position and the smallest block the allocator hands out), a logger's
// entry with its texts and arrays.
constexpr uint64_t kStringBytes = 6 * sizeof(std::vector<int16_t>) + 128;
constexpr uint64_t kSensorBytes = sizeof(std::vector<int16_t>) + sizeof(int16_t) + 32;
constexpr uint64_t kLoggerBytes = sizeof(RfLogger) + 6 * sizeof(std::vector<int16_t>) + 512;
// Characters of a line the estimate looks at: enough for a thermal-string line's first field.
constexpr size_t kHeadBytes = 48;

// The reader's line rules as far as memory goes: which lines add a logger, a string or a
// measurement, and the room reserved ahead for each string. Lines that would be refused
// for their content are counted as read, so the estimate errs upwards.
class LayoutEstimate {
 public:
  void line(std::string_view head, uint64_t length, uint64_t bytesAfter) {
    longest_ = std::max(longest_, length);
    if (length < 13) return;
    const char first = head[0];
    if (first == '/') return;
    if (first == 'D') {
      endString();
      bytes_ += kLoggerBytes + 2 * length;  // the comment is kept as text
      loggerSeen_ = true;
      strings_ = 0;
      return;
    }
    if (first == 'T') {
      if (!loggerSeen_) return;
      endString();
      const int sensors = sensorsOf(head, length);
      if (sensors < 0 || strings_ >= DataFileParser::MaxStrings) return;
      ++strings_;
      sensors_ = sensors;
      bytes_ += kStringBytes + kSensorBytes * static_cast<uint64_t>(sensors);
      return;
    }
    if (sensors_ < 0 || length < 18) return;
    if (size_ == 0) reserved_ = DataFileParser::ReservedMeasurements(length, static_cast<size_t>(sensors_), bytesAfter);
    ++size_;
  }

  uint64_t total() {
    endString();
    const uint64_t buffer = std::max<uint64_t>(DataFileReader::DefaultBufferSize,
                                               std::min<uint64_t>(2 * longest_, DataFileSource::MaxLineBytes));
    return bytes_ + transient_ + buffer;
  }

 private:
  // The reader's rule for the value fields' width and count (DataFileParser::ParseTkLine).
  static int sensorsOf(std::string_view head, uint64_t length) {
    size_t typeDigits = 0;
    while (typeDigits < 3 && 1 + typeDigits < head.size() && head[1 + typeDigits] >= '0' && head[1 + typeDigits] <= '9')
      ++typeDigits;
    if (typeDigits == 0) return -1;
    const uint64_t start = 22 + typeDigits - 1;
    uint64_t width = 0;
    bool seen = false;
    while (width <= 20 && length >= start + width + 1 && start + width < head.size()) {
      if (head[start + width] != ' ')
        seen = true;
      else if (seen)
        break;
      ++width;
    }
    if (width == 0) return 0;
    const uint64_t fields = (length - start) / width;
    return fields > static_cast<uint64_t>(DataFileParser::MaxSensors) ? -1 : static_cast<int>(fields);
  }

  // A string ends where the next one or the next logger starts: its room reserved ahead is
  // given back unless it stays within the parser's bound, and while it was being filled
  // that room was held whole.
  void endString() {
    if (sensors_ >= 0 && size_ > 0) {
      const uint64_t perMeasurement = DataFileParser::BytesPerMeasurement(static_cast<size_t>(sensors_));
      // Growth past the room reserved doubles the capacity at most.
      const uint64_t capacity = size_ <= reserved_ ? reserved_ : 2 * size_;
      const uint64_t kept = DataFileParser::GivesRoomBack(capacity, size_) ? size_ : capacity;
      bytes_ += kept * perMeasurement;
      transient_ = std::max(transient_, (capacity - kept) * perMeasurement);
    }
    sensors_ = -1;
    size_ = 0;
    reserved_ = 0;
  }

  uint64_t bytes_ = 0;
  uint64_t transient_ = 0;
  uint64_t longest_ = 0;
  bool loggerSeen_ = false;
  int strings_ = 0;
  int sensors_ = -1;  // sensors of the string that takes measurement lines; -1: none
  uint64_t size_ = 0;
  uint64_t reserved_ = 0;
};

}  // namespace

DataFileSource::DataFileSource(uint64_t memoryLimit)
    : memoryLimit_(memoryLimit > 0 ? memoryLimit : DefaultMemoryLimit()) {}

uint64_t DataFileSource::DefaultMemoryLimit() {
  bool ok = false;
  const qint64 mib = qEnvironmentVariableIntValue("TUNDRABASE_MEMORY_LIMIT_MB", &ok);
  if (ok && mib > 0) return static_cast<uint64_t>(mib) << 20;
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGE_SIZE);
  uint64_t limit = pages > 0 && pageSize > 0 ? static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize) / 2
                                             : uint64_t(1) << 30;
  rlimit as{};
  if (::getrlimit(RLIMIT_AS, &as) == 0 && as.rlim_cur != RLIM_INFINITY)
    limit = std::min<uint64_t>(limit, static_cast<uint64_t>(as.rlim_cur) / 2);
  return limit;
}

QString DataFileSource::MebibytesText(uint64_t bytes) {
  return QString::number((bytes + (uint64_t(1) << 20) - 1) >> 20);
}

uint64_t DataFileSource::WorstCaseBytes(uint64_t size) {
  // The most a byte of file can cost: a measurement line of 19 bytes decodes into 255
  // values (520 bytes) whose room may be held twice; logger and string lines cost less per
  // byte. Then the room reserved ahead for the rest of the file and the line buffer.
  return 64 * size + 65536 + static_cast<uint64_t>(MaxLineBytes) +
         static_cast<uint64_t>(DataFileReader::DefaultBufferSize);
}

uint64_t DataFileSource::EstimateDecodedBytes(QIODevice& device) {
  const qint64 size = device.size();
  LayoutEstimate estimate;
  std::vector<char> buffer(static_cast<size_t>(DataFileReader::DefaultBufferSize));
  std::string head;
  uint64_t length = 0;  // of the line under way
  bool lastWasCr = false;
  qint64 offset = 0;
  const auto endLine = [&](uint64_t lineEnd) {
    const uint64_t bare = length - (lastWasCr ? 1 : 0);
    estimate.line(std::string_view(head).substr(0, std::min<size_t>(head.size(), bare)), bare,
                  size > 0 && static_cast<uint64_t>(size) > lineEnd ? static_cast<uint64_t>(size) - lineEnd : 0);
    head.clear();
    length = 0;
    lastWasCr = false;
  };
  device.seek(0);
  for (;;) {
    const qint64 got = device.read(buffer.data(), static_cast<qint64>(buffer.size()));
    if (got <= 0) break;
    const char* data = buffer.data();
    size_t pos = 0;
    const auto end = static_cast<size_t>(got);
    while (pos < end) {
      const void* nl = std::memchr(data + pos, '\n', end - pos);
      const size_t stop = nl ? static_cast<size_t>(static_cast<const char*>(nl) - data) : end;
      if (head.size() < kHeadBytes) head.append(data + pos, std::min(stop - pos, kHeadBytes - head.size()));
      if (stop > pos) lastWasCr = data[stop - 1] == '\r';
      length += stop - pos;
      if (!nl) break;
      endLine(static_cast<uint64_t>(offset) + stop + 1);
      pos = stop + 1;
    }
    offset += got;
  }
  if (length > 0) endLine(static_cast<uint64_t>(offset));
  device.seek(0);
  return estimate.total();
}

bool DataFileSource::open(const QString& fileName, QFile& file, Refusal& refusal) const {
  refusal = Refusal();
  const QByteArray path = NativeFileName::encode(fileName);
  // The type is looked at before opening: opening a device can itself act on it, and
  // opening a pipe waits for a writer.
  struct stat before {};
  if (::stat(path.constData(), &before) != 0) {
    refusal = systemRefusal(errno);
    return false;
  }
  if (!S_ISREG(before.st_mode)) {
    refusal = refused(Refusal::Kind::NotAFile, notAFileReason(before.st_mode));
    return false;
  }
  // Non-blocking, and looked at again once open: the name may have been pointed elsewhere
  // in between.
  const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    refusal = systemRefusal(errno);
    return false;
  }
  struct stat opened {};
  if (::fstat(fd, &opened) != 0) {
    const int error = errno;
    ::close(fd);
    refusal = systemRefusal(error);
    return false;
  }
  if (!S_ISREG(opened.st_mode)) {
    ::close(fd);
    refusal = refused(Refusal::Kind::NotAFile, notAFileReason(opened.st_mode));
    return false;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // Unbuffered: every read goes straight into the reader's buffer, with no copy through QFile's own.
  if (!file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    refusal = refused(Refusal::Kind::CannotOpen, SystemErrorText::translated(file.errorString()));
    return false;
  }
  const auto size = static_cast<uint64_t>(std::max<qint64>(opened.st_size, 0));
  if (WorstCaseBytes(size) <= memoryLimit_) return true;
  const uint64_t needed = EstimateDecodedBytes(file);
  if (needed <= memoryLimit_) return true;
  file.close();
  refusal = refused(Refusal::Kind::TooLarge, QStringLiteral("для его данных нужно около %1 МБ памяти, а можно занять "
                                                            "не больше %2 МБ")
                                                 .arg(MebibytesText(needed), MebibytesText(memoryLimit_)));
  refusal.neededBytes = needed;
  refusal.limitBytes = memoryLimit_;
  return false;
}
