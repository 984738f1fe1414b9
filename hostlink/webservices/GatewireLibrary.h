#pragma once
#include "platform/DynamicLibrary.h"
#include <QString>

#include "shell/Errors.h"

// The web-service library could not be reached (not loaded, or the export is missing).
class EGatewireError : public EError {
public:
    using EError::EError;
    QString ClassName() const override { return QStringLiteral("EGatewireError"); }
};

// The program's door to the web-service library (libGatewire.so in the program folder, loaded
// by its path with dlopen, never by a bare name). Call() hands one parameter record (a layout
// of external/Gatewire/GatewireApi.h) to the export of that name and throws EGatewireError when
// the library or the export is missing, so a missing library is a failed request, never a
// success. Tests install a scripted double (Install).
class TGatewireLibrary {
public:
    TGatewireLibrary() = default;
    virtual ~TGatewireLibrary();
    TGatewireLibrary(const TGatewireLibrary&) = delete;
    TGatewireLibrary& operator=(const TGatewireLibrary&) = delete;

    // The installed library, else the program's one (loads DefaultPath() on first use).
    static TGatewireLibrary& Instance();
    // Installs library (not owned) and returns the previous one; nullptr restores the program's.
    static TGatewireLibrary* Install(TGatewireLibrary* library);
    static QString DefaultPath();  // <program folder>/libGatewire.so

    bool Load(const QString& path);
    void Unload();
    bool IsLoaded() const { return Library.IsLoaded(); }
    QString ErrorText() const { return Error; }

    virtual void Call(const char* exportName, void* record);

private:
    TDynamicLibrary Library;
    QString Error;
    bool Tried = false;
};
