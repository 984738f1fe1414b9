/*
 * Wraps one dlopen handle, keeping the handle, the path and the text of the last load error in
 * step with each other.
 */
#include "platform/DynamicLibrary.h"

#include <QFile>
#include <dlfcn.h>

bool TDynamicLibrary::Load(const QString& path) {
    // Lets go of the earlier library first, so a failed load leaves nothing loaded.
    Unload();
    Handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!Handle) {
        const char* why = dlerror();
        Error = "Unable to load " + path + (why ? QString(": ") + QString::fromLocal8Bit(why) : QString());
        return false;
    }
    LoadedPath = path;
    Error.clear();
    return true;
}

void TDynamicLibrary::Unload() {
    if (Handle)
        dlclose(Handle);
    Handle = nullptr;
    LoadedPath.clear();
}

void* TDynamicLibrary::Symbol(const char* name) const { return Handle ? dlsym(Handle, name) : nullptr; }
