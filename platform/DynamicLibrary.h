#pragma once
#include <QString>

// A shared library loaded by its full path (never searched for by a bare name), with the
// loader's reason when it cannot be loaded. Unloaded when destroyed.
class TDynamicLibrary {
public:
    TDynamicLibrary() = default;
    ~TDynamicLibrary() { Unload(); }
    TDynamicLibrary(const TDynamicLibrary&) = delete;
    TDynamicLibrary& operator=(const TDynamicLibrary&) = delete;

    // False, with ErrorText() "Unable to load <path>: <reason>", when it cannot be loaded.
    bool Load(const QString& path);
    void Unload();
    bool IsLoaded() const { return Handle != nullptr; }
    const QString& Path() const { return LoadedPath; }
    const QString& ErrorText() const { return Error; }
    // The address of an exported name; nullptr when not loaded or not exported.
    void* Symbol(const char* name) const;

private:
    void* Handle = nullptr;
    QString LoadedPath;
    QString Error;
};
