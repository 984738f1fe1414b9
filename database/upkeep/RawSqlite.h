#pragma once
#include <QByteArray>
#include <QFile>
#include <QString>
#include <sqlite3.h>

#include "database/engine/Database.h"
#include "database/upkeep/UpkeepError.h"

// A connection of its own to a database file for the upkeep's salvage work, beside the engine's:
// SQLite refuses further writes on a connection that met a damaged page inside its transaction.
// Closed on every path. Open() and Error() tell how the open went; Fail and Must raise
// EUpkeepError with SQLite's words.
class TRawSqlite {
public:
    TRawSqlite(const QString& file, int flags) {
        Rc = sqlite3_open_v2(QFile::encodeName(file).constData(), &Handle, flags, nullptr);
        if (Handle)
            sqlite3_busy_timeout(Handle, TDatabase::BusyTimeoutMs());
    }
    ~TRawSqlite() { sqlite3_close_v2(Handle); }
    TRawSqlite(const TRawSqlite&) = delete;
    TRawSqlite& operator=(const TRawSqlite&) = delete;

    bool Open() const { return Rc == SQLITE_OK; }
    QString Error() const { return QString::fromUtf8(Handle ? sqlite3_errmsg(Handle) : sqlite3_errstr(Rc)); }
    [[noreturn]] void Fail(const QString& what) const { throw EUpkeepError(what + QStringLiteral(": ") + Error()); }
    // False with Error() when the statement failed.
    bool Exec(const QByteArray& sql) const {
        return sqlite3_exec(Handle, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    // Exec, raising with the statement's start and SQLite's words when it fails.
    void Must(const QByteArray& sql) const {
        if (!Exec(sql))
            Fail(QString::fromUtf8(sql.left(80)));
    }
    // An SQL identifier for a table or column name.
    static QByteArray Quoted(const QString& name) {
        QByteArray s = name.toUtf8();
        s.replace('"', "\"\"");
        return '"' + s + '"';
    }

    sqlite3* Handle = nullptr;

private:
    int Rc = SQLITE_OK;
};
