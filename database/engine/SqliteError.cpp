/*
 * Turns SQLite result codes into EDatabaseError with a kind callers can act on, and quotes names
 * for use in SQL text.
 */
#include "database/engine/SqliteError.h"

#include <sqlite3.h>

#include "database/engine/DatabaseError.h"

void TSqliteError::Raise(sqlite3* db, int rc, const QString& context) {
    using K = EDatabaseError::TKind;
    // Extended codes carry the primary code in their low byte: SQLITE_CONSTRAINT_UNIQUE is 2067,
    // and 2067 & 0xff is 19, SQLITE_CONSTRAINT.
    const int primary = rc & 0xff;
    // The connection's message describes its latest failed call, so Raise must come before other
    // work on db.
    QString detail = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    K kind = K::General;
    QString text;
    switch (primary) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        kind = K::Busy;
        text = QStringLiteral("The database is in use by another program and stayed busy; try again later (%1)")
                   .arg(detail);
        break;
    case SQLITE_CONSTRAINT:
        // Compares the full code; other constraints, such as NOT NULL, keep SQLite's text and the
        // General kind.
        if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY) {
            kind = K::KeyViolation;
            text = QStringLiteral("Key violation.");
        } else {
            text = detail;
        }
        break;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        kind = K::Corrupt;
        text = QStringLiteral("The database file is damaged (%1)").arg(detail);
        break;
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_READONLY:
    case SQLITE_PERM:
        kind = K::Io;
        text = QStringLiteral("The database file could not be read or written (%1)").arg(detail);
        break;
    default:
        text = detail;
        break;
    }
    if (!context.isEmpty())
        text = context + QStringLiteral(": ") + text;
    throw EDatabaseError(text, kind);
}

QByteArray TSqliteError::Quote(const QString& name) {
    QByteArray out;
    out.reserve(name.size() + 2);
    out += '"';
    // An undoubled quote would end the identifier early: a"b becomes "a""b".
    out += name.toUtf8().replace("\"", "\"\"");
    out += '"';
    return out;
}
