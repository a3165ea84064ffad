// The radio link against a peer on a pseudo-terminal that misbehaves in the middle of an
// answer: it hangs up, or it fills the line with noise. Either way the request must end with
// an error long before the logger's time-out, and a hung-up port must not pass for open.
#include <QElapsedTimer>
#include <QTest>

#include <atomic>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

#include "ManualClock.h"
#include "radio/CmdQuery.h"
#include "radio/CommThread.h"
#include "radio/RfComm.h"

namespace {

const QString kLoggerId = QStringLiteral("D122SN00017");

// The modem end of a pseudo-terminal, driven by hand: it identifies itself, then answers the
// first logger command as misbehave() says.
class PtyPeer {
 public:
  enum class Misbehaviour { HangUpMidPacket, Noise };

  explicit PtyPeer(Misbehaviour how) : how_(how) {
    char name[256] = {};
    if (::openpty(&master_, &slave_, name, nullptr, nullptr) != 0) return;
    path_ = QString::fromLocal8Bit(name);
    // Writes never wait: once the link stops reading, the noise would fill the line and block.
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
  }
  ~PtyPeer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    closeMaster();
    if (slave_ >= 0) ::close(slave_);
  }

  QString path() const { return path_; }
  void start() {
    // The link opens the device by its name; this end's own descriptor of it is not needed.
    ::close(slave_);
    slave_ = -1;
    thread_ = std::thread([this] { run(); });
  }

 private:
  void closeMaster() {
    if (master_ >= 0) ::close(master_);
    master_ = -1;
  }

  void run() {
    QByteArray received;
    bool identified = false;
    while (!stop_) {
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, 10) > 0 && (p.revents & POLLIN)) {
        char buffer[256];
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n > 0) received.append(buffer, n);
      }
      if (!identified && received.contains("#?")) {
        identified = true;
        write("?D130A000417");
      }
      if (received.contains("HEADER-")) {
        // A packet announcing 32 bytes and delivering its first 6.
        write(QByteArray("\x1F\x01") + kLoggerId.toLatin1().left(4));
        if (how_ == Misbehaviour::HangUpMidPacket) {
          closeMaster();
          return;
        }
        // Noise: bytes that form no packet, without a pause long enough to end an answer.
        while (!stop_) {
          write(QByteArray(64, '\xFF'));
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return;
      }
    }
  }

  void write(const QByteArray& bytes) {
    if (master_ >= 0) (void)!::write(master_, bytes.constData(), static_cast<size_t>(bytes.size()));
  }

  Misbehaviour how_;
  int master_ = -1;
  int slave_ = -1;
  QString path_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
};

CmdQuery headerRequest() {
  CmdQuery request;
  request.Command = RfCmdDownload;
  request.GetAllData = true;
  request.Attempt1 = true;
  request.Attempt2 = false;
  request.Attempt3 = false;
  RfLogger logger;
  logger.LoggerId = kLoggerId;
  request.Loggers.push_back(logger);
  return request;
}

struct Case {
  const char* name;
  PtyPeer::Misbehaviour how;
  const char* error;    // the answer's error text
  bool stillConnected;  // the link after the request
};

class RadioHangUpIntegrationTest : public ::testing::TestWithParam<Case> {};

TEST_P(RadioHangUpIntegrationTest, TheRequestEndsLongBeforeTheLoggerTimeOut) {
  const Case& c = GetParam();
  ManualClock clock{QDateTime(QDate(2026, 1, 20), QTime(12, 30))};
  PtyPeer peer(c.how);
  ASSERT_FALSE(peer.path().isEmpty());
  RfComm link(clock);
  // The logger time-out is the request's only other way to end; a minute would hide the fault
  // behind the test's own time limit, ten seconds show it.
  link.setTimings(RadioTimings{50, 10000, 200});
  std::unique_ptr<CmdQuery> answer;
  link.setEventHandler([&](const RadioEvent& e) {
    if (const auto* answered = std::get_if<RadioEvents::Answer>(&e)) answer = link.TakeAnswer(answered->query);
  });
  peer.start();
  const RadioLink::StartResult started = link.StartCommThread(peer.path());
  ASSERT_TRUE(started.ok) << started.text.toStdString();

  QElapsedTimer timer;
  timer.start();
  ASSERT_TRUE(link.EnqueueRequest(headerRequest()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return answer != nullptr; }, 15000));
  EXPECT_LT(timer.elapsed(), 5000);
  EXPECT_EQ(answer->ErrorString, QString::fromUtf8(c.error));
  EXPECT_EQ(answer->Loggers[0].Status, 1);  // asked, never answered
  EXPECT_EQ(link.IsCommConnected(), c.stillConnected);
  EXPECT_TRUE(link.StopCommThread());
}

INSTANTIATE_TEST_SUITE_P(Peers, RadioHangUpIntegrationTest,
                         ::testing::Values(Case{"HangUpMidPacket", PtyPeer::Misbehaviour::HangUpMidPacket,
                                                "Нет связи с радиомодемом: ошибка чтения COM-порта", false},
                                           Case{"Noise", PtyPeer::Misbehaviour::Noise, "", true}),
                         [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

}  // namespace
