/*
 * Unit tests of DataFileOpenCommand, which reads a data file by name and hands its contents to a
 * DataFileHost, asking or telling the user through a UserPrompt. RecordingPrompt records each box
 * and answers queued questions. RecordingDataFileHost logs each call in host.calls and keeps the
 * radio, USB, image and logger state it is given. ManualClock is fixed at 09:05:03 for timestamped
 * messages. Test files come from DataFileWriter over sample sets, so each test can alter a known
 * text and check the resulting Outcome, prompts and host calls. A radio load runs busy,
 * takeRadioFile, idle, then the page's display calls and updateControls.
 */
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gmock/gmock.h>

#include "DataFileSamples.h"
#include "ManualClock.h"
#include "RecordingDataFileHost.h"
#include "ScriptedFileChooser.h"
#include "TestSupport.h"
#include "base/Clock.h"
#include "base/FileChooser.h"
#include "commands/DataFileHost.h"
#include "commands/DataFileOpenCommand.h"
#include "data/DataFileTexts.h"
#include "data/DataFileWriter.h"

using ::testing::ElementsAre;

namespace {

class DataFileOpenCommandTest : public ::testing::Test {
 protected:
  QString write(const QString& name, const QByteArray& bytes) { return writeTestFile(dir.filePath(name), bytes); }
  // Writes the shared sample radio set, stamped with the sample write time. It holds logger
  // D122SN00017.
  QByteArray example() {
    MeasurementSet set;
    RfLoggerArray loggers;
    samples::example(set, loggers);
    return DataFileWriter::radioBytes(set, loggers, samples::exampleWritten());
  }
  // Builds a USB file for logger D121SN00033 from one sample logger. The tests below expect 4
  // sensors and 6 measurements from it.
  QByteArray usbFile() {
    MeasurementSet set;
    samples::addLogger(set, {4}, 6, 2);
    return DataFileWriter::usbBytes(set, QStringLiteral("D121SN00033"), samples::exampleWritten());
  }

  QTemporaryDir dir;
  RecordingPrompt prompt;
  RecordingDataFileHost host;
  // Gives the 09:05:03 prefix that error messages carry.
  ManualClock clock{QDateTime(QDate(2024, 6, 1), QTime(9, 5, 3))};
  DataFileOpenCommand loader{prompt, host, clock};
};

TEST_F(DataFileOpenCommandTest, NameRule) {
  EXPECT_TRUE(DataFileTexts::IsDataFileName("archive.TMD"));
  EXPECT_TRUE(DataFileTexts::IsDataFileName("/x/a.tmd"));
  EXPECT_FALSE(DataFileTexts::IsDataFileName("archive.tmd.bak"));
  EXPECT_FALSE(DataFileTexts::IsDataFileName("tmd"));

  // A name that fails the rule is Refused with an Error box and no host call at all.
  EXPECT_EQ(loader.DataFileOpen("archive.tmd.bak"), DataFileOpenCommand::Outcome::Refused);
  EXPECT_THAT(prompt.texts(), ElementsAre(QStringLiteral("Файл archive.tmd.bak не поддерживается!")));
  EXPECT_EQ(prompt.boxes()[0].kind, UserPrompt::Kind::Error);
  EXPECT_TRUE(host.calls.isEmpty());
}

TEST_F(DataFileOpenCommandTest, MissingFileIsRefusedWithTheTime) {
  const QString name = dir.filePath("none.tmd");
  // A missing file is NotOpened, not Refused. Its message starts with the clock's time and ends
  // with the path.
  EXPECT_EQ(loader.DataFileOpen(name), DataFileOpenCommand::Outcome::NotOpened);
  ASSERT_EQ(prompt.boxes().size(), 1u);
  EXPECT_EQ(prompt.boxes()[0].kind, UserPrompt::Kind::Error);
  EXPECT_TRUE(prompt.texts()[0].startsWith(QStringLiteral("09:05:03")));
  EXPECT_TRUE(prompt.texts()[0].endsWith(QStringLiteral(" > Отказано в доступе к ") + name + "!"));
  EXPECT_TRUE(host.calls.isEmpty());
}

// A pipe would hold the window until something writes to it; a crafted file would decode
// into more memory than the program may take. Both are refused before a byte is read.
TEST_F(DataFileOpenCommandTest, PipesAndOversizedFilesAreRefusedWithTheReason) {
  const QString pipe = dir.filePath("pipe.tmd");
  // The named pipe has a .tmd name, so it passes the name rule. Opening a FIFO for reading blocks
  // until a writer appears.
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  QByteArray crafted = "D122 SN 00017 \xA9 \r\nT1   SN 00042         ";
  // A sensor line of 255 fields, each right-justified to 5 characters, followed by 20000
  // measurement lines, makes the estimate for the file's data exceed the 4 MB limit set below.
  for (int s = 0; s < 255; ++s) crafted += QByteArray::number(100 + s).rightJustified(5, ' ');
  crafted += "\r\n";
  for (int i = 0; i < 20000; ++i) crafted += "05.03.24 12:00:00 1\r\n";
  const QString large = write("large.tmd", crafted);

  // The limit is given in megabytes. It is removed again right after the two opens so it does not
  // affect later tests.
  qputenv("TUNDRABASE_MEMORY_LIMIT_MB", "4");
  EXPECT_EQ(loader.DataFileOpen(pipe), DataFileOpenCommand::Outcome::NotOpened);
  EXPECT_EQ(loader.DataFileOpen(large), DataFileOpenCommand::Outcome::NotOpened);
  qunsetenv("TUNDRABASE_MEMORY_LIMIT_MB");
  ASSERT_EQ(prompt.boxes().size(), 2u);
  // The pipe gets the same timestamped access message as a missing file, plus a suffix that gives
  // the reason.
  EXPECT_EQ(prompt.texts()[0],
            QStringLiteral("09:05:03 > Отказано в доступе к ") + pipe + QStringLiteral("! (это канал, а не файл)"));
  // Only the start and end of the size message are fixed, because the amount in between comes from
  // the estimate.
  EXPECT_TRUE(prompt.texts()[1].startsWith(QStringLiteral("Файл ") + large +
                                           QStringLiteral(" слишком велик для памяти компьютера: для его данных "
                                                          "нужно около ")))
      << prompt.texts()[1].toStdString();
  EXPECT_TRUE(prompt.texts()[1].endsWith(QStringLiteral(", а можно занять не больше 4 МБ.")));
  EXPECT_TRUE(host.calls.isEmpty());
}

TEST_F(DataFileOpenCommandTest, CleanRadioFileLoadsSilently) {
  // Three stale host loggers must be replaced by the file's single logger.
  host.loggers.resize(3);
  const QString name = write("archive.TMD", example());
  EXPECT_EQ(loader.DataFileOpen(name), DataFileOpenCommand::Outcome::Kept);
  EXPECT_TRUE(prompt.boxes().empty());
  EXPECT_THAT(host.calls,
              ElementsAre("busy", "takeRadioFile(1)", "idle", "showRadioData", "radioPage", "updateControls"));
  ASSERT_EQ(host.loggers.size(), 1u);
  EXPECT_EQ(host.loggers[0].LoggerId, QStringLiteral("D122SN00017"));
  EXPECT_EQ(host.radio.measurementCount(0, 0), 2);
  // The first stored temperature, 2150, comes straight from the sample data.
  EXPECT_EQ(host.radio.Temp[0][0][0][0], 2150);
}

TEST_F(DataFileOpenCommandTest, DamagedLinesQuestionDecides) {
  QByteArray bytes = example();
  // Month 13 damages exactly one measurement line, so the question reports 1 and Yes keeps the one
  // remaining measurement.
  bytes.replace("05.03.24 20:00:00", "05.13.24 20:00:00");
  const QString name = write("d.tmd", bytes);
  const QString question = QStringLiteral("Файл ") + name + "\r\n" +
                           QStringLiteral("содержит поврежденные записи (1).") + "\r\n" +
                           QStringLiteral("Игнорировать и продолжить?");

  prompt.answerNext(true);
  EXPECT_EQ(loader.DataFileOpen(name), DataFileOpenCommand::Outcome::Kept);
  EXPECT_THAT(prompt.texts(), ElementsAre(question));
  EXPECT_EQ(prompt.boxes()[0].kind, UserPrompt::Kind::Question);
  EXPECT_EQ(host.radio.measurementCount(0, 0), 1);

  // Prompt and call log are cleared so that the No case is checked alone. The host still holds the
  // data of the first load.
  prompt.clear();
  host.calls.clear();
  prompt.answerNext(false);
  EXPECT_EQ(loader.DataFileOpen(name), DataFileOpenCommand::Outcome::Discarded);
  EXPECT_THAT(prompt.texts(), ElementsAre(question));
  // No empties the radio data and skips showRadioData, while updateControls still ends the run.
  EXPECT_EQ(host.radio.loggerCount(), 0);
  EXPECT_EQ(host.loggers.size(), 1u);  // the loggers read stay in the list
  EXPECT_EQ(host.calls.last(), "updateControls");
  EXPECT_FALSE(host.calls.contains("showRadioData"));
}

TEST_F(DataFileOpenCommandTest, BrokenSignatureWarnsAndKeeps) {
  QByteArray bytes = example();
  // A changed temperature breaks the signature without damaging any line. The file loads with a
  // Warning box and keeps the changed value 2126.
  bytes.replace("2125 (056)", "2126 (056)");
  const QString name = write("s.tmd", bytes);
  EXPECT_EQ(loader.DataFileOpen(name), DataFileOpenCommand::Outcome::Kept);
  ASSERT_EQ(prompt.boxes().size(), 1u);
  EXPECT_EQ(prompt.boxes()[0].kind, UserPrompt::Kind::Warning);
  EXPECT_EQ(prompt.texts()[0], QStringLiteral("Файл ") + name + "\r\n" +
                                   QStringLiteral("не имеет электронной подписи!") + "\r\n" +
                                   QStringLiteral("Данные не имеют юридической силы."));
  EXPECT_EQ(host.radio.Temp[0][0][1][0], 2126);
}

TEST_F(DataFileOpenCommandTest, CriticalErrorQuestionAndNoSignatureWarning) {
  QByteArray bytes = example();
  bytes.replace("2125 (056)", "2126 (056)");
  // The x turns the broken signature into a critical error. Its question replaces the signature
  // warning, which does not appear even after Yes, and one measurement is lost.
  bytes.replace(" 358V", " 3x8V");
  const QString name = write("c.tmd", bytes);
  const QString question = QStringLiteral("Критическая ошибка при загрузке файла ") + name + "\r\n" +
                           QStringLiteral("Игнорировать и продолжить?");
  prompt.answerNext(true);
  EXPECT_EQ(loader.DataFileOpen(name), DataFileOpenCommand::Outcome::Kept);
  EXPECT_THAT(prompt.texts(), ElementsAre(question));
  EXPECT_EQ(host.radio.measurementCount(0, 0), 1);

  prompt.clear();
  prompt.answerNext(false);
  // No discards the file: no radio logger is left.
  EXPECT_EQ(loader.DataFileOpen(name), DataFileOpenCommand::Outcome::Discarded);
  EXPECT_THAT(prompt.texts(), ElementsAre(question));
  EXPECT_EQ(host.radio.loggerCount(), 0);
}

// A file without a single logger line is no data file, whatever it holds: refused before
// the radio list is emptied or a link dropped.
TEST_F(DataFileOpenCommandTest, FilesWithoutALoggerLineAreRefusedBeforeAnythingChanges) {
  const struct {
    const char* name;
    QByteArray bytes;
  } files[] = {
      {"text.tmd", "Dear colleagues, the borehole list follows.\r\nSecond line of the letter here\r\n"},
      {"random.tmd", QByteArray("\x8a\x13\xfe\x00\x41\x42\x43\x44\x45\x46\x47\x48\x49\x4a\x4b\x4c\x4d", 17)},
      {"comments.tmd", "//[tmd] Created by Tundrabase 05.03.24 21:30:15\r\n//\r\n"},
      {"usbcomment.tmd", "//[tmd] Created by Tundrabase (USB) 05.03.24 21:30:15\r\n123456789012345 junk\r\n"},
      {"strings.tmd", "T1   SN 00042               0    100\r\n05.03.24 12:00:00 360V   2150   2125 (056)\r\n"},
  };
  // Each case starts from two loggers and two radio loggers, so any change made by the refusal
  // would show in the counts.
  for (const auto& f : files) {
    host.loggers.resize(2);
    host.radio.reset(2);
    host.calls.clear();
    prompt.clear();
    const QString name = write(f.name, f.bytes);
    EXPECT_EQ(loader.DataFileOpen(name), DataFileOpenCommand::Outcome::NotData) << f.name;
    EXPECT_THAT(prompt.texts(), ElementsAre(QStringLiteral("Файл ") + name +
                                            QStringLiteral(" не является файлом данных: в нём нет ни одной строки "
                                                           "логгера.")))
        << f.name;
    ASSERT_EQ(prompt.boxes().size(), 1u);
    EXPECT_EQ(prompt.boxes()[0].kind, UserPrompt::Kind::Error);
    EXPECT_TRUE(host.calls.isEmpty()) << f.name << ": " << host.calls.join(' ').toStdString();
    EXPECT_EQ(host.loggers.size(), 2u);
    EXPECT_EQ(host.radio.loggerCount(), 2);
  }
}

// A logger line is enough: a logger without measurements loads as before.
TEST_F(DataFileOpenCommandTest, ALoggerWithoutMeasurementsStillLoads) {
  // A header, a blank line and one logger line with no sensor or measurement lines.
  const QString name =
      write("empty.tmd", "//[tmd] Created by Tundrabase 05.03.24 21:30:15\r\n\r\nD122 SN 00017 \xa9 \r\n");
  EXPECT_EQ(loader.DataFileOpen(name), DataFileOpenCommand::Outcome::Kept);
  EXPECT_TRUE(prompt.boxes().empty());
  ASSERT_EQ(host.loggers.size(), 1u);
  EXPECT_EQ(host.loggers[0].LoggerId, QStringLiteral("D122SN00017"));
}

TEST_F(DataFileOpenCommandTest, UsbFileGoesToTheUsbPageOnly) {
  // This radio state must stay as it is, since a USB file fills only host.usb and host.image.
  host.loggers.resize(2);
  host.radio.reset(2);
  const QString name = write("u.tmd", usbFile());
  EXPECT_EQ(loader.DataFileOpen(name), DataFileOpenCommand::Outcome::Kept);
  EXPECT_TRUE(prompt.boxes().empty());
  EXPECT_THAT(host.calls, ElementsAre("busy", "takeUsbFile", "idle", "usbPage", "updateControls"));
  EXPECT_EQ(host.usb.measurementCount(0, 0), 6);
  EXPECT_EQ(host.image.loggerId, QStringLiteral("D121SN00033"));
  EXPECT_EQ(host.image.sensorCount, 4);
  EXPECT_EQ(host.image.measurementCount, 6);
  EXPECT_EQ(host.image.measurementPeriod, 1);
  EXPECT_EQ(host.loggers.size(), 2u);
  EXPECT_EQ(host.radio.loggerCount(), 2);
}

// A file replaces its page's data: unsaved downloaded data of that page go only on Yes,
// and a No leaves the links and the data as they were.
TEST_F(DataFileOpenCommandTest, UnsavedDataOfThePageAreAskedAboutFirst) {
  const struct {
    bool usb;
    bool keep;
    DataFileOpenCommand::Outcome outcome;
    const char* asked;
  } cases[] = {
      {false, true, DataFileOpenCommand::Outcome::Declined, "confirmDataLoss(1,0)"},
      {false, false, DataFileOpenCommand::Outcome::Kept, "confirmDataLoss(1,0)"},
      {true, true, DataFileOpenCommand::Outcome::Declined, "confirmDataLoss(0,1)"},
      {true, false, DataFileOpenCommand::Outcome::Kept, "confirmDataLoss(0,1)"},
  };
  // Each case gets a fresh host. The question's arguments, (1,0) for a radio file and (0,1) for a
  // USB file, show which page's unsaved data are asked about. With keepUnsaved the open is
  // Declined, and the question is the only host call.
  for (const auto& c : cases) {
    RecordingDataFileHost h;
    h.keepUnsaved = c.keep;
    DataFileOpenCommand l{prompt, h, clock};
    const QString name = write(c.usb ? "u.tmd" : "r.tmd", c.usb ? usbFile() : example());
    EXPECT_EQ(l.DataFileOpen(name), c.outcome) << c.asked;
    ASSERT_FALSE(h.calls.isEmpty());
    EXPECT_EQ(h.calls.first(), QString::fromLatin1(c.asked));
    if (c.keep) {
      EXPECT_EQ(h.calls.size(), 1) << h.calls.join(QLatin1Char(' ')).toStdString();
    }
  }
}

TEST_F(DataFileOpenCommandTest, UsbDiscardDropsTheImage) {
  QByteArray bytes = usbFile();
  // An extra line, Tx SN 00001, placed before the first line starting with T, makes the file
  // damaged, so a question is asked.
  bytes.insert(bytes.indexOf("\r\nT") + 2, "Tx   SN 00001          0\r\n");
  const QString name = write("u.tmd", bytes);
  prompt.answerNext(false);
  EXPECT_EQ(loader.DataFileOpen(name), DataFileOpenCommand::Outcome::Discarded);
  EXPECT_EQ(prompt.boxes().size(), 1u);
  EXPECT_FALSE(host.hasImage);
  EXPECT_EQ(host.usb.loggerCount(), 0);
  // The discard ends with dropFileRecords(1) and then updateControls, and no USB data or image is
  // left.
  EXPECT_THAT(host.calls.mid(host.calls.size() - 2), ElementsAre("dropFileRecords(1)", "updateControls"));
}

TEST_F(DataFileOpenCommandTest, OpenCommandUsesTheDataFolder) {
  ScriptedFileChooser chooser;
  chooser.answer(write("a.tmd", example()));
  // The chooser opens in the data folder passed in and suggests the tmd suffix. The chosen file
  // then loads.
  loader.ActionDataFileOpen(chooser, "/data/folder");
  EXPECT_EQ(chooser.lastRequest().folder, "/data/folder");
  EXPECT_EQ(chooser.lastRequest().defaultSuffix, "tmd");
  EXPECT_EQ(host.loggers.size(), 1u);
  host.calls.clear();
  // The one queued answer is used up, so this dialog is cancelled and nothing reaches the host.
  loader.ActionDataFileOpen(chooser, "/data/folder");  // cancelled
  EXPECT_TRUE(host.calls.isEmpty());
}

}  // namespace
