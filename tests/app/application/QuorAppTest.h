#pragma once
#include "common/TempRoot.h"
#include "shell/Helpers.h"
#include "shell/LocaleFormats.h"
#include "shell/MarlowIniFile.h"
#include "shell/StringLibrary.h"
#include "app/application/CustomQuorApplication.h"

#include "database/engine/Database.h"

#include <QDir>
#include <QFile>

// A temporary station with the edition's resource file beside the program and, when a test
// writes one, its own program-side ini. The application object is made by the test (App()) and
// freed with everything it points at in TearDown.
class TQuorAppTest : public TTempRootTest {
protected:
    void SetUp() override {
        TTempRootTest::SetUp();
        TLocaleFormats::SetLongTimeFormat(QStringLiteral("h:mm:ss AP"));
        TLocaleFormats::SetDecimalSeparator(QLatin1Char('.'));
        QFile::copy(BinFolder() + "/PlatewellSr.res", ProgramFolder() + "/PlatewellSr.res");
    }
    void TearDown() override {
        if (Application)
            TDatabase::Release(Application->DataPath());
        Application.reset();
        EXPECT_EQ(QuorApp, nullptr);
        ReleasePrevInstanceLocks();
        FreeIniStores();
        TStringLibrary::UnloadAll();
        TCustomQuorApplication::SetDataRootSource(nullptr);
        TLocaleFormats::SetShortDateFormat(QString());
        TLocaleFormats::SetLongTimeFormat(QString());
        TLocaleFormats::SetDecimalSeparator(QChar());
        TTempRootTest::TearDown();
    }

    TCustomQuorApplication& App() {
        if (!Application)
            Application = std::make_unique<TCustomQuorApplication>();
        return *Application;
    }

    QString ExeRoot() const { return DataRoot() + "/Platewell/"; }

    void WriteProgramIni(const QByteArray& text) { WriteFile(ProgramFolder() + "/Platewell.ini", text); }

    static void WriteFile(const QString& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QByteArray ReadFile(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    std::unique_ptr<TCustomQuorApplication> Application;
};
