#pragma once
#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantMap>

struct sqlite3;
struct sqlite3_stmt;

// One prepared SQLite statement (engine internal; the other layers use TTable and TQuery).
// Values are bound as parameters only. Step() raises EDatabaseError on failure (busy after the
// connection's bounded wait, constraint, damage); Reset() ends a run so no read snapshot is
// held after an operation returns. Not copyable; finalized when destroyed.
class TStatement {
public:
    TStatement() = default;
    TStatement(sqlite3* db, const QString& sql);
    TStatement(sqlite3* db, const QByteArray& sql);
    ~TStatement();
    TStatement(const TStatement&) = delete;
    TStatement& operator=(const TStatement&) = delete;
    TStatement(TStatement&& other) noexcept;
    TStatement& operator=(TStatement&& other) noexcept;

    bool Prepared() const { return Stmt != nullptr; }
    // A walk statement reads within the thread's held read snapshot (see PinRead); every other
    // statement first lets the snapshot go, so it sees the latest committed state.
    void SetWalk(bool walk) { Walk = walk; }

    // Keeps one read transaction open on db for the calling thread, so a cursor walking row by
    // row does not begin a new one per row. Released by the next non-walk statement, by any
    // TConnection::Exec and by ReleaseRead.
    static void PinRead(sqlite3* db);
    static void ReleaseRead();
    // Forgets the thread's pin on db (its connection is closing).
    static void DropPin(sqlite3* db);
    // Names the read snapshot the thread holds pinned on db: nonzero while one pin lasts, a
    // new value for every later pin, 0 when none is held. Rows read under one value read the
    // same again while it lasts, so they may be kept.
    static quint64 PinnedSnapshot(sqlite3* db);
    // A walk statement left standing on a row between calls (a cursor stepping along a walk)
    // holds the read open: it is reset with the pin, by ReleaseRead and DropPin.
    void HoldWithPin();
    sqlite3_stmt* Handle() const { return Stmt; }

    void BindNull(int index);
    void BindInt(int index, qint64 value);
    void BindDouble(int index, double value);
    void BindText(int index, const QString& value);
    void BindTextUtf8(int index, const QByteArray& value);
    // QVariant: invalid/null -> NULL, bool -> 1/0, integers, double, QByteArray -> BLOB,
    // QDate -> yyyymmdd, QTime -> hhmmss, QDateTime -> yyyymmddhhmmss, anything else -> text.
    void Bind(int index, const QVariant& value);
    // Binds :name parameters from the map (names compared without regard to case); a parameter
    // the map lacks raises EDatabaseError.
    void BindNamed(const QVariantMap& params);
    int ParameterCount() const;
    void ClearBindings();

    // True while a row is available; false at the end.
    bool Step();
    // Runs to the end (statements without rows).
    void Exec();
    void Reset();

    int ColumnCount() const;
    QString ColumnName(int col) const;
    QString ColumnDeclType(int col) const;
    bool IsNull(int col) const;
    qint64 Int(int col) const;
    double Double(int col) const;
    QString Text(int col) const;
    // NULL -> invalid QVariant, INTEGER -> qlonglong, REAL -> double, TEXT -> QString,
    // BLOB -> QByteArray.
    QVariant Value(int col) const;

private:
    sqlite3* Db = nullptr;
    sqlite3_stmt* Stmt = nullptr;
    bool Walk = false;
};
