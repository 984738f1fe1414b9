/*
 * Drives the import engine directly, without loading a plug-in library. A test sets the paths,
 * definition file and tables, may supply an OnMoveData handler that stores the field values, and
 * then calls ImportFixedDelimitedFiles. The outcome is read from the company tables, from the
 * files left in the import folder and from the logs. A file that was imported disappears from the
 * folder, while one that was refused stays there for another run.
 */
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "ImportFixture.h"
#include "plugins/engine/MarlowImport.h"

using namespace CUImport;

namespace {

class MarlowImportEngine : public TImportFixture {
protected:
    // The generic layout over the import folder and the company's two tables.
    void SetUpGeneric(TMarlowImport& engine) {
        engine.SetImportPath(ImportDir);
        // The extension is set before the definition name, because setting an extension that does
        // not match the name empties the name.
        engine.SetImportExt("GEN");
        engine.SetDataDefFilename(DefinitionFolder() + "/QZ_GEN.CSV");
        engine.SetDatabaseName(Company);
        engine.SetTableName("QzRegtCm.db");
        engine.SetFindTableName("QzRegt.DB");
    }
};

TEST_F(MarlowImportEngine, PathExtensionAndDefinitionNameKeepEachOtherInStep) {
    TMarlowImport engine(Messages);
    engine.SetImportPath(QString());
    // An empty path falls back to the program's folder, and a missing closing slash is added.
    EXPECT_EQ(engine.ImportPath(), ProgramFolder() + "/");
    engine.SetImportPath(ImportDir);
    EXPECT_EQ(engine.ImportPath(), ImportDir + "/");

    engine.SetImportExt("GEN");
    engine.SetDataDefFilename("/defs/QZ_KPX.CSV");
    EXPECT_EQ(engine.ImportExt(), "KPX");  // characters 4 to 6 of the definition name
    // The comparison ignores case, so kpx still matches QZ_KPX.CSV and the name is kept.
    engine.SetImportExt("kpx");
    EXPECT_EQ(engine.DataDefFilename(), "/defs/QZ_KPX.CSV");
    // AUM does not match KPX, so the old definition is dropped rather than used for files of
    // another layout.
    engine.SetImportExt("AUM");
    EXPECT_TRUE(engine.DataDefFilename().isEmpty());
}

TEST_F(MarlowImportEngine, RunLogHasTheProgressAndMarksTheAlerts) {
    CopyFixture("GEN", "DEALS01.GEN");
    CopyFixture("GEN", "DEALS01.GEN", "OTHER.GEN");
    const QString logs = TempPath("logs");
    QDir().mkpath(logs);
    {
        TMarlowImport engine(Messages);
        SetUpGeneric(engine);
        // Two files match the extension, but this name limits the run to one of them; DEALS01.GEN
        // must still be there afterwards.
        engine.SetOneFileName("OTHER.GEN");
        engine.SetLogPath(logs);
        engine.SetLogFileName("import.log");
        // The deal numbers alone: the other values are no handler's business here.
        engine.OnMoveData = [](TEncTable& t, const QString& field, const QByteArray& value, QChar) {
            if (field == "Control")
                t.FieldByName(field).SetAsString(QString::fromLatin1(value));
        };
        engine.ImportFixedDelimitedFiles();
        EXPECT_EQ(engine.ImportedFiles(), QStringList{ImportDir + "/OTHER.GEN"});
    }
    EXPECT_EQ(ImportFolderFiles(), QStringList{"DEALS01.GEN"});
    const QStringList lines = QString::fromLatin1(ReadAll(logs + "/import.log")).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 5) << lines.join("\n").toStdString();
    // The first two lines are compared with their time, which holds only while the clock is fixed
    // at that moment. The later lines are matched by their endings.
    EXPECT_EQ(lines[0], "Log File - 12/17/2026 09:00:00 AM");
    EXPECT_EQ(lines[1], "12/17/2026 09:00:00 AM         Begin Importing.");
    EXPECT_TRUE(lines[2].endsWith("         Importing : " + ImportDir + "/OTHER.GEN"));
    EXPECT_TRUE(lines[3].endsWith("         Import completed : " + ImportDir + "/OTHER.GEN"));
    EXPECT_TRUE(lines[4].endsWith("         Importing Finished."));

    TMarlowImport missing(Messages);
    missing.SetImportPath(ImportDir);
    missing.SetImportExt("GEN");
    // No definition was put at this path. Its name still contains GEN, so the extension set above
    // stays as it is.
    missing.SetDataDefFilename(TempPath("QZ_GEN.CSV"));
    missing.SetDatabaseName(Company);
    missing.SetTableName("QzRegtCm");
    missing.SetFindTableName("QzRegt");
    missing.SetLogPath(logs + "/");
    missing.SetLogFileName("import.log");
    missing.ImportFixedDelimitedFiles();
    EXPECT_TRUE(missing.DefinitionMissing());
    const QString log = QString::fromLatin1(ReadAll(logs + "/import.log"));
    // The character with code 20 in front of the text marks the line as an alert.
    EXPECT_TRUE(log.contains(QString(QChar(20)) + "Data definition file not found.")) << log.toStdString();
    EXPECT_FALSE(log.contains("OTHER.GEN"));  // each run starts the log afresh
}

// The other settings are usable, so the unknown table alone makes the initialisation fail. The
// user gets one message and the deal file is not touched.
TEST_F(MarlowImportEngine, AMissingSettingOrTableFailsInitialisation) {
    TMarlowImport engine(Messages);
    engine.SetImportPath(ImportDir);
    engine.SetImportExt("GEN");
    engine.SetDataDefFilename(DefinitionFolder() + "/QZ_GEN.CSV");
    engine.SetDatabaseName(Company);
    engine.SetTableName("QzNoSuchTable");
    engine.SetFindTableName("QzRegt");
    CopyFixture("GEN", "DEALS01.GEN");
    engine.ImportFixedDelimitedFiles();
    EXPECT_TRUE(engine.InitFailed());
    EXPECT_EQ(Messages.Texts(), QStringList{"Error initializing import."});
    EXPECT_EQ(ImportFolderFiles(), QStringList{"DEALS01.GEN"});
}

// A file is taken whole or not at all: one the dealer system is still writing (it grows while
// it is read) gives no deal and stays, and so does an empty one; each is named in the log.
TEST_F(MarlowImportEngine, AFileStillBeingWrittenOrEmptyIsKeptAndGivesNoDeal) {
    const QString growing = CopyFixture("GEN", "DEALS01.GEN");
    WriteImportFile("EMPTY.GEN", QByteArray());
    TMarlowImport engine(Messages);
    SetUpGeneric(engine);
    bool appended = false;
    // The handler runs while the engine is working through the file, which lets the test make the
    // file grow at exactly that time. The flag limits this to one appended line.
    engine.OnMoveData = [&](TEncTable& t, const QString& field, const QByteArray& value, QChar) {
        if (field != "Control")
            return;
        t.FieldByName(field).SetAsString(QString::fromLatin1(value));
        if (!appended) {
            // The dealer system writes on while the file is read.
            QFile more(growing);
            // A failed assertion here leaves the handler only, not the test.
            ASSERT_TRUE(more.open(QIODevice::Append));
            more.write("\"GN100009\",\"LATE\"\n");
            appended = true;
        }
    };
    engine.ImportFixedDelimitedFiles();
    // Control numbers had already been handed to the handler, yet none may remain in the table
    // once the file turns out to have grown.
    EXPECT_TRUE(ControlsIn("QzRegt").isEmpty());
    // The error log is written into the import folder itself, so it is listed with the two files
    // that were kept.
    EXPECT_EQ(ImportFolderFiles(), (QStringList{"DEALS01.GEN", "EMPTY.GEN", "ImpError.log"}));
    const QString log = QString::fromLatin1(ReadAll(ImportDir + "/ImpError.log"));
    EXPECT_TRUE(log.contains("DEALS01.GEN ")) << log.toStdString();
    EXPECT_TRUE(log.contains("the file was still being written while it was read")) << log.toStdString();
    EXPECT_TRUE(log.contains("nothing of it was imported, it is kept for the next Get Deals")) << log.toStdString();
    EXPECT_TRUE(log.contains("EMPTY.GEN ")) << log.toStdString();
    EXPECT_TRUE(log.contains("the file holds no deal; it is kept")) << log.toStdString();
}

} // namespace
