/*
 * Checks the steps that turn a delivered deal file into readable text: two unscramblers, the
 * tagged-line normaliser and the runner that applies a hook to a file on disk. In-memory tests
 * scramble known text and expect it back, and fixture tests compare against stored pairs. The file
 * tests check that results go to a work folder while the delivered file keeps its bytes.
 */
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "common/TempRoot.h"
#include "database/crypto/DealFileScrambler.h"
#include "plugins/engine/DecryptHooks.h"

using namespace CUImport;

namespace {

const TDealFileScrambler Scrambler{TDealFileScrambler::TKeys::Defaults()};

// A file that cannot be opened reads as empty, just like an empty one, so a comparison of two
// missing files would pass; the fixture test therefore asserts content first.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& data) {
    QFile f(path);
    // A failing ASSERT leaves this helper only, and the calling test goes on. The data reaches the
    // disk when f is destroyed on return.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// The first 12 bytes are the key. Eleven cannot hold one, so no value comes back; exactly twelve
// are a key with no data behind it, hence an empty result.
TEST(HeaderKeyHook, ElevenBytesStayTwelveGiveAnEmptyFile) {
    EXPECT_FALSE(TDecryptHooks::Transform(THookKind::HeaderKey, "ABCDEFGHIJK", Scrambler).has_value());
    EXPECT_EQ(TDecryptHooks::Transform(THookKind::HeaderKey, "ABCDEFGHIJKL", Scrambler).value(), QByteArray());
}

TEST(DecryptHookRoundTrips, EachHookUndoesItsScrambling) {
    const QByteArray clear("\"D1\",\"SMITH\",\"12/01/2026\"\r\n\"D2\",\"JONES\",\"12/02/2026\"\r\n");
    QByteArray kpx = clear;
    Scrambler.ScrambleFixedKey(kpx);
    EXPECT_EQ(TDecryptHooks::Transform(THookKind::FixedKey, kpx, Scrambler).value(), clear);
    // The key literal is exactly 12 bytes long and mixes control and high-bit bytes with text.
    const QByteArray rey = Scrambler.ScrambleHeaderKey(clear, "\x01\x7f\x80\xff key hdr");
    EXPECT_EQ(TDecryptHooks::Transform(THookKind::HeaderKey, rey, Scrambler).value(), clear);
}

class DecryptHookFixtures : public TTempRootTest {};

TEST_F(DecryptHookFixtures, ScrambledFixturesUnscrambleToTheirClearForms) {
    for (const char* ext : {"AUM", "REY", "ALL", "ARK"}) {
        const QString folder = Fixture(QStringLiteral("deals/%1").arg(ext));
        const QByteArray scrambled = ReadAll(folder + QStringLiteral("/DEALS.%1").arg(ext));
        ASSERT_FALSE(scrambled.isEmpty()) << ext;
        EXPECT_EQ(TDecryptHooks::Transform(THookKind::HeaderKey, scrambled, Scrambler).value(),
                  ReadAll(folder + "/clear.txt"))
            << ext;
    }
    for (const char* deal : {"KX200001", "KX200002"}) {
        const QString folder = Fixture("deals/KPX");
        QByteArray clear = ReadAll(folder + QStringLiteral("/%1.clear").arg(deal));
        // Scrambles in place, so from here on clear holds the scrambled bytes that the .kpx
        // fixture must match.
        Scrambler.ScrambleFixedKey(clear);
        EXPECT_EQ(clear, ReadAll(folder + QStringLiteral("/%1.kpx").arg(QString(deal).toLower()))) << deal;
    }
}

// The dealer number of the latest HEADER line goes in front of each DEAL DATA line, so U1 gets
// D1047 and U2 gets D2. Unquoted D2 comes out quoted, line ends become CRLF, and trailer and junk
// lines are dropped.
TEST(UcsNormaliser, DealDataLinesGetTheHeaderPrefix) {
    const QByteArray in("HEADER:,\"D1047\",\"Harbor, Motors\"\r\n"
                        "DEAL DATA:\"U1\",\"DOE, JOHN\"\r\n"
                        "TRAILER:,1\r\n"
                        "HEADER:,D2,x\n"
                        "DEAL DATA:\"U2\"\n"
                        "junk\n");
    EXPECT_EQ(TDecryptHooks::NormaliseUcs(in).value(),
              QByteArray("\"D1047\",\"U1\",\"DOE, JOHN\"\r\n\"D2\",\"U2\"\r\n"));
    EXPECT_FALSE(TDecryptHooks::NormaliseUcs("\"U1\",\"DOE\"\r\nHEADER:,x\r\n").has_value());
}

class DecryptHookFiles : public TTempRootTest {};

TEST_F(DecryptHookFiles, TheImportFileIsNeverRewritten) {
    const QString work = TempPath("work");
    QDir().mkpath(work);
    const QString file = TempPath("12345.kpx");
    QByteArray scrambled("some clear deal text");
    Scrambler.ScrambleFixedKey(scrambled);
    WriteAll(file, scrambled);
    QString readFile, error;
    ASSERT_TRUE(TDecryptHooks::Run(THookKind::FixedKey, file, work, Scrambler, readFile, error));
    EXPECT_NE(readFile, file);
    EXPECT_TRUE(readFile.startsWith(work));
    EXPECT_EQ(ReadAll(readFile), QByteArray("some clear deal text"));
    EXPECT_EQ(ReadAll(file), scrambled);

    // Nothing to do: the import file is read as it is, no work file.
    const QString shortFile = TempPath("SHORT.REY");
    WriteAll(shortFile, "ELEVENBYTES");
    ASSERT_TRUE(TDecryptHooks::Run(THookKind::HeaderKey, shortFile, work, Scrambler, readFile, error));
    EXPECT_EQ(readFile, shortFile);
    // The one file is the first run's result; the second run added none.
    EXPECT_EQ(QDir(work).entryList(QDir::Files).size(), 1);
}

TEST_F(DecryptHookFiles, UnreadableFileOrMissingWorkFolderFails) {
    QString readFile, error;
    EXPECT_FALSE(TDecryptHooks::Run(THookKind::HeaderKey, TempPath("missing.REY"), TempPath(""), Scrambler, readFile, error));
    EXPECT_FALSE(error.isEmpty());
    const QString file = TempPath("D.AUM");
    // Forty bytes exceed the 12-byte key, so there is a result to write and the missing folder is
    // what fails.
    WriteAll(file, QByteArray(40, 'x'));
    EXPECT_FALSE(TDecryptHooks::Run(THookKind::HeaderKey, file, TempPath("no/such/folder"), Scrambler, readFile, error));
    EXPECT_EQ(ReadAll(file), QByteArray(40, 'x'));
}

} // namespace
