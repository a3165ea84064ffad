#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "sim/RadioSimLogger.h"

class Clock;

/// Faults the simulated modem can put into a logger's next answers.
enum class RadioFault {
  DamagedLength,      ///< the last packet's length byte names 64 bytes
  CounterGap,         ///< the last packet's counter skips one
  ClearCheckBit,      ///< the last packet's status byte has bit 7 clear
  BadRecordCrc,       ///< a data block whose first record fails its CRC (data answers only)
  ShortBlock,         ///< a data block one byte short (data answers only)
  Silence,            ///< no answer at all, once
  Garbage,            ///< line noise before the answer
  Empty,              ///< "EMPTY" instead of the answer
  AllRecordsBad,      ///< a data block whose every record fails its CRC (data answers only)
  CutOff,             ///< the answer stops in the middle of its last packet
  Late,               ///< the answer comes lateAnswerMs after its time
  HeaderWrongEcho,    ///< the header echoes another identifier (header answers only)
  HeaderWrongLength,  ///< the header one byte short (header answers only)
  HeaderBadCrc,       ///< a header byte changed after its CRC (header answers only)
  HeaderBadDate,      ///< the header's clock names month 13 (header answers only)
  ZeroCount,          ///< the header reports 0 stored records (header answers only)
  Repeated,           ///< the answer comes twice, the copy repeatGapMs later (a late answer to a resend)
};

/// The answers a fault may be aimed at.
enum class RadioAnswerKind { Any, Header, Data, Command };

/// A fault aimed at one kind of answer: it skips the first skip answers of that kind, then
/// hits the next times of them (skip 2 with kind Data: the third data block).
struct RadioFaultSpec {
  RadioFault fault = RadioFault::Silence;
  RadioAnswerKind kind = RadioAnswerKind::Any;
  int skip = 0;
  int times = 1;
};

/// What the modem sends back, in pieces: each piece goes on the line delayMs after the
/// previous one has (a logger's radio delay before the first packet, the gap between
/// packets).
struct RadioSimChunk {
  int delayMs = 0;
  QByteArray bytes;
};

/// The modem-control lines as the modem sees them, where the port can tell (a
/// pseudo-terminal cannot: known false). RTS low marks modem commands; loggers are only
/// addressed while DTR is on.
struct RadioLineState {
  bool known = false;
  bool rts = true;
  bool dtr = false;
};

/// "damaged-length", "counter-gap", … ; empty for an unknown name.
std::optional<RadioFault> RadioFaultFromName(const QString& name);
QStringList RadioFaultNames();

/// What the simulated modem starts with.
struct RadioSimConfig {
  QByteArray identifyReply = QByteArrayLiteral("?D130A000417");  ///< reply to "#?"
  bool modemSilent = false;                                      ///< no reply to "#?"
  int maxPayload = 59;                                           ///< payload bytes per packet of data, 1..59
  int answerDelayMs = 0;    ///< radio delay before an answer (a logger's own delay wins)
  int identifyDelayMs = 0;  ///< delay of the reply to "#?"
  int lineBaud = 0;         ///< bytes paced at this line rate (10 bits a byte); 0: at once
  int packetGapMs = 0;      ///< silence between the packets of one answer
  int repeatGapMs = 200;    ///< silence before the copy of a Repeated answer
  int lateAnswerMs = 1500;  ///< extra delay of an answer with the Late fault
  std::vector<RadioSimLogger> loggers;

  /// A few loggers of models 122 and 123 with hourly records around freezing.
  static RadioSimConfig demo(const QDateTime& now);
  /// loggers loggers with sensors sensors each and records hourly records up to now.
  static RadioSimConfig generated(int loggers, int records, int sensors, const QDateTime& now);
};

/// The modem and the loggers behind it, as bytes in and bytes out, with no I/O.
///
/// Where the port can tell the control lines, a modem command is obeyed only while RTS is
/// low and a logger command only while RTS is high and DTR on; other bytes are dropped.
/// Without lines (a pseudo-terminal has none) a modem command is told from a logger command
/// by its first byte: modem commands start with "#", logger commands with the identifier's
/// "D". Bytes that start neither are line noise and are dropped.
///
/// Thread rule: every member locks; tests may change loggers and faults while the
/// simulator's thread serves the line.
class RadioModemEngine {
 public:
  explicit RadioModemEngine(RadioSimConfig config, const Clock& clock);

  /// Takes bytes from the line and returns what the modem sends back, all at once.
  QByteArray receive(const QByteArray& bytes, RadioLineState lines = {});
  /// The same, in timed pieces.
  std::vector<RadioSimChunk> receiveTimed(const QByteArray& bytes, RadioLineState lines = {});
  /// The line fell silent: a half-received command is dropped.
  void lineIdle();

  /// Puts fault into the next answers of logger id (times answers, each of a kind the
  /// fault applies to).
  void injectFault(const QString& id, RadioFault fault, int times = 1);
  void injectFault(const QString& id, const RadioFaultSpec& spec);
  /// Answer bytes sent by loggers so far, and the number of answers.
  qint64 answerBytes() const;
  int answerCount() const;
  int lineBaud() const;
  int packetGapMs() const;
  void setNeverAnswers(const QString& id, bool on);
  void setIdentifyReply(const QByteArray& reply, bool silent = false);

  std::optional<RadioSimLogger> logger(const QString& id) const;
  QStringList loggerIds() const;
  /// Every whole command received, in order.
  QList<QByteArray> commands() const;
  int modemChannel() const;
  uint8_t powerCode() const;
  int answerDelayMs() const;

 private:
  struct Answer {
    QByteArray text;
    QByteArray data;
    RadioAnswerKind kind = RadioAnswerKind::Command;
  };
  using Chunks = std::vector<RadioSimChunk>;

  void handleModemCommand(const QByteArray& command, Chunks& out);
  void handleLoggerCommand(const QByteArray& command, Chunks& out);
  std::optional<Answer> answerFor(RadioSimLogger& logger, const QByteArray& tail);
  std::optional<RadioFault> takeFault(const QString& id, const Answer& answer);
  void sendAnswer(RadioSimLogger& logger, Answer answer, Chunks& out);
  void sendPackets(const RadioSimLogger& logger, const Answer& answer, std::optional<RadioFault> fault, int delayMs,
                   Chunks& out);
  RadioSimLogger* find(const QString& id);
  QDateTime loggerNow(const RadioSimLogger& logger) const;

  mutable std::mutex mutex_;
  RadioSimConfig config_;
  const Clock& clock_;
  QByteArray pending_;
  QList<QByteArray> commands_;
  std::map<QString, std::deque<RadioFaultSpec>> faults_;
  qint64 answerBytes_ = 0;
  int answerCount_ = 0;
  int channel_ = 0;
  uint8_t power_ = 0;
  uint8_t counter_ = 0;
};
