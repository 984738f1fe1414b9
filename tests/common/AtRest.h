#pragma once
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <string>

#include "database/engine/Database.h"

// What lies on disk, read past every layer of the program: the bytes of a file, or of a
// folder's database file together with its write-ahead log.
namespace AtRest {

inline QByteArray FileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline QByteArray DatabaseBytes(const QString& folder) {
    const QString file = TDatabase::FilePathFor(folder);
    return FileBytes(file) + FileBytes(file + QStringLiteral("-wal"));
}

// The values of values that bytes hold in clear, separated by commas ("" when none).
inline std::string InClear(const QByteArray& bytes, const QStringList& values) {
    QStringList found;
    for (const QString& value : values)
        if (bytes.contains(value.toLatin1()))
            found << value;
    return found.join(QLatin1Char(',')).toStdString();
}

} // namespace AtRest
