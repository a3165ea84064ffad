#include "radio/CommThread.h"

#include <QTime>

#include <cerrno>
#include <chrono>

#include "base/Clock.h"
#include "base/Logging.h"
#include "radio/LoggerCommand.h"
#include "radio/RadioPollEngine.h"

namespace {
QString flagText(bool flag) { return flag ? QStringLiteral("-1") : QStringLiteral("0"); }

QString hexLine(const QByteArray& bytes) {
  QString line;
  line.reserve(bytes.size() * 3);
  for (const char c : bytes) {
    const auto b = static_cast<uint8_t>(c);
    line += QLatin1Char(bin2char(b >> 4));
    line += QLatin1Char(bin2char(b & 0x0F));
    line += QLatin1Char(' ');
  }
  return line;
}

// A bounded wait for a stopping thread; a thread is never terminated.
constexpr unsigned long kStopWaitMs = 5000;

// The identification reply: waited for at most this long after the command, and taken as
// whole once the queue count has not changed for the settle time (a 20-byte reply lasts
// 3.5 ms on the line at 57600 baud).
constexpr int kIdentifyWaitMs = 500;
constexpr int kIdentifySettleMs = 20;
constexpr int kIdentifyPollMs = 2;
}  // namespace

CommThread::CommThread(std::unique_ptr<SerialPort> port, const Clock& clock, const QString& logFileName,
                       QObject* parent)
    : QThread(parent), port_(std::move(port)), clock_(clock), log_(clock, logFileName) {}

CommThread::~CommThread() {
  stopLoop();
  log_.append(QStringLiteral("TCommThread.Destroy"));
  closePort();
  // The held lines die with the link; when tracing they reach the file first.
  log_.endOfRequest(verboseTrace_);
}

void CommThread::stopLoop() {
  if (isRunning()) {
    requestInterruption();
    quit();
    // Every handler of the loop ends within its port time-outs, so the loop ends promptly.
    // Should it not within the bound, it is waited for still: destroying a running thread
    // object would end the program, and a thread is never terminated.
    if (!wait(kStopWaitMs)) {
      log_.append(QStringLiteral("CommThread: the loop did not end in time, waiting on"));
      wait();
    }
  }
  // Pairs with the store at the end of run(): QThread marks a finished run under a lock of its
  // own that a thread checker cannot see, and this makes all of run() visibly come first.
  static_cast<void>(runEnded_.load(std::memory_order_acquire));
}

void CommThread::attachQueue(RfRequestQueue* queue, RadioEventSink sink, RadioTimings timings) {
  queue_ = queue;
  sink_ = std::move(sink);
  timings_ = timings;
}

void CommThread::run() {
  if (queue_) {
    RadioPollEngine engine(*this, *queue_, sink_, timings_);
    // A wake-up from another thread reaches the engine as a queued call on this thread; the
    // connection goes with the engine.
    connect(this, &CommThread::wakeRequested, &engine, &RadioPollEngine::execute, Qt::QueuedConnection);
    engine.start();
    exec();
  }
  runEnded_.store(true, std::memory_order_release);
}

void CommThread::wake() { emit wakeRequested(); }

void CommThread::setVerboseTrace(bool on) {
  verboseTrace_ = on;
  log_.setWriting(on);
}

QString CommThread::OpenErrorText(int errorCode) {
  switch (errorCode) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
    case ENOTDIR:
      return QStringLiteral("Попытка открыть несуществующий COM-порт");
    case EBUSY:
      return QStringLiteral("Порт занят другой программой");
    case EACCES:
    case EPERM:
      return QStringLiteral("Нет прав доступа к COM-порту, код ошибки %1").arg(errorCode);
    default:
      return QStringLiteral("Не удалось открыть COM-порт, код ошибки %1").arg(errorCode);
  }
}

uint8_t CommThread::PowerCode(int powerChoice) {
  switch (powerChoice) {
    case 0:
      return 0xC0;
    case 1:
      return 0x60;
    case 2:
      return 0x6E;
    default:
      return 0x60;
  }
}

QByteArray CommThread::SetupCommand() { return QByteArray("#T\x02\x00\x12", 5); }

void CommThread::closePort() {
  if (port_ && port_->isOpen()) port_->close();
  portOpen_ = false;
}

CommThread::OpenResult CommThread::OpenLink(const QString& portName) {
  OpenResult result;
  portName_ = portName;
  log_.append(QStringLiteral("Create: Trying to open COM-port"));
  const int openError = port_->open(portName);
  if (openError != 0) {
    portOpen_ = false;
    result.errorText = OpenErrorText(openError);
    result.error = RadioStartError::PortFailed;
    log_.append(result.errorText);
    return result;
  }
  portOpen_ = true;

  auto step = [&](int error, const char* function) {
    lastOpOk_ = error == 0;
    if (error != 0 && result.errorText.isEmpty())
      result.errorText = QStringLiteral("Функция %1 вернула код ошибки %2").arg(QLatin1String(function)).arg(error);
    return error == 0;
  };
  if (!step(port_->readLineSettings(), "GetCommState") || !step(port_->writeLineSettings({}), "SetCommState") ||
      !step(port_->setTimeouts({}), "SetCommTimeouts") ||
      !step(port_->setQueueSizes(kQueueSize, kQueueSize), "SetupComm")) {
    result.error = RadioStartError::PortFailed;
    log_.append(result.errorText);
    return result;  // the port stays open until the object is discarded
  }

  PurgeComPort(true, true);
  SetRts(1);
  SetDtr(0);
  SendToModem(true, QByteArray("#?"), true);

  const QString name = ModemName();
  if (name.size() >= 11 && name.startsWith(QStringLiteral("D130"))) {
    result.modemText = QStringLiteral("USB/PM ") + name.mid(4, 7);
    log_.append(QStringLiteral("Create: New thread started: port=") + portName);
  } else {
    result.errorText = QStringLiteral("Радиомодем не обнаружен");
    result.error = RadioStartError::ModemNotFound;
    closePort();
    log_.append(QStringLiteral("Create: Радиомодем не обнаружен на СОМ") + portName);
  }
  return result;
}

int CommThread::RxBufCount() {
  if (!portOpen_) return -1;
  const int n = port_->queuedBytes();
  checked(n >= 0);
  return n;
}

int CommThread::ReadCOM(uint8_t* buffer, int count) {
  if (!portOpen_) return -1;
  const int n = port_->read(buffer, count);
  checked(n >= 0);
  return n;
}

bool CommThread::checked(bool ok) {
  lastOpOk_ = ok;
  // The port closes itself when the device hangs up: the link is down from then on.
  if (!ok && portOpen_ && !port_->isOpen()) {
    portOpen_ = false;
    log_.append(QStringLiteral("COM-порт закрыт: устройство отключилось"));
  }
  return ok;
}

int CommThread::WriteCOM(const uint8_t* buffer, int count) {
  if (!portOpen_) return -1;
  log_.append(QStringLiteral("WriteCOM: data sent at ") + clock_.now().time().toString(QStringLiteral("HH:mm:ss.zzz")) +
              QStringLiteral("; BytesCount = ") + QString::number(count));
  if (verboseTrace_) WriteHexDump(buffer, static_cast<size_t>(count), log_.fileName());
  const int n = port_->write(buffer, count);
  checked(n >= 0);
  return n;
}

bool CommThread::SetRts(int value) {
  if (!portOpen_ || (value != 0 && value != 1)) return false;
  return port_->setRts(value == 1);
}

bool CommThread::SetDtr(int value) {
  if (!portOpen_ || (value != 0 && value != 1)) return false;
  return port_->setDtr(value == 1);
}

bool CommThread::PurgeComPort(bool rx, bool tx) {
  if (!portOpen_) return false;
  return port_->purge(rx, tx);
}

QString CommThread::ModemName() const {
  std::lock_guard lock(nameMutex_);
  return modemName_;
}

void CommThread::SendToModem(bool prog, const QByteArray& cmdstr, bool getModemName) {
  log_.append(QStringLiteral("SendToModem => prog=") + flagText(prog) + QStringLiteral("; cmdstr=") +
              LoggerCommand::Printable(cmdstr));
  if (cmdstr.isEmpty()) return;
  if (prog) {
    SetRts(0);
    QThread::msleep(kRtsLeadMs);
  }
  // A command is never longer than 255 bytes; anything beyond is not sent.
  const QByteArray bytes = cmdstr.left(255);
  log_.append(hexLine(bytes));
  log_.append(LoggerCommand::Printable(bytes));
  WriteCOM(reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<int>(bytes.size()));
  if (prog) {
    QThread::msleep(kRtsTrailMs);
    SetRts(1);
  }
  if (!(prog && getModemName)) return;

  std::lock_guard lock(nameMutex_);
  modemName_.clear();
  const int nb = awaitModemReply();
  if (nb < 2) {
    log_.append(QStringLiteral("SendToModem: getModemName error: (nb < 2)"));
    return;
  }
  if (nb > 20) {
    log_.append(QStringLiteral("SendToModem: getModemName error: (nb > 20)"));
    return;
  }
  if (ReadCOM(dataBuf_.data(), nb) != nb) {
    log_.append(QStringLiteral("SendToModem: getModemName error: (ReadCOM(DataBuf, nb) <> nb)"));
    return;
  }
  if (dataBuf_[0] != '?') {
    log_.append(QStringLiteral("SendToModem: getModemName error: (DataBuf[0] <> byte(\"?\"))"));
    return;
  }
  for (int i = 1; i < nb; ++i) {
    if (dataBuf_[i] < 0x20) {
      modemName_.clear();
      log_.append(QStringLiteral("SendToModem: getModemName error: (DataBuf[i] < $20)"));
      return;
    }
    modemName_ += QChar(static_cast<char16_t>(dataBuf_[i]));
  }
}

int CommThread::awaitModemReply() {
  using Steady = std::chrono::steady_clock;
  const auto start = Steady::now();
  int nb = RxBufCount();
  auto changed = start;
  while (nb >= 0) {
    const auto now = Steady::now();
    if (nb >= 2 && now - changed >= std::chrono::milliseconds(kIdentifySettleMs)) break;
    if (now - start >= std::chrono::milliseconds(kIdentifyWaitMs)) break;
    QThread::msleep(kIdentifyPollMs);
    const int next = RxBufCount();
    if (next != nb) changed = Steady::now();
    nb = next;
  }
  return nb;
}

void CommThread::SendChannel(uint8_t channel) {
  QByteArray command("#C");
  command.append(static_cast<char>(channel));
  SendToModem(true, command, false);
}

void CommThread::SendSetup() { SendToModem(true, SetupCommand(), false); }

void CommThread::SendPower(int powerChoice) {
  QByteArray command("#P");
  command.append(static_cast<char>(PowerCode(powerChoice)));
  SendToModem(true, command, false);
}
