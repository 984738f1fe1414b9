#include "plugins/engine/PluginEntry.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>

#include <dlfcn.h>
#include <cstdio>

#include "database/catalogue/ImportBounds.h"
#include "database/crypto/InitEnc.h"
#include "database/crypto/MarlowSecurity.h"
#include "database/engine/Database.h"
#include "hostlink/vin/PolkVIN.h"
#include "platform/Messages.h"
#include "platform/PlatformFolders.h"
#include "plugins/engine/Flavour.h"
#include "plugins/engine/LocalVinDecoder.h"
#include "shell/CodeTables.h"
#include "shell/Global.h"
#include "shell/MarlowIniFile.h"

namespace CUImport {

namespace {
// Boxes of a host without widgets (a command-line caller): written to standard error, each
// taking its default result; a question without one is answered No, so nothing is replaced
// without a user saying so.
class TConsoleMessages : public TMessages {
protected:
    int Show(const QString& text, TMsgKind, TMsgButtons buttons, int defaultResult, const QString&) override {
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        if (defaultResult != mrNone)
            return defaultResult;
        if (buttons == TMsgButtons::YesNo || buttons == TMsgButtons::YesNoCancel)
            return mrNo;
        return TMessages::Results(buttons).value(0, mrOk);
    }
    bool Ask(const QString&, const QString&, QString&, bool) override { return false; }
};

// The IMPORT folder this library was loaded from: the definition files lie beside it.
QString OwnFolder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&PluginImportFiles), &info) == 0 || !info.dli_fname)
        return QString();
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

// The stamp the program handed over for the next ImportFiles call.
std::optional<TImportStamp>& PendingStamp() {
    static std::optional<TImportStamp> stamp;
    return stamp;
}

QString PickImportFile(const QString& folder, const QString& extension) {
    return QFileDialog::getOpenFileName(nullptr, QStringLiteral("Open"), folder,
                                        QStringLiteral("*.%1 (*.%1);;* (*)").arg(extension));
}
} // namespace

void PluginImportFiles(const char* extension, const char16_t* tablesPath, const char16_t* companyPath,
                       const char16_t* companyCode, const char16_t* importDir, const char16_t* versionText,
                       int32_t procType, TImportControlList** controls) {
    QStringList imported;
    std::optional<TImportStamp> stamp;
    stamp.swap(PendingStamp());
    try {
        const bool widgets = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
        TConsoleMessages console;
        TMessages& messages = widgets ? TMessages::Instance() : static_cast<TMessages&>(console);
        const TFlavour* flavour = TFlavour::Find(QString::fromLatin1(extension));
        TImportArgs args = ArgsFromC(tablesPath, companyPath, companyCode, importDir, versionText, procType);
        args.Stamp = stamp;
        if (flavour && !args.CompanyPath.isEmpty()) {
            // CONFIG.INI by the data-root rule, read afresh for every call.
            FreeIniStores();
            TMarlowSecurity::SetFailureKeyText(TGlobal().EncKeyFailureText());
            TInitEnc initEnc;
            TInitEnc* previous = TInitEnc::Install(&initEnc);
            // The local decoder lies in "Polk" beside the program, the folder holding IMPORT.
            const QString ownFolder = OwnFolder();
            const QString programFolder = QFileInfo(ownFolder).absolutePath();
            TPolkVIN::SetFolders(programFolder, TPlatformFolders::DataRoot());
            // This library holds its own copy of the county table: fill it from the edition
            // library beside the program, as the program fills its own.
            TImportBounds::SetCounties(ReadCodePairs(LoadStringLibrary(programFolder, QStringLiteral("PlatewellSr.DLL")),
                                                     QStringLiteral("QZCOUNTYTBL")));
            const TVinDecoderFactory decoders = [](const QString& tables) {
                return std::make_unique<TLocalVinDecoder>(tables);
            };
            const TImportRun run = RunImportFiles(*flavour, args, ownFolder, messages, decoders,
                                                  widgets ? PickImportFile : std::function<QString(const QString&, const QString&)>());
            imported = run.Controls;
            TDatabase::Release(args.CompanyPath);
            if (!args.TablesPath.isEmpty())
                TDatabase::Release(args.TablesPath);
            TInitEnc::Install(previous);
            FreeIniStores();
        }
    } catch (...) {
        imported.clear();
    }
    if (!controls)
        return;
    try {
        *controls = NewControlList(imported);
    } catch (...) {
        *controls = nullptr;
    }
}

void PluginReleaseControls(TImportControlList* controls) { FreeControlList(controls); }

int32_t PluginStampImports(const char16_t* msgInd, const char16_t* requestCode, int32_t templateId) {
    try {
        auto text = [](const char16_t* s) { return s ? QString::fromUtf16(s) : QString(); };
        PendingStamp() = TImportStamp{text(msgInd), text(requestCode), templateId};
        return 1;
    } catch (...) {
        PendingStamp().reset();
        return 0;
    }
}

} // namespace CUImport
