#pragma once
#include <QByteArray>
#include <QString>
#include <memory>
#include <unordered_map>

#include "database/engine/Statement.h"

struct sqlite3;

// One SQLite connection to a database file, used by one thread (engine internal). Opened in
// WAL mode with synchronous=FULL (a committed post survives a power cut), foreign keys off,
// and a busy handler that retries for the configured time before the call fails as Busy.
// Keeps the statements it prepared for its own SQL texts. Raises EDatabaseError when the file
// cannot be opened or is not a database.
class TConnection {
public:
    TConnection(const QString& file, int busyTimeoutMs);
    ~TConnection();
    TConnection(const TConnection&) = delete;
    TConnection& operator=(const TConnection&) = delete;

    sqlite3* Handle() const { return Db; }
    const QString& File() const { return FilePath; }

    // Runs SQL without parameters and without rows (DDL, pragmas, BEGIN/COMMIT).
    void Exec(const QByteArray& sql);
    // A prepared statement for this SQL text, kept for reuse; reset before it is handed out.
    // Only for the engine's own texts (their number is bounded); other SQL uses TStatement.
    TStatement& Cached(const QByteArray& sql);
    // Drops the kept statements (before the file is replaced or closed).
    void ClearCache();

    // Nesting depth of the transactions open on this connection (TTransaction).
    int TransactionDepth = 0;

private:
    sqlite3* Db = nullptr;
    QString FilePath;
    std::unordered_map<std::string, std::unique_ptr<TStatement>> Statements;
};
