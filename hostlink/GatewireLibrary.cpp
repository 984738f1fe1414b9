/*
 * Loads a shared library at run time and calls its exports by name, handing each one a pointer to
 * a C record. A failed load is kept as text and raised by the next Call.
 */
#include "hostlink/GatewireLibrary.h"

#include <QDir>
#include <QFile>
#include <dlfcn.h>

#include "platform/PlatformFolders.h"

namespace {
TGatewireLibrary* Installed = nullptr;
}

TGatewireLibrary::~TGatewireLibrary() { Unload(); }

// An installed library wins. Otherwise the default path is tried once; Tried is set on failure
// too, so later calls do not repeat the load.
TGatewireLibrary& TGatewireLibrary::Instance() {
    if (Installed)
        return *Installed;
    static TGatewireLibrary library;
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
    Unload();
    Tried = true;
    Handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!Handle) {
        // dlerror forgets its message once read, hence the copy in why.
        const char* why = dlerror();
        Error = "Unable to load " + path + (why ? QString(": ") + QString::fromLocal8Bit(why) : QString());
        return false;
    }
    Error.clear();
    return true;
}

void TGatewireLibrary::Unload() {
    if (Handle)
        dlclose(Handle);
    Handle = nullptr;
}

void TGatewireLibrary::Call(const char* exportName, void* record) {
    if (!Handle)
        throw EGatewireError(Error.isEmpty() ? QStringLiteral("The web-service library is not loaded") : Error);
    void* symbol = dlsym(Handle, exportName);
    if (!symbol)
        throw EGatewireError(QString("The web-service library has no call %1").arg(exportName));
    // The cast is unchecked: the export must take one pointer and return nothing.
    reinterpret_cast<void (*)(void*)>(symbol)(record);
}
