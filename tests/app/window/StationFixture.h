#pragma once
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "../../common/TempRoot.h"
#include "ScriptedLogonLink.h"
#include "database/editors/EditorServices.h"
#include "database/engine/Database.h"
#include "shell/Helpers.h"
#include "shell/MarlowIniFile.h"
#include "shell/StringLibrary.h"

// A station with the program's files beside a temporary program folder, a scripted
// communications library for the logon, and the current folder given back afterwards.
class TStationTest : public TTempRootTest {
protected:
    void SetUp() override {
        TTempRootTest::SetUp();
        OldCurrent = QDir::currentPath();
        const QDir bin(BinFolder());
        for (const char* name : {"Platewell.ini", "PlatewellSr.res", "MarlowCOMST.res"})
            QFile::copy(bin.filePath(name), ProgramFolder() + "/" + QLatin1String(name));
        QDir().mkpath(ProgramFolder() + "/TBLS");
        for (const QFileInfo& file : QDir(bin.filePath("TBLS")).entryInfoList(QDir::Files))
            QFile::copy(file.absoluteFilePath(), ProgramFolder() + "/TBLS/" + file.fileName());
        // The state form set the main window's last step reads.
        QFile::copy(bin.filePath("DMVForms.ini"), ProgramFolder() + "/DMVForms.ini");
        for (const char* sub : {"DMVForms/Configs", "DMVForms/Sources"}) {
            QDir().mkpath(ProgramFolder() + "/" + sub);
            for (const QFileInfo& file : QDir(bin.filePath(sub)).entryInfoList(QDir::Files))
                QFile::copy(file.absoluteFilePath(), ProgramFolder() + "/" + sub + "/" + file.fileName());
        }
    }
    void TearDown() override {
        QDir::setCurrent(OldCurrent);
        FreeIniStores();
        ReleasePrevInstanceLocks();
        TStringLibrary::UnloadAll();
        TTempRootTest::TearDown();
    }

    TScriptedLogonLink Link;
    QString OldCurrent;
};

// Company 1 ("MOTORS 1", CMF01) with its tables, made the current company of the station whose
// data folder is given.
inline void MakeFirstCompanyCurrent(const QString& dataPath) {
    TDatabase::ForFolder(dataPath).ExecSQL(
        "INSERT INTO QzCompny (CompanyId, MarlowCode, Name1) VALUES (1, 'CMF01', 'MOTORS 1')");
    TEditorServices::Current().CreateCompanyTables(dataPath + "Company 1");
    TEditorServices::Current().MakeCompanyCurrent(1);
}
