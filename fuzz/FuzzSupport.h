#pragma once
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <memory>

// What every fuzz target needs: a Qt core application, a private data root (so nothing of the
// user's is touched) and a way to put the input into a file.
namespace FuzzSupport {

inline QString& Root() {
    static QString root;
    return root;
}

// Call once from LLVMFuzzerInitialize.
inline void Start(int* argc, char*** argv) {
    // Never destroyed: libFuzzer ends the process through exit(), after Qt's own globals are
    // gone, and an application object torn down then reads freed state.
    static QCoreApplication* app = nullptr;
    static QTemporaryDir dir;
    if (!app)
        app = new QCoreApplication(*argc, *argv);
    Root() = dir.path();
    qputenv("PLATEWELL_DATA_ROOT", QFile::encodeName(Root() + QStringLiteral("/data")));
    qputenv("PLATEWELL_RUNTIME_DIR", QFile::encodeName(Root() + QStringLiteral("/run")));
    QDir().mkpath(Root() + QStringLiteral("/data"));
}

inline QByteArray Bytes(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// Writes the input to a file inside the private root and returns its path.
inline QString WriteInput(const QString& name, const uint8_t* data, size_t size) {
    const QString path = Root() + QLatin1Char('/') + name;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    return path;
}

} // namespace FuzzSupport
