/*
 * Runs a test against its own folders, messages and clock by swapping process-wide settings. SetUp
 * keeps the earlier environment values, message service and clock; TearDown puts them back and
 * then deletes the folder.
 */
#include "common/TempRoot.h"
#include "platform/PlatformFolders.h"

#include <QCoreApplication>
#include <QDir>

void TTempRootTest::SetUp() {
    Dir = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(Dir->isValid());
    // canonicalPath resolves symbolic links, which needs the folder to exist already.
    Root = QDir(Dir->path()).canonicalPath();
    QDir().mkpath(DataRoot());
    QDir().mkpath(ProgramFolder());
    QDir().mkpath(RuntimeFolder());
    OldDataRoot = qgetenv("PLATEWELL_DATA_ROOT");
    OldRuntime = qgetenv("PLATEWELL_RUNTIME_DIR");
    qputenv("PLATEWELL_DATA_ROOT", DataRoot().toLocal8Bit());
    qputenv("PLATEWELL_RUNTIME_DIR", RuntimeFolder().toLocal8Bit());
    TPlatformFolders::SetProgramFolder(ProgramFolder());
    // Members of this fixture are installed here, so they must be taken out again before it is
    // destroyed.
    OldMessages = TMessages::Install(&Messages);
    OldClock = TClock::Install(&Clock);
}

void TTempRootTest::TearDown() {
    TMessages::Install(OldMessages);
    TClock::Install(OldClock);
    TPlatformFolders::SetProgramFolder(QString());
    // qgetenv returns an empty array for an unset variable and for an empty one alike, so both end
    // up unset.
    if (OldDataRoot.isEmpty())
        qunsetenv("PLATEWELL_DATA_ROOT");
    else
        qputenv("PLATEWELL_DATA_ROOT", OldDataRoot);
    if (OldRuntime.isEmpty())
        qunsetenv("PLATEWELL_RUNTIME_DIR");
    else
        qputenv("PLATEWELL_RUNTIME_DIR", OldRuntime);
    Dir.reset();
}

QString TTempRootTest::Fixture(const QString& relative) {
    const QString base = qEnvironmentVariable("PLATEWELL_FIXTURES", QStringLiteral(PLATEWELL_FIXTURES_DIR));
    return QDir(base).filePath(relative);
}

QString TTempRootTest::BinFolder() {
    return qEnvironmentVariable("PLATEWELL_BIN_DIR", QStringLiteral(PLATEWELL_BIN_DIR));
}

QString TTempRootTest::TestsFolder() { return QCoreApplication::applicationDirPath(); }
