#include "database/engine/Connection.h"

#include <sqlite3.h>

#include "database/engine/DatabaseError.h"
#include "database/engine/SqliteError.h"
#include "platform/PrivateFiles.h"

#include <QFileInfo>

TConnection::TConnection(const QString& file, int busyTimeoutMs) : FilePath(file) {
    // The file holds personal data: owner-only before SQLite creates it with the process umask.
    // Its log and index files follow the database file's mode.
    TPrivateFiles::Prepare(file);
    for (const char* companion : {"-wal", "-shm"})
        if (QFileInfo::exists(file + QLatin1String(companion)))
            TPrivateFiles::Restrict(file + QLatin1String(companion));
    const int rc = sqlite3_open_v2(file.toUtf8().constData(), &Db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString msg = QStringLiteral("Cannot open the database file %1").arg(file);
        if (Db) {
            try {
                TSqliteError::Raise(Db, rc, msg);
            } catch (...) {
                sqlite3_close_v2(Db);
                Db = nullptr;
                throw;
            }
        }
        throw EDatabaseError(msg, EDatabaseError::TKind::Io);
    }
    sqlite3_extended_result_codes(Db, 1);
    sqlite3_busy_timeout(Db, busyTimeoutMs);
    try {
        // WAL lets readers go on while one connection writes; FULL syncs the log at every
        // commit, so a posted row survives a power cut.
        Exec("PRAGMA journal_mode=WAL");
        Exec("PRAGMA synchronous=FULL");
        Exec("PRAGMA foreign_keys=OFF");
    } catch (...) {
        sqlite3_close_v2(Db);
        Db = nullptr;
        throw;
    }
}

TConnection::~TConnection() {
    TStatement::DropPin(Db);
    Statements.clear();
    if (Db)
        sqlite3_close_v2(Db);
}

void TConnection::Exec(const QByteArray& sql) {
    TStatement::ReleaseRead();
    char* err = nullptr;
    const int rc = sqlite3_exec(Db, sql.constData(), nullptr, nullptr, &err);
    if (err)
        sqlite3_free(err);
    if (rc != SQLITE_OK)
        TSqliteError::Raise(Db, rc);
}

TStatement& TConnection::Cached(const QByteArray& sql) {
    const std::string key(sql.constData(), size_t(sql.size()));
    auto it = Statements.find(key);
    if (it == Statements.end()) {
        it = Statements.emplace(key, std::make_unique<TStatement>(Db, sql)).first;
    } else {
        it->second->Reset();
        it->second->ClearBindings();
    }
    return *it->second;
}

void TConnection::ClearCache() { Statements.clear(); }
