/*
 * Gives each test a station of its own. SetUp makes the config folder, points the INI stores at it
 * and sets the static locale formats. TearDown frees the stores and libraries and blanks the
 * formats before the base class ends, so nothing static carries over to the next test.
 */
#pragma once
#include "common/TempRoot.h"
#include "shell/LocaleFormats.h"
#include "shell/MarlowIniFile.h"
#include "shell/StringLibrary.h"

#include <QDir>
#include <QFile>

// A temporary station: CONFIG.INI under the data root, fixed US formats, no loaded libraries.
class TShellTest : public TTempRootTest {
protected:
    void SetUp() override {
        TTempRootTest::SetUp();
        QDir().mkpath(ConfigDir());
        SetIniStoreFolders(ConfigDir(), ProgramFolder());
        TLocaleFormats::SetShortDateFormat(QStringLiteral("MM/dd/yyyy"));
        TLocaleFormats::SetLongTimeFormat(QStringLiteral("h:mm:ss AP"));
        TLocaleFormats::SetDecimalSeparator(QLatin1Char('.'));
    }
    void TearDown() override {
        FreeIniStores();
        TStringLibrary::UnloadAll();
        TLocaleFormats::SetShortDateFormat(QString());
        TLocaleFormats::SetLongTimeFormat(QString());
        TLocaleFormats::SetDecimalSeparator(QChar());
        TTempRootTest::TearDown();
    }

    QString ConfigDir() const { return DataRoot() + "/Platewell"; }
    QString ConfigPath() const { return ConfigDir() + "/PLCONFIG.INI"; }

    // Must stay void, because ASSERT_TRUE leaves the function with a plain return.
    static void WriteFile(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A file that cannot be opened reads as empty bytes.
    static QByteArray ReadFile(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};
