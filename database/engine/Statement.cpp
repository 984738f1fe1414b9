/*
 * Wraps a prepared SQLite statement: binding, stepping, reading columns and turning failures into
 * exceptions. It also keeps one read pin per thread, a small statement left standing on a row so
 * that its read transaction stays open. Statements with Walk set step under that pin, while a step
 * of any other statement releases it first. Walk statements that stay on a row are listed with
 * HoldWithPin, so that releasing the pin resets them too.
 */
#include "database/engine/Statement.h"

#include <sqlite3.h>

#include <algorithm>
#include <vector>

#include "database/engine/DatabaseError.h"
#include "database/engine/SqliteError.h"
#include "database/engine/StoredForm.h"

namespace {
// Stmt outlives a release and is reused by the next PinRead on the same Db; Active tells whether
// it stands on a row now. Snapshot has meaning only while Active is set.
struct TReadPin {
    sqlite3* Db = nullptr;
    sqlite3_stmt* Stmt = nullptr;
    bool Active = false;
    quint64 Snapshot = 0;
};
thread_local TReadPin Pin;
// Not set back when a pin is dropped, so a number is not used twice within a thread.
thread_local quint64 LastSnapshot = 0;
// Walk statements standing on a row under the thread's pin.
thread_local std::vector<sqlite3_stmt*> PinCursors;

// A cursor still standing on a row would keep the read transaction open even after the pin's own
// statement is reset.
void ResetPinCursors() {
    for (sqlite3_stmt* stmt : PinCursors)
        sqlite3_reset(stmt);
    PinCursors.clear();
}

// Must run before a statement is finalized, or ResetPinCursors would later reset a freed one.
void ForgetPinCursor(sqlite3_stmt* stmt) {
    if (PinCursors.empty())
        return;
    PinCursors.erase(std::remove(PinCursors.begin(), PinCursors.end(), stmt), PinCursors.end());
}
} // namespace

void TStatement::HoldWithPin() {
    if (Stmt && std::find(PinCursors.begin(), PinCursors.end(), Stmt) == PinCursors.end())
        PinCursors.push_back(Stmt);
}

// Does nothing when this db is already pinned. Moving to another db gives up the old pin first, as
// a thread has only one.
void TStatement::PinRead(sqlite3* db) {
    if (Pin.Db != db) {
        ResetPinCursors();
        if (Pin.Stmt)
            sqlite3_finalize(Pin.Stmt);
        Pin = TReadPin();
        // Reading sqlite_schema starts the read transaction. The added SELECT 1 yields a row even
        // for an empty schema, so the step stops on a row instead of finishing and ending the
        // transaction.
        if (sqlite3_prepare_v3(db, "SELECT 1 FROM sqlite_schema UNION ALL SELECT 1", -1, SQLITE_PREPARE_PERSISTENT,
                               &Pin.Stmt, nullptr) != SQLITE_OK) {
            // A failure here raises nothing: Pin.Db stays null, reads go on without a pin, and the
            // next call tries again.
            sqlite3_finalize(Pin.Stmt);
            Pin.Stmt = nullptr;
            return;
        }
        Pin.Db = db;
    }
    if (!Pin.Active) {
        if (sqlite3_step(Pin.Stmt) == SQLITE_ROW) {
            Pin.Active = true;
            // Counting starts at 1, which leaves 0 free for PinnedSnapshot to mean no pin.
            Pin.Snapshot = ++LastSnapshot;
        } else
            sqlite3_reset(Pin.Stmt);
    }
}

void TStatement::ReleaseRead() {
    ResetPinCursors();
    if (Pin.Active) {
        sqlite3_reset(Pin.Stmt);
        Pin.Active = false;
    }
}

// Two equal results other than 0 on one thread mean that the pin was held without a break between
// the calls.
quint64 TStatement::PinnedSnapshot(sqlite3* db) { return Pin.Active && Pin.Db == db ? Pin.Snapshot : 0; }

// Needed before db is closed, since SQLite refuses to close a connection with unfinalized
// statements. Reaches only the calling thread's pin.
void TStatement::DropPin(sqlite3* db) {
    if (Pin.Db == db) {
        ResetPinCursors();
        if (Pin.Stmt)
            sqlite3_finalize(Pin.Stmt);
        Pin = TReadPin();
    }
}

TStatement::TStatement(sqlite3* db, const QByteArray& sql) : Db(db) {
    // Only the first statement in the text is prepared; no tail pointer is asked for.
    const int rc = sqlite3_prepare_v3(db, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &Stmt,
                                      nullptr);
    if (rc != SQLITE_OK) {
        Stmt = nullptr;
        TSqliteError::Raise(db, rc);
    }
    // Blank text or a mere comment prepares without an error but gives no statement.
    if (!Stmt)
        throw EDatabaseError(QStringLiteral("Empty SQL statement"));
}

TStatement::TStatement(sqlite3* db, const QString& sql) : TStatement(db, sql.toUtf8()) {}

TStatement::~TStatement() {
    if (Stmt) {
        ForgetPinCursor(Stmt);
        sqlite3_finalize(Stmt);
    }
}

// The pin's list holds the SQLite handle, not this object, so a listed cursor stays listed through
// a move. The emptied source then finalizes nothing.
TStatement::TStatement(TStatement&& other) noexcept : Db(other.Db), Stmt(other.Stmt), Walk(other.Walk) {
    other.Stmt = nullptr;
}

TStatement& TStatement::operator=(TStatement&& other) noexcept {
    if (this != &other) {
        if (Stmt) {
            ForgetPinCursor(Stmt);
            sqlite3_finalize(Stmt);
        }
        Db = other.Db;
        Stmt = other.Stmt;
        Walk = other.Walk;
        other.Stmt = nullptr;
    }
    return *this;
}

void TStatement::BindNull(int index) { sqlite3_bind_null(Stmt, index); }
void TStatement::BindInt(int index, qint64 value) { sqlite3_bind_int64(Stmt, index, value); }
void TStatement::BindDouble(int index, double value) { sqlite3_bind_double(Stmt, index, value); }

void TStatement::BindText(int index, const QString& value) {
    const QByteArray utf8 = value.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, as utf8 is gone when this method returns.
    sqlite3_bind_text(Stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void TStatement::BindTextUtf8(int index, const QByteArray& value) {
    sqlite3_bind_text(Stmt, index, value.constData(), int(value.size()), SQLITE_TRANSIENT);
}

// Chooses the storage class by the variant's type; dates and times become text in the TStoredForm
// format. Invalid and null values become NULL.
void TStatement::Bind(int index, const QVariant& value) {
    if (!value.isValid() || value.isNull()) {
        BindNull(index);
        return;
    }
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        BindInt(index, value.toBool() ? 1 : 0);
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        BindInt(index, value.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        BindDouble(index, value.toDouble());
        break;
    case QMetaType::QByteArray: {
        const QByteArray b = value.toByteArray();
        sqlite3_bind_blob(Stmt, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        break;
    }
    case QMetaType::QDate:
        BindText(index, TStoredForm::DateToStored(value.toDate()));
        break;
    case QMetaType::QTime:
        BindText(index, TStoredForm::TimeToStored(value.toTime()));
        break;
    case QMetaType::QDateTime:
        BindText(index, TStoredForm::DateTimeToStored(value.toDateTime()));
        break;
    case QMetaType::QString:
        // The text as held, without a copy of the string.
        BindText(index, *static_cast<const QString*>(value.constData()));
        break;
    default:
        BindText(index, value.toString());
        break;
    }
}

// Entries in params that the statement does not use are ignored, but each of its parameters must
// have a name and a value.
void TStatement::BindNamed(const QVariantMap& params) {
    const int n = sqlite3_bind_parameter_count(Stmt);
    for (int i = 1; i <= n; ++i) {
        const char* raw = sqlite3_bind_parameter_name(Stmt, i);
        if (!raw)
            throw EDatabaseError(QStringLiteral("Parameter %1 has no name; use :name parameters").arg(i));
        const QString name = QString::fromUtf8(raw + 1);
        bool found = false;
        for (auto it = params.constBegin(); it != params.constEnd(); ++it) {
            if (it.key().compare(name, Qt::CaseInsensitive) == 0) {
                Bind(i, it.value());
                found = true;
                break;
            }
        }
        if (!found)
            throw EDatabaseError(QStringLiteral("No value given for parameter '%1'").arg(name),
                                 EDatabaseError::TKind::NotFound);
    }
}

int TStatement::ParameterCount() const { return sqlite3_bind_parameter_count(Stmt); }

void TStatement::ClearBindings() { sqlite3_clear_bindings(Stmt); }

bool TStatement::Step() {
    // Ends the pinned read first, so that a statement outside the walk does not run within the
    // older snapshot.
    if (!Walk)
        ReleaseRead();
    const int rc = sqlite3_step(Stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // The reset lets the statement be used again and keeps the error message for Raise, which does
    // not return.
    sqlite3_reset(Stmt);
    TSqliteError::Raise(Db, rc);
}

// Result rows are stepped over and dropped. The final reset ends the statement but keeps its
// bindings.
void TStatement::Exec() {
    while (Step()) {
    }
    Reset();
}

void TStatement::Reset() { sqlite3_reset(Stmt); }

int TStatement::ColumnCount() const { return sqlite3_column_count(Stmt); }

QString TStatement::ColumnName(int col) const { return QString::fromUtf8(sqlite3_column_name(Stmt, col)); }

QString TStatement::ColumnDeclType(int col) const {
    const char* t = sqlite3_column_decltype(Stmt, col);
    return t ? QString::fromUtf8(t) : QString();
}

bool TStatement::IsNull(int col) const { return sqlite3_column_type(Stmt, col) == SQLITE_NULL; }
qint64 TStatement::Int(int col) const { return sqlite3_column_int64(Stmt, col); }
double TStatement::Double(int col) const { return sqlite3_column_double(Stmt, col); }

QString TStatement::Text(int col) const {
    // The text is fetched before its length, so that the length counts the UTF-8 bytes. NULL gives
    // a null QString.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(Stmt, col));
    const int n = sqlite3_column_bytes(Stmt, col);
    return p ? QString::fromUtf8(p, n) : QString();
}

// Follows the type of the value in the current row, not the column's declared type, so one column
// can give different types from row to row.
QVariant TStatement::Value(int col) const {
    switch (sqlite3_column_type(Stmt, col)) {
    case SQLITE_INTEGER:
        return QVariant::fromValue<qlonglong>(sqlite3_column_int64(Stmt, col));
    case SQLITE_FLOAT:
        return sqlite3_column_double(Stmt, col);
    case SQLITE_TEXT:
        return Text(col);
    case SQLITE_BLOB: {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(Stmt, col));
        return QByteArray(p, sqlite3_column_bytes(Stmt, col));
    }
    default:
        return QVariant();
    }
}
