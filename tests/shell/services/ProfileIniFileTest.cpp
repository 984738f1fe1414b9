/*
 * Pins down how the profile INI class reads, edits and replaces its file. A table covers the
 * lookup rules; the write tests start from known bytes and compare the whole file afterwards, so
 * untouched lines, blank lines and order count too. New text is prepared apart and then replaces
 * the old file, and SetWriteHook lets a test break in between, by ending the process or by
 * throwing. The hook is static and shared by all instances, so a test that sets it in its own
 * process must clear it again.
 */
#include "ShellTest.h"
#include "shell/Errors.h"
#include "shell/ProfileIniFile.h"

#include "platform/PlatformFolders.h"

#include <QDir>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// Section and Key are the names asked for, which may differ in case from the spelling in File.
struct TReadCase {
    const char* Behaviour;
    const char* File;
    const char* Section;
    const char* Key;
    const char* Expected; // nullptr = absent
};

// Trimming comes in two steps: outer blanks go first, then at most one matching pair of quotes. So
// ""quoted"" keeps its inner pair, and "open with no closing quote stays as it is. Of two equal
// keys the first one counts, giving 1 rather than 2.
const TReadCase ReadCases[] = {
    {"NamesIgnoreCase", "[Application]\r\nUserID=bob\r\n", "APPLICATION", "userid", "bob"},
    {"BlanksAroundValueDropped", "[A]\r\nK =   spaced out  \r\n", "A", "K", "spaced out"},
    {"OnePairOfDoubleQuotesDropped", "[A]\r\nK=\"\"quoted\"\"\r\n", "A", "K", "\"quoted\""},
    {"SingleQuotesDropped", "[A]\r\nK='x y'\r\n", "A", "K", "x y"},
    {"UnmatchedQuoteKept", "[A]\r\nK=\"open\r\n", "A", "K", "\"open"},
    {"FirstDuplicateWins", "[A]\r\nK=1\r\nK=2\r\n", "A", "K", "1"},
    {"KeyOfOtherSectionNotSeen", "[A]\r\nK=1\r\n[B]\r\nX=2\r\n", "B", "K", nullptr},
    {"CommentIsNoKey", "[A]\r\n;K=1\r\n", "A", ";K", nullptr},
    {"BareLineFeedsRead", "[A]\nK=lf\n", "A", "K", "lf"},
    {"EmptyValuePresent", "[A]\r\nK=\r\n", "A", "K", ""},
    {"MissingSection", "[A]\r\nK=1\r\n", "Z", "K", nullptr},
};

class ProfileReadTest : public TShellTest, public ::testing::WithParamInterface<TReadCase> {};

TEST_P(ProfileReadTest, ReadsByProfileRules) {
    const TReadCase& c = GetParam();
    const QString path = TempPath("t.ini");
    WriteFile(path, c.File);
    const auto value = TProfileIniFile(path).ReadValue(c.Section, c.Key);
    // The optional keeps an absent key apart from an empty one: "K=" must hold a value, the empty
    // string. In the other branch value_or lets a missing key fail with a readable text.
    if (!c.Expected)
        EXPECT_FALSE(value.has_value());
    else
        EXPECT_EQ(value.value_or("<absent>"), QString::fromLatin1(c.Expected));
}

INSTANTIATE_TEST_SUITE_P(Rules, ProfileReadTest, ::testing::ValuesIn(ReadCases),
                         [](const auto& info) { return std::string(info.param.Behaviour); });

using ProfileWriteTest = TShellTest;

TEST_F(ProfileWriteTest, ReplacesInPlaceAndKeepsForeignLines) {
    const QString path = TempPath("t.ini");
    WriteFile(path, "; station file\r\n[APPLICATION]\r\nuserid=old\r\nOther=1\r\n\r\n[B]\r\nX=2\r\n");
    TProfileIniFile ini(path);
    ini.WriteString("Application", "UserID", "new");
    // Only the text after "=" changes. The file keeps its own spelling "userid", although the
    // caller wrote "UserID", as well as the comment and the blank line.
    EXPECT_EQ(ReadFile(path), QByteArray("; station file\r\n[APPLICATION]\r\nuserid=new\r\nOther=1\r\n\r\n[B]\r\nX=2\r\n"));
}

TEST_F(ProfileWriteTest, NewKeyGoesToEndOfItsSectionAndNewSectionToEndOfFile) {
    const QString path = TempPath("t.ini");
    WriteFile(path, "[A]\r\nK=1\r\n\r\n[B]\r\nX=2\r\n");
    TProfileIniFile ini(path);
    ini.WriteString("A", "L", "3");
    ini.WriteString("C", "Y", "4");
    // L follows K directly, ahead of the blank line that separates the sections, and the new
    // section gets a blank line of its own in front.
    EXPECT_EQ(ReadFile(path), QByteArray("[A]\r\nK=1\r\nL=3\r\n\r\n[B]\r\nX=2\r\n\r\n[C]\r\nY=4\r\n"));
}

TEST_F(ProfileWriteTest, CreatesFileOnFirstWrite) {
    const QString path = TempPath("new.ini");
    TProfileIniFile(path).WriteInteger("S", "N", -7);
    EXPECT_EQ(ReadFile(path), QByteArray("[S]\r\nN=-7\r\n"));
    // A new object does the reading, so -7 must come from the disk and not from the writer's
    // memory.
    EXPECT_EQ(TProfileIniFile(path).ReadInteger("s", "n", 0), -7);
}

TEST_F(ProfileWriteTest, LineBreakInValueCannotAddAKey) {
    const QString path = TempPath("t.ini");
    TProfileIniFile ini(path);
    // Written as it stands, the text after the break would become a key of its own. The break is
    // turned into a single blank, which keeps the value on one line.
    ini.WriteString("A", "UserID", "bob\r\nStationType=2");
    EXPECT_FALSE(ini.ValueExists("A", "StationType"));
    EXPECT_EQ(ini.ReadString("A", "UserID"), "bob StationType=2");
}

TEST_F(ProfileWriteTest, WriteIntoMissingFolderThrowsNamedError) {
    const QString path = TempPath("nofolder/t.ini");
    TProfileIniFile ini(path);
    // EXPECT_THROW checks only the type; catching the error by hand lets the test check that the
    // message names the path.
    try {
        ini.WriteString("A", "K", "1");
        FAIL() << "no error";
    } catch (const EIniFileException& e) {
        EXPECT_EQ(e.Message(), "Unable to write to " + path);
    }
}

TEST_F(ProfileWriteTest, ReadOnlyFileIsRefusedAndKept) {
    const QString path = TempPath("t.ini");
    WriteFile(path, "[A]\r\nK=1\r\n");
    // On POSIX systems replacing a file by rename needs write access to the folder, not to the
    // file, so the read-only mark has to be honoured by the write path itself.
    QFile::setPermissions(path, QFile::ReadOwner);
    TProfileIniFile ini(path);
    EXPECT_THROW(ini.WriteString("A", "K", "2"), EIniFileException);
    EXPECT_EQ(ini.ReadString("A", "K"), "1");
}

TEST_F(ProfileWriteTest, EraseSectionAndDeleteKey) {
    const QString path = TempPath("t.ini");
    WriteFile(path, "[A]\r\nK=1\r\nL=2\r\n[B]\r\nX=2\r\n");
    TProfileIniFile ini(path);
    ini.EraseSection("a");
    ini.DeleteKey("B", "x");
    ini.DeleteKey("B", "missing");
    ini.EraseSection("missing");
    // Deleting the last key leaves the empty [B] header behind, and the two calls with missing
    // names neither throw nor change anything.
    EXPECT_EQ(ReadFile(path), QByteArray("[B]\r\n"));
    EXPECT_EQ(ini.ReadSections(), QStringList{"B"});
}

TEST_F(ProfileWriteTest, ListsKeysAndValuesInFileOrder) {
    const QString path = TempPath("t.ini");
    // "title" repeats "TITLE" in another case. Both listings must drop it and keep the first
    // entry, in line with the rule that the first duplicate wins.
    WriteFile(path, "[ALL_DOC_TYPES]\r\nPOWER OF ATTORNEY=1,2,POA\r\nTITLE=0,1,TTL\r\ntitle=dup\r\n");
    TProfileIniFile ini(path);
    EXPECT_EQ(ini.ReadSection("all_doc_types"), (QStringList{"POWER OF ATTORNEY", "TITLE"}));
    const auto values = ini.ReadSectionValues("ALL_DOC_TYPES");
    ASSERT_EQ(values.size(), 2);
    EXPECT_EQ(values[0].second, "1,2,POA");
}

// A process that dies between writing the new text and replacing the file leaves the old one.
TEST_F(ProfileWriteTest, CrashMidWriteLeavesOldFileIntact) {
    const QString path = ConfigPath();
    const QByteArray old = "[APPLICATION]\r\nUserID=before\r\nFilePurgeDays=60\r\n";
    WriteFile(path, old);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Set after the fork, so the hook exists only in the child. _exit skips destructors and
        // exit handlers, so nothing gets a chance to tidy up, just as in a real crash.
        TProfileIniFile::SetWriteHook([](QFileDevice&) { _exit(42); });
        TProfileIniFile(path).WriteString("APPLICATION", "UserID", "after");
        // Reached only if the hook did not end the process; the parent's check for status 42 then
        // fails, so the test cannot pass without the interruption.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 42);
    EXPECT_EQ(ReadFile(path), old);
    EXPECT_EQ(ConfigIni().GetValue("UserID", itString).toString(), "before");
    // Nothing of the dead writer lies beside the file: its temporary (when the file system gives
    // it a name at all) is in the work folder, which start-up empties.
    EXPECT_EQ(QDir(ConfigDir()).entryList(QDir::Files), QStringList({"PLCONFIG.INI"}));
    EXPECT_LE(QDir(TPlatformFolders::WorkFolder()).entryList(QDir::Files).size(), 1);
}

// Names that would change the file's structure, and text it cannot hold, are never written.
TEST_F(ProfileWriteTest, PlantingNamesAndUnstorableTextAreRefused) {
    const QByteArray old = "[APPLICATION]\r\nUserID=before\r\n";
    // Each name would read back as something else. With the break let through,
    // "Ostrel_DX\r\nEncKeyFailureText" and the value "EVIL" would leave a separate line
    // "EncKeyFailureText=EVIL". A break in a value is folded to a blank, but in a name it is an
    // error.
    const struct {
        const char* Behaviour;
        QString Section, Key, Value;
        const char* Named; // a part of the error text
    } cases[] = {
        {"key_with_crlf_plants_a_key", "APPLICATION", "Ostrel_DX\r\nEncKeyFailureText", "EVIL", "line break"},
        {"key_with_lf_plants_a_key", "APPLICATION", "Ostrel_DX\nEncKeyFailureText", "EVIL", "line break"},
        {"key_with_equals_changes_the_key", "APPLICATION", "EncKeyFailureText=EVIL;", "x", "\"=\""},
        {"key_that_reads_as_a_section", "APPLICATION", "[EVIL]", "x", "\"[\""},
        {"key_that_reads_as_a_comment", "APPLICATION", ";K", "x", "\";\""},
        {"section_with_bracket_and_break", "A]\r\n[APPLICATION", "EncKeyFailureText", "EVIL", "\"]\""},
        {"section_with_bracket", "A]B", "K", "x", "\"]\""},
        {"section_with_line_break", "A\nB", "K", "x", "line break"},
        {"greek_and_cjk_value", "APPLICATION", "Name", QString::fromUtf8("\u03a9mega \u5c71\u7530 123-45-6789"),
         "The Name field holds characters that cannot be stored: \u03a9\u5c71\u7530"},
        {"cjk_key", "APPLICATION", QString::fromUtf8("\u5c71"), "x", "cannot be stored"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Behaviour);
        // Restores the file for each row, so a row that does get written cannot spoil the next
        // one.
        WriteFile(ConfigPath(), old);
        try {
            TProfileIniFile(ConfigPath()).WriteString(c.Section, c.Key, c.Value);
            ADD_FAILURE() << "written";
        } catch (const EIniFileException& e) {
            // For the unstorable value the expected text names the field and lists only the
            // offending characters, without the storable ones between them.
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.Named))) << e.Message().toStdString();
        }
        EXPECT_EQ(ReadFile(ConfigPath()), old);
    }
    // Latin-1 beyond ASCII is the file's own text and is kept.
    TProfileIniFile(ConfigPath()).WriteString("APPLICATION", "Name", QString::fromUtf8("Wei\u00df \u00ff"));
    // The last character is 0xFF, the highest code Latin-1 has, so the upper end of the range is
    // covered.
    EXPECT_EQ(TProfileIniFile(ConfigPath()).ReadString("APPLICATION", "Name"), QString::fromUtf8("Wei\u00df \u00ff"));
}

TEST_F(ProfileWriteTest, WrittenFilesAreOwnerOnly) {
    // Creating and rewriting are both checked, since a rewrite could carry over the wider rights
    // of the file it replaces.
    for (const bool existed : {false, true}) {
        SCOPED_TRACE(existed ? "rewritten" : "created");
        QFile::remove(ConfigPath());
        if (existed) {
            WriteFile(ConfigPath(), "[A]\r\n");
            // Qt's permission flags are hexadecimal digits per class of user: 0x6644 lets the
            // owner read and write and everyone else read, which is mode 0644.
            QFile::setPermissions(ConfigPath(), QFileDevice::Permissions(0x6644));
        }
        TProfileIniFile(ConfigPath()).WriteString("APPLICATION", "UserID", "CLERK");
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(ConfigPath()).constData(), &st), 0);
        // The mask removes the file type bits that st_mode also carries, leaving just the
        // permissions.
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
}

TEST_F(ProfileWriteTest, FailureInsideWriteKeepsOldFile) {
    const QString path = TempPath("t.ini");
    WriteFile(path, "[A]\r\nK=1\r\n");
    TProfileIniFile::SetWriteHook([](QFileDevice&) { throw EInOutError("disk full"); });
    // The hook's own error type must reach the caller and not be wrapped in EIniFileException.
    EXPECT_THROW(TProfileIniFile(path).WriteString("A", "K", "2"), EInOutError);
    // Without this reset, later writes in the same process would throw "disk full" too.
    TProfileIniFile::SetWriteHook(nullptr);
    EXPECT_EQ(ReadFile(path), QByteArray("[A]\r\nK=1\r\n"));
}
} // namespace
