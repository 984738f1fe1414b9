#pragma once
#include <QByteArray>
#include <QString>

struct sqlite3;

// Turns an SQLite result code into EDatabaseError with a readable text and the right kind
// (engine internal). Quote() gives an SQL identifier for a table or column name.
class TSqliteError {
public:
    [[noreturn]] static void Raise(sqlite3* db, int rc, const QString& context = QString());
    // "name" with inner quotes doubled, as UTF-8 for SQL text.
    static QByteArray Quote(const QString& name);
};
