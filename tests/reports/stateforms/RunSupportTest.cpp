/*
 * Tests the helpers around a state forms run: the PDF info record, the key and value list, the
 * progress window and the run log. The first three are plain objects that are written to and read
 * back in memory. The log tests work on a real file in a temporary folder: a logger writes its
 * opening lines when constructed and its closing line when destroyed, so the tests end its scope
 * before they read the file. What an existing log holds decides whether a new logger continues it
 * or trims it first.
 */
#include <QFile>

#include "StateFormsFixture.h"
#include "reports/stateforms/KVList.h"
#include "reports/stateforms/Logger.h"
#include "reports/stateforms/PdfInfo.h"
#include "reports/stateforms/StateFormsText.h"
#include "reports/stateforms/frmProgress.h"

namespace {
TEST(PdfInfoTest, FieldsReadBackWhatWasSetAndUnsetReadsEmpty) {
    TPdfInfo info;
    EXPECT_EQ(info.Control(), "");
    info.SetControl("000123");
    info.SetDealType("");
    info.SetPdfLfn("/data/DMV/Reports/CMF_000123_UTA.pdf");
    EXPECT_EQ(info.Control(), "000123");
    EXPECT_EQ(info.DealType(), "");
    EXPECT_EQ(info.PdfLfn(), "/data/DMV/Reports/CMF_000123_UTA.pdf");
    // Setting again appends: the pool is never reclaimed.
    const int used = info.Used();
    info.SetControl("9");
    EXPECT_EQ(info.Control(), "9");
    // The new value costs one character plus its terminator, hence 2, although the control it
    // replaces was longer.
    EXPECT_EQ(info.Used(), used + 2);
}

TEST(PdfInfoTest, PoolOverflowRaisesAndKeepsTheOldValue) {
    TPdfInfo info;
    const QString text(99, QLatin1Char('x'));
    int sets = 0;
    try {
        // The exception leaves the loop before the increment runs, so sets counts only the calls
        // that succeeded: 40 * 101 = 4040 fits, while 4141 would not.
        for (; sets < 50; ++sets)
            info.SetFrmLfn(text + QString::number(sets % 10));
        FAIL() << "no overflow";
    } catch (const EPdfInfoRange&) {
    }
    // 100 characters and a terminator each: the 41st does not fit in 4096.
    EXPECT_EQ(sets, 40);
    // The last value stored came from sets = 39, so it ends in "9"; the call that failed must not
    // have touched it.
    EXPECT_EQ(info.FrmLfn(), text + "9");
}

TEST(PdfInfoTest, InfoTextListsEveryValueInItsLabelledLine) {
    TPdfInfo info;
    info.SetCompanyCMF("DLR001");
    info.SetAcroFlag("0");
    const QStringList lines = info.InfoText().split('\r');
    // The text ends with a '\r', so split returns 19 real lines and one empty piece behind them.
    ASSERT_EQ(lines.size(), 20);
    EXPECT_EQ(lines.last(), "");
    EXPECT_EQ(lines.at(1), "CompanyCMF = DLR001");
    EXPECT_EQ(lines.at(7), "");
    EXPECT_EQ(lines.at(11), "AcroFlag   = 0");
    EXPECT_EQ(lines.at(18), "PdfLfn     = ");
}

TEST(KVListTest, TextsAreCutTo512AndKeysRepeatInOrder) {
    TKVList list;
    EXPECT_EQ(list.Count(), 0);
    list.Clear();
    list.AddPair(QString(600, 'k'), QString(600, 'v'));
    list.AddPair("Same", "1");
    list.AddPair("Same", "2");
    EXPECT_EQ(list.GetItem(0).Key().size(), 512);
    EXPECT_EQ(list.GetItem(0).Value(), QString(512, 'v'));
    EXPECT_EQ(list.GetItem(1).Value(), "1");
    EXPECT_EQ(list.GetItem(2).Value(), "2");
    QString withZero = "ab";
    withZero += QChar(0);
    withZero += "cd";
    // AddPair returns the index of the new pair, which GetItem takes directly. The value ends at
    // the zero character, so "cd" is lost.
    EXPECT_EQ(list.GetItem(list.AddPair("z", withZero)).Value(), "ab");
}

TEST(ProgressTest, StepStopsAtTheMaximum) {
    TfrmProgress progress;
    progress.Start();
    for (int amt : {10, 15, 50})
        progress.Step(amt);
    EXPECT_EQ(progress.Position(), 75);
    // From 75 this step gives 90; the next would give 115 and is held at 100.
    progress.Step(15);
    progress.Step(25);
    EXPECT_EQ(progress.Position(), 100);
    progress.Step(25);
    EXPECT_EQ(progress.Position(), 100);
    progress.SetControl("000123");
    EXPECT_EQ(progress.ControlText(), "000123");
}

class LoggerTest : public TStateFormsTest {
protected:
    // The trailing slash matters, because LogFile appends the bare file name to this.
    QString Folder() const { return TempPath("logs/"); }
    QString LogFile() const { return Folder() + "DMVForms.log"; }
    QStringList Lines() const {
        QStringList lines;
        TStateFormsText::ReadLines(LogFile(), lines);
        return lines;
    }
    // Messages of log lines (after the time stamp).
    static QString Msg(const QString& line) { return line.mid(line.indexOf(" - ") + 3); }
};

TEST_F(LoggerTest, NewLogStartsWithItsPathLinesAndStampsEveryLine) {
    QDir().mkpath(Folder());
    {
        TLogger logger(Folder(), nullptr, nullptr);
        logger.LogMsg("Processing: UTA");
    }
    const QStringList lines = Lines();
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(Msg(lines[0]), "--- Log Started ---");
    EXPECT_EQ(Msg(lines[1]), "Path = " + Folder());
    EXPECT_EQ(Msg(lines[2]), "Lfn  = " + LogFile());
    // This comparison includes the stamp, so it holds only while the clock stands at this moment
    // during the test.
    EXPECT_EQ(lines[3], "12/17/2026 09:00:00 - Processing: UTA");
    EXPECT_EQ(Msg(lines[4]), "--- Log stopped ---");
    EXPECT_TRUE(ReadFile(LogFile()).endsWith("\r\n"));
}

TEST_F(LoggerTest, TrimRuleBySizeAndLineCount) {
    struct TCase {
        const char* Name;
        int Lines;
        int Width;  // bytes per line, CR LF included
        bool Trimmed;
        int Kept;
    } cases[] = {{"8191 bytes continue", 1, 8191, false, 1},
                 {"8192 bytes of 300 lines keep the last 120", 300, 0, true, 120},
                 {"8192 bytes of 90 long lines keep all", 90, 100, true, 90}};
    for (const TCase& c : cases) {
        // Each case starts from an empty folder, or the log of the case before would count towards
        // its size.
        QDir(Folder()).removeRecursively();
        QDir().mkpath(Folder());
        QByteArray old;
        for (int i = 0; i < c.Lines; ++i) {
            QByteArray line = "old " + QByteArray::number(i);
            const int width = c.Width ? c.Width : (i == 0 ? 8192 - 299 * 28 : 28);
            line = line.leftJustified(width - 2, '.') + "\r\n";
            old += line;
        }
        // Checks that the generated file lies on the intended side of the limit before the logger
        // sees it.
        ASSERT_EQ(old.size() >= 8192, c.Trimmed) << c.Name;
        WriteFile(LogFile(), old);
        { TLogger logger(Folder(), nullptr, nullptr); }
        const QStringList lines = Lines();
        if (!c.Trimmed) {
            // The old lines stay, followed by the continue line and the stop line.
            ASSERT_EQ(lines.size(), c.Lines + 2) << c.Name;
            EXPECT_EQ(Msg(lines.at(c.Lines)), "--- Log Continued ---") << c.Name;
            continue;
        }
        // Three heading lines, the kept old lines, then the resume line and the stop line.
        ASSERT_EQ(lines.size(), 3 + c.Kept + 2) << c.Name;
        EXPECT_EQ(Msg(lines[0]), "--- Log Trimmed ---") << c.Name;
        EXPECT_EQ(Msg(lines[1]), "Path = " + Folder()) << c.Name;
        EXPECT_EQ(Msg(lines[2]), "Lfn  = " + LogFile()) << c.Name;
        // With 300 lines and 120 kept, the first survivor is "old 180."; the dot from the padding
        // keeps a shorter number from matching a longer one.
        EXPECT_TRUE(lines[3].startsWith(QStringLiteral("old %1.").arg(c.Lines - c.Kept))) << c.Name;
        EXPECT_TRUE(lines[3 + c.Kept - 1].startsWith(QStringLiteral("old %1.").arg(c.Lines - 1))) << c.Name;
        EXPECT_EQ(Msg(lines[3 + c.Kept]), "--- Log Resumed ---") << c.Name;
    }
}

TEST_F(LoggerTest, ALogThatCannotOpenStopsNothingAndStillShowsMessages) {
    QStringList shown;
    {
        TLogger logger(TempPath("no/such/folder/"), [&](const QString& m) { shown << m; }, nullptr);
        EXPECT_FALSE(logger.IsOpen());
        logger.LogMsg("Processing: X");
    }
    // The callback gets the start and stop messages too, but not the path lines that a new log
    // file receives.
    EXPECT_EQ(shown, (QStringList{"--- Log Started ---", "Processing: X", "--- Log stopped ---"}));
}
}  // namespace
