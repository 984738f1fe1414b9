/*
 * Finds the web-service library and forwards records to its exports by name. Instance() prefers an
 * installed object and otherwise loads the program's library once; a load failure is kept as text
 * and surfaces as an exception in Call().
 */
#include "hostlink/webservices/GatewireLibrary.h"

#include <QDir>
#include <QFile>

#include "platform/PlatformFolders.h"

namespace {
TGatewireLibrary* Installed = nullptr;
}

TGatewireLibrary::~TGatewireLibrary() { Unload(); }

TGatewireLibrary& TGatewireLibrary::Instance() {
    if (Installed)
        return *Installed;
    static TGatewireLibrary library;
    // Load() sets Tried even when it fails, so a missing library is not searched for again at each
    // request.
    if (!library.Tried)
        library.Load(DefaultPath());
    return library;
}

TGatewireLibrary* TGatewireLibrary::Install(TGatewireLibrary* library) {
    TGatewireLibrary* previous = Installed;
    Installed = library;
    return previous;
}

QString TGatewireLibrary::DefaultPath() { return QDir(TPlatformFolders::ProgramFolder()).filePath("libGatewire.so"); }

bool TGatewireLibrary::Load(const QString& path) {
    Tried = true;
    if (!Library.Load(path)) {
        Error = Library.ErrorText();
        return false;
    }
    Error.clear();
    return true;
}

void TGatewireLibrary::Unload() {
    Library.Unload();
}

void TGatewireLibrary::Call(const char* exportName, void* record) {
    if (!Library.IsLoaded())
        throw EGatewireError(Error.isEmpty() ? QStringLiteral("The web-service library is not loaded") : Error);
    void* symbol = Library.Symbol(exportName);
    if (!symbol)
        throw EGatewireError(QString("The web-service library has no call %1").arg(exportName));
    // Nothing checks the type here: record must point to the structure that this export expects.
    reinterpret_cast<void (*)(void*)>(symbol)(record);
}
