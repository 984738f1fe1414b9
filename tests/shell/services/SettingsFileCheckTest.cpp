/*
 * Checks how a settings file is judged before use and how a bad one is put aside. Judge sorts a
 * path into sound, missing or unreadable and gives a reason for the last; KeepAside renames the
 * file and returns its new path.
 */
#include "shell/SettingsFileCheck.h"
#include "ShellTest.h"

#include <QRandomGenerator>

namespace {
using TState = TSettingsFileCheck::TState;

struct TJudgeCase {
    const char* Behaviour;
    QByteArray Content; // empty with Missing: no file at all
    TState State;
    // An empty string is contained in any text, so sound and missing rows leave the reason
    // unchecked.
    const char* Reason; // part of the reason, for unreadable files
};

QByteArray RandomBytes(int n) {
    QByteArray bytes(n, '\0');
    // The fixed seed yields the same bytes on every run; bounded(256) covers 0 to 255, zero bytes
    // included.
    QRandomGenerator generator(69);
    for (char& c : bytes)
        c = char(generator.bounded(256));
    return bytes;
}

class SettingsFileJudgeTest : public TShellTest, public ::testing::WithParamInterface<TJudgeCase> {};
} // namespace

TEST_P(SettingsFileJudgeTest, TellsSoundMissingAndUnreadableFiles) {
    const TJudgeCase& c = GetParam();
    // Only the row without content skips the write. The row of blanks and line breaks does create
    // a file, which must still be judged missing.
    if (!(c.State == TState::Missing && c.Content.isEmpty()))
        WriteFile(ConfigPath(), c.Content);
    const TSettingsFileCheck::TResult result = TSettingsFileCheck::Judge(ConfigPath());
    EXPECT_EQ(result.State, c.State);
    EXPECT_TRUE(result.Reason.contains(QLatin1String(c.Reason))) << result.Reason.toStdString();
}

// The random bytes follow a broken section line, yet "not text" is expected, so that check takes
// precedence. Line numbers in reasons start at 1. The row with a zero byte passes its length,
// because a plain literal would end at that byte.
INSTANTIATE_TEST_SUITE_P(
    Files, SettingsFileJudgeTest,
    ::testing::Values(
        TJudgeCase{"AStationsOwnFile", "[APPLICATION]\r\nBackupDir=/data/bk/\r\nUserID=DEMO\r\n",
                   TState::Sound, ""},
        TJudgeCase{"HandEditedWithCommentsBlankLinesAndTabs",
                   "; kept by support\r\n\r\n[APPLICATION]\r\nUserID=\tDEMO\r\n\r\n[Printers]\r\nx=y\r\n",
                   TState::Sound, ""},
        TJudgeCase{"NoFile", "", TState::Missing, ""},
        TJudgeCase{"EmptyFile", "  \r\n\r\n", TState::Missing, ""},
        TJudgeCase{"RandomBytesAfterABrokenSectionLine", "[APPLICATION\r\n" + RandomBytes(3000),
                   TState::Unreadable, "not text"},
        TJudgeCase{"BrokenSectionLine", "[APPLICATION]\r\nUserID=DEMO\r\n[Printe\r\nx=y\r\n",
                   TState::Unreadable, "line 3 is a broken section line"},
        TJudgeCase{"NulBytes", QByteArray("[APPLICATION]\r\nUserID=DE\0MO\r\n", 28), TState::Unreadable,
                   "not text"},
        TJudgeCase{"EntriesWithoutASection", "UserID=DEMO\r\nBackupDir=/x\r\n", TState::Unreadable,
                   "no section"}),
    [](const auto& info) { return std::string(info.param.Behaviour); });

TEST_F(TShellTest, AnUnreadableFileIsRenamedAsideNeverOverAnother) {
    WriteFile(ConfigPath(), "first garbled");
    const QString first = TSettingsFileCheck::KeepAside(ConfigPath());
    ASSERT_FALSE(first.isEmpty());
    // The file is moved, not copied, which frees its name for a new one.
    EXPECT_FALSE(QFile::exists(ConfigPath()));
    EXPECT_EQ(ReadFile(first), "first garbled");
    WriteFile(ConfigPath(), "second garbled");
    const QString second = TSettingsFileCheck::KeepAside(ConfigPath());
    ASSERT_FALSE(second.isEmpty());
    // A second bad file needs a name of its own, even right after the first; otherwise the earlier
    // copy would be lost.
    EXPECT_NE(second, first);
    EXPECT_EQ(ReadFile(first), "first garbled");
    EXPECT_EQ(ReadFile(second), "second garbled");
    EXPECT_TRUE(QFileInfo(second).fileName().startsWith("PLCONFIG.INI.unreadable-")) << second.toStdString();
}
