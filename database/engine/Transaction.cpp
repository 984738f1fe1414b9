#include "database/engine/Transaction.h"

#include <sqlite3.h>

#include "database/engine/Connection.h"
#include "database/engine/Database.h"
#include "database/engine/DatabaseError.h"

namespace {
QByteArray SavepointName(int depth) { return "pw_sp" + QByteArray::number(depth); }
} // namespace

TTransaction::TTransaction(TDatabase& db) : Conn(&db.Connection()), Depth(Conn->TransactionDepth) {
    // IMMEDIATE takes the write lock now, so a busy database is met (and waited for) here
    // rather than in the middle of the work.
    Conn->Exec(Depth == 0 ? QByteArray("BEGIN IMMEDIATE") : "SAVEPOINT " + SavepointName(Depth));
    ++Conn->TransactionDepth;
}

TTransaction::~TTransaction() {
    if (!Open)
        return;
    try {
        Rollback();
    } catch (...) {
    }
}

void TTransaction::Commit() {
    if (!Open)
        throw EDatabaseError(QStringLiteral("The transaction has already ended"), EDatabaseError::TKind::State);
    if (Conn->TransactionDepth != Depth + 1)
        throw EDatabaseError(QStringLiteral("An inner transaction is still open"), EDatabaseError::TKind::State);
    Conn->Exec(Depth == 0 ? QByteArray("COMMIT") : "RELEASE " + SavepointName(Depth));
    Open = false;
    --Conn->TransactionDepth;
}

void TTransaction::Rollback() {
    if (!Open)
        return;
    Open = false;
    --Conn->TransactionDepth;
    // SQLite may have ended the transaction itself after a hard failure (disk full).
    if (sqlite3_get_autocommit(Conn->Handle()))
        return;
    if (Depth == 0)
        Conn->Exec("ROLLBACK");
    else
        Conn->Exec("ROLLBACK TO " + SavepointName(Depth) + "; RELEASE " + SavepointName(Depth));
}
