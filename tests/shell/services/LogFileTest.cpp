/*
 * Checks the two log writers by comparing the exact bytes they leave on disk. TLogFile first puts
 * its lines in a companion file, named like the log with ~ added, and merges them into the log on
 * FlushTempRecords, RetainLog or destruction. A test must therefore cause a merge before it reads
 * the log. TAutoLog has no such step and its lines can be read at once.
 */
#include "ShellTest.h"
#include "shell/AutoLog.h"
#include "shell/Errors.h"
#include "shell/LogFile.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPrinter>

namespace {
class LogFileTest : public TShellTest {
protected:
    QString LogDir() const { return DataRoot() + "/Platewell/LOGS/"; }
    // The folder has to exist before the first write: TLogFile does not create it, and Write
    // throws EInOutError when the root is missing.
    void SetUp() override {
        TShellTest::SetUp();
        QDir().mkpath(LogDir());
    }
    // Handed out as a unique_ptr so that a test can destroy the log early with reset, which merges
    // the waiting lines.
    std::unique_ptr<TLogFile> Log(const QString& name = "Error.log") {
        auto log = std::make_unique<TLogFile>();
        log->SetLogFileRoot(LogDir());
        log->SetLogFileName(name);
        return log;
    }
    // Clock: 12/17/2026 9:00:00 AM.
    const QByteArray Stamp = "12/17/2026 9:00:00 AM";
};

struct TLineCase {
    const char* Behaviour;
    std::function<void(TLogFile&)> Write;
    QByteArray Line;
};

// A line is the stamp and two spaces, or three tabs without a stamp, then the type letter, a
// space, the version, a space and the text. With no version two spaces meet, as in E  disk full.
// Types without a letter leave a blank in its place, giving three spaces. Warnings use A, and
// ltEnhanceError shares C with confirmations.
std::vector<TLineCase> LineCases() {
    return {
        {"ErrorWithStampAndNoVersion", [](TLogFile& l) { l.Write("disk full", mtError, true); },
         "12/17/2026 9:00:00 AM  E  disk full\r\n"},
        {"VersionCutToSeven",
         [](TLogFile& l) {
             // Ten characters, of which the line keeps the first seven, 7.2.1-b.
             l.SetAppVersion("7.2.1-beta");
             l.Write("x", mtError, true);
         },
         "12/17/2026 9:00:00 AM  E 7.2.1-b x\r\n"},
        {"ShortVersionWhole",
         [](TLogFile& l) {
             l.SetAppVersion("7.2.1");
             l.Write("x", mtInformation, true);
         },
         "12/17/2026 9:00:00 AM  I 7.2.1 x\r\n"},
        {"NoStampStartsWithThreeTabs", [](TLogFile& l) { l.Write("detail", mtWarning, false); }, "\t\t\tA  detail\r\n"},
        {"CustomTypeIsBlank", [](TLogFile& l) { l.Write("m", mtCustom, false); }, "\t\t\t   m\r\n"},
        {"ConfirmationLetter", [](TLogFile& l) { l.Write("m", mtConfirmation, false); }, "\t\t\tC  m\r\n"},
        {"DailyLetter", [](TLogFile& l) { l.Write("m", ltDaily, false); }, "\t\t\tD  m\r\n"},
        {"EnhancedErrorLetter", [](TLogFile& l) { l.Write("m", ltEnhanceError, false); }, "\t\t\tC  m\r\n"},
        {"OthersLetter", [](TLogFile& l) { l.Write("m", ltOthers, false); }, "\t\t\tO  m\r\n"},
        {"NoneIsBlank", [](TLogFile& l) { l.Write("m", ltNone, false); }, "\t\t\t   m\r\n"},
        {"LineBreakSplitsEntry", [](TLogFile& l) { l.Write("a\nb", mtError, false); }, "\t\t\tE  a\nb\r\n"},
    };
}

class LogLineTest : public LogFileTest, public ::testing::WithParamInterface<TLineCase> {};

TEST_P(LogLineTest, WritesOneLineInTheSharedFormat) {
    auto log = Log();
    GetParam().Write(*log);
    log.reset();
    EXPECT_EQ(ReadFile(LogDir() + "Error.log"), GetParam().Line);
}

INSTANTIATE_TEST_SUITE_P(Format, LogLineTest, ::testing::ValuesIn(LineCases()),
                         [](const auto& info) { return std::string(info.param.Behaviour); });

TEST_F(LogFileTest, MidnightStampHasNoTime) {
    // At exactly 0:00 the stamp is the date alone, so anything that parses log lines cannot count
    // on a time.
    Clock.Set(QDateTime(QDate(2026, 12, 18), QTime(0, 0)));
    auto log = Log();
    log->Write("night", mtError, true);
    log->FlushTempRecords();
    EXPECT_EQ(ReadFile(LogDir() + "Error.log"), "12/18/2026  E  night\r\n");
}

// A name without an extension gets .LOG, and a name with a full path replaces the root. The
// companion's name is built from the finished path, so it follows both rules.
TEST_F(LogFileTest, PathRules) {
    TLogFile log;
    log.SetLogFileRoot("/var/pw/logs");
    EXPECT_EQ(log.LogFileRoot(), "/var/pw/logs/");
    log.SetLogFileName("Backup");
    EXPECT_EQ(log.FullLogPath(), "/var/pw/logs/Backup.LOG");
    log.SetLogFileName("/other/Daily.txt");
    EXPECT_EQ(log.FullLogPath(), "/other/Daily.txt");
    EXPECT_EQ(log.TempPath(), "/other/Daily.txt~");
    log.SetLogFileRoot("");
    EXPECT_EQ(log.LogFileRoot(), "/");
}

TEST_F(LogFileTest, LinesWaitInCompanionUntilMerged) {
    WriteFile(LogDir() + "Error.log", "old line\r\n");
    auto log = Log();
    log->Write("new line", mtError, false);
    EXPECT_EQ(ReadFile(LogDir() + "Error.log"), "old line\r\n");
    EXPECT_TRUE(QFile::exists(LogDir() + "Error.log~"));
    log->FlushTempRecords();
    EXPECT_EQ(ReadFile(LogDir() + "Error.log"), "old line\r\n\t\t\tE  new line\r\n");
    EXPECT_FALSE(QFile::exists(LogDir() + "Error.log~"));
}

TEST_F(LogFileTest, MergeWithoutLogCreatesIt) {
    WriteFile(LogDir() + "Error.log~", "\t\t\tE  a\r\n");
    Log()->FlushTempRecords();
    EXPECT_EQ(ReadFile(LogDir() + "Error.log"), "\t\t\tE  a\r\n");
}

// Both objects have the same path and so share one companion, which keeps the lines in the order
// of the calls. Destroying both does not write a line twice.
TEST_F(LogFileTest, TwoWritersOfOneFileInterleaveInOrder) {
    auto first = Log();
    auto second = Log();
    first->Write("1", mtError, false);
    second->Write("2", mtError, false);
    first->Write("3", mtError, false);
    first.reset();
    second.reset();
    EXPECT_EQ(ReadFile(LogDir() + "Error.log"), "\t\t\tE  1\r\n\t\t\tE  2\r\n\t\t\tE  3\r\n");
}

TEST_F(LogFileTest, FailedWriteReleasesBusyMark) {
    auto log = Log();
    log->SetLogFileRoot(TempPath("no/such/folder"));
    // The exception must not leave the object marked as busy, or the next write on it would fail
    // as well. The lost line does not turn up later.
    EXPECT_THROW(log->Write("lost", mtError, true), EInOutError);
    log->SetLogFileRoot(LogDir());
    EXPECT_NO_THROW(log->Write("kept", mtError, false));
    log.reset();
    EXPECT_EQ(ReadFile(LogDir() + "Error.log"), "\t\t\tE  kept\r\n");
}

// Lines of 100 bytes each (98 characters and CR LF), numbered so the kept ones can be told.
QByteArray Lines(int from, int count) {
    QByteArray bytes;
    for (int i = from; i < from + count; ++i)
        bytes += QByteArray::number(i).rightJustified(98, '.') + "\r\n";
    return bytes;
}

TEST_F(LogFileTest, TrimKeepsNewestWholeLines) {
    WriteFile(LogDir() + "Daily.log", Lines(0, 10000) + "12345678\r\n"); // 1,000,010 bytes
    auto log = Log("Daily.log");
    log->Write("newest", ltDaily, false);
    // Merges the companion before trimming, so the newest line counts towards the limit and is
    // kept.
    log->RetainLog(1);
    const QByteArray kept = ReadFile(LogDir() + "Daily.log");
    EXPECT_LE(kept.size(), 1000000);
    EXPECT_TRUE(kept.startsWith(QByteArray::number(1).rightJustified(98, '.')));
    EXPECT_TRUE(kept.endsWith("12345678\r\n\t\t\tD  newest\r\n"));
}

TEST_F(LogFileTest, LogAtLimitIsLeftAlone) {
    const QByteArray bytes = Lines(0, 10000); // exactly 1,000,000 bytes
    WriteFile(LogDir() + "Daily.log", bytes);
    Log("Daily.log")->RetainLog(1);
    EXPECT_EQ(ReadFile(LogDir() + "Daily.log"), bytes);
}

TEST_F(LogFileTest, TailWithoutLineBreakIsCutAtLimit) {
    // With no line break there is no line start to move to, so exactly the limit remains.
    WriteFile(LogDir() + "Daily.log", QByteArray(1000020, 'x'));
    Log("Daily.log")->RetainLog(1);
    EXPECT_EQ(ReadFile(LogDir() + "Daily.log").size(), 1000000);
}

TEST_F(LogFileTest, LargeLimitDoesNotOverflow) {
    WriteFile(LogDir() + "Daily.log", "a\r\n");
    // 5000 times 1,000,000 bytes is 5,000,000,000, more than a 32-bit integer can hold.
    Log("Daily.log")->RetainLog(5000);
    EXPECT_EQ(ReadFile(LogDir() + "Daily.log"), "a\r\n");
}

TEST_F(LogFileTest, OpenWritesHeaderOnlyForNewFile) {
    auto log = Log("Enc.log");
    log->Open("Encryption DB Upgrade Log");
    log->CloseLogFile();
    EXPECT_EQ(ReadFile(LogDir() + "Enc.log"), "Encryption DB Upgrade Log - " + Stamp + "\r\n");
    // The file exists by now, so opening it again must leave the single header as it is.
    log->Open("Encryption DB Upgrade Log");
    log->CloseLogFile();
    EXPECT_EQ(ReadFile(LogDir() + "Enc.log"), "Encryption DB Upgrade Log - " + Stamp + "\r\n");
    auto plain = Log("Plain.log");
    plain->Open("Log File");
    plain->CloseLogFile();
    EXPECT_EQ(ReadFile(LogDir() + "Plain.log"), "Log File - " + Stamp + "\r\n");
}

TEST_F(LogFileTest, ClearDeletesLogButNotCompanion) {
    auto log = Log();
    WriteFile(LogDir() + "Error.log", "x\r\n");
    // This line is still in the companion when Clear runs, so it outlives the deletion and can
    // reach a new log with the next merge.
    log->Write("pending", mtError, false);
    log->Clear(true, "ignored");
    EXPECT_FALSE(QFile::exists(LogDir() + "Error.log"));
    EXPECT_TRUE(QFile::exists(LogDir() + "Error.log~"));
}

TEST_F(LogFileTest, ViewLogFillsMemosOnly) {
    WriteFile(LogDir() + "Error.log", "one\r\ntwo\r\n");
    auto log = Log();
    QPlainTextEdit memo;
    QLabel label("untouched");
    // The last CR LF does not show as an empty third line in the memo.
    log->ViewLog(&memo);
    log->ViewLog(&label);
    EXPECT_EQ(memo.toPlainText(), "one\ntwo");
    EXPECT_EQ(label.text(), "untouched");
}

TEST_F(LogFileTest, PrintLogToGivenPrinter) {
    WriteFile(LogDir() + "Error.log", Lines(0, 200));
    QPrinter printer;
    // Printing to a PDF file lets the test run without a real printer.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(TempPath("log.pdf"));
    EXPECT_TRUE(Log()->PrintLog(&printer));
    EXPECT_GT(QFileInfo(TempPath("log.pdf")).size(), 1000);
    EXPECT_FALSE(Log("Missing.log")->PrintLog(&printer));
}

TEST_F(LogFileTest, AutoLogAppendsBesideProgram) {
    TAutoLog log;
    EXPECT_EQ(log.LogFileName(), ProgramFolder() + "/Platewell.LOG");
    log.LogSave("started");
    log.SetTimeStamp(false);
    log.LogSave("plain");
    // Read while the log object is still alive, which shows that LogSave writes straight to the
    // file. Here one space follows the stamp, and there is no type letter.
    EXPECT_EQ(ReadFile(log.LogFileName()), Stamp + " started\r\nplain\r\n");
    log.LogClear();
    // LogClear empties the file but leaves it in place; only LogDelete removes it.
    EXPECT_EQ(ReadFile(log.LogFileName()), "");
    log.LogDelete();
    EXPECT_FALSE(QFile::exists(log.LogFileName()));
    EXPECT_TRUE(log.Execute());
}
} // namespace
