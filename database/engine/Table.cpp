/*
 * Presents one SQLite table as an ordered, optionally filtered list of rowids whose field values
 * are read when asked for. InternalBuildRows makes the list; InternalLoad fills a row from the
 * cheapest source that has it: rows held in memory, a statement left standing along the list, a
 * block read ahead, or a single fetch. Rows held in memory count only for the pinned read snapshot
 * and the ProjectionVersion they were read under, so a new snapshot or column set makes them
 * stale. OrderSql and Compiled are built into several cached statements, which must be dropped
 * whenever either changes. Writes go straight to SQLite by rowid through statements cached per
 * column list.
 */
#include "database/engine/Table.h"

#include <sqlite3.h>

#include <algorithm>

#include "database/engine/Connection.h"
#include "database/engine/Database.h"
#include "database/engine/DatabaseError.h"
#include "database/engine/LayoutStore.h"
#include "database/engine/SqliteError.h"
#include "database/engine/StoredForm.h"

namespace {
using K = EDatabaseError::TKind;

// Narrow tables are read whole; wide ones only in the columns asked for.
constexpr int WholeRowLimit = 24;

// Rows a forward walk reads ahead at once: a short run first, longer ones while the walk goes
// on in the same snapshot, so a walk that stops early reads little it does not use.
constexpr size_t MinRun = 16;
// Also the number of parameters in the run statement, so a run may not hold more rows than this,
// and the value must stay within SQLite's parameter limit.
constexpr size_t MaxRun = 256;
// A load at most this many list places after the last one continues a walk.
constexpr qsizetype WalkStride = 8;

// Names the types kept as TEXT, where Locate has to treat an empty string like NULL.
bool TextLike(TFieldType t) {
    return TStoredForm::IsTextType(t) || t == TFieldType::Date || t == TFieldType::Time ||
           t == TFieldType::DateTime || t == TFieldType::Money;
}
} // namespace

TTable::TTable() = default;

TTable::~TTable() {
    // An exception leaving a destructor would end the program, so a failure while closing is
    // swallowed.
    try {
        CloseInternal(false);
    } catch (...) {
    }
}

void TTable::SetTableName(const QString& name) {
    if (Active())
        Fail(QStringLiteral("%1: Cannot change the table name of an open table").arg(Name), int(K::State));
    QString n = name.trimmed();
    // Accepts a file-style name in any case: "Orders.DB" becomes "Orders".
    if (n.endsWith(QLatin1String(".db"), Qt::CaseInsensitive))
        n.chop(3);
    Name = n;
}

void TTable::SetIndexName(const QString& indexName) {
    IdxName = indexName;
    // The two ways of choosing an order exclude each other. BuildOrder looks at IdxFields first,
    // so a leftover value there would win over the name just set.
    IdxFields.clear();
    if (Active()) {
        CheckBrowseMode();
        // The order must be rebuilt before the refresh, because the row list is read with the new
        // OrderSql.
        BuildOrder();
        InvalidateRows();
        Refresh();
    }
}

void TTable::SetIndexFieldNames(const QString& fieldNames) {
    IdxFields = fieldNames;
    IdxName.clear();
    if (Active()) {
        CheckBrowseMode();
        BuildOrder();
        InvalidateRows();
        Refresh();
    }
}

// Works on a closed table too: without an attached database it resolves one by name.
bool TTable::Exists() {
    TDatabase* db = Database();
    if (!db)
        db = &TDatabase::Resolve(DatabaseName());
    return db->TableExists(Name);
}

void TTable::EmptyTable() {
    TDatabase* db = Database();
    if (!db)
        db = &TDatabase::Resolve(DatabaseName());
    // An edit in progress has to be settled before the rows vanish beneath it.
    if (Active())
        CheckBrowseMode();
    db->EmptyTable(Name);
    if (Active())
        Refresh();
}

// Valid between InternalOpen and InternalClose; outside that span Connection is null.
TConnection& TTable::Conn() { return *Connection; }

// Finds the table's layout, then resets all state that depends on it, since the same object may
// have been open on another table before.
void TTable::InternalOpen() {
    if (Name.isEmpty())
        Fail(QStringLiteral("No table name given"), int(K::NotFound));
    Connection = &Db->Connection();
    // The engine's own tables are reported as missing, in the same words as a table that is not
    // there.
    if (TLayoutStore::IsInternalTable(Name))
        Fail(QStringLiteral("Table '%1' does not exist in %2").arg(Name, Db->Folder()), int(K::NotFound));
    auto def = TLayoutStore::ReadOrDerive(*Connection, Name);
    if (!def)
        Fail(QStringLiteral("Table '%1' does not exist in %2").arg(Name, Db->Folder()), int(K::NotFound));
    SetDefinition(*def);
    // Naming the main schema keeps a temporary table of the same name from being picked instead,
    // as SQLite would otherwise look there first.
    QuotedName = "main." + TSqliteError::Quote(def->Name);
    Projection.clear();
    // A slot of -1 means the column has not been asked for yet; otherwise it is the column's place
    // in Projection.
    ProjectionSlot.assign(size_t(def->Fields.size()), -1);
    Fetch = TStatement();
    ++ProjectionVersion;
    RunStmt = TStatement();
    DropRun();
    RowsStmt = TStatement();
    DropWalk();
    Visible = TStatement();
    Holds = TStatement();
    InsertStmts.clear();
    UpdateStmts.clear();
    Locates.clear();
    DeleteStmt = TStatement();
    FilterCols.assign(size_t(def->Fields.size()), 0);
    // Comes last because it looks up fields in the definition set above and sizes OrderCols by it.
    BuildOrder();
}

void TTable::InternalClose() {
    // The statements are finalized while the connection is still held, since SQLite wants them
    // gone before their connection closes.
    Fetch = TStatement();
    RunStmt = TStatement();
    DropRun();
    RowsStmt = TStatement();
    DropWalk();
    Visible = TStatement();
    Holds = TStatement();
    InsertStmts.clear();
    UpdateStmts.clear();
    Locates.clear();
    DeleteStmt = TStatement();
    Connection = nullptr;
}

// Chooses the order: explicit field names first, then a named index, then the primary index, else
// rowid alone. For an index on City that ignores case the result is ORDER BY City COLLATE NOCASE,
// rowid, with names quoted.
void TTable::BuildOrder() {
    QStringList fields;
    bool ci = false;
    if (!IdxFields.trimmed().isEmpty()) {
        fields = IdxFields.split(u';', Qt::SkipEmptyParts);
    } else if (!IdxName.trimmed().isEmpty()) {
        const TIndexDef* found = nullptr;
        for (const TIndexDef& ix : Def.Indexes)
            if (ix.Name.compare(IdxName.trimmed(), Qt::CaseInsensitive) == 0)
                found = &ix;
        // The lines below dereference the pointer, so they count on Fail not returning.
        if (!found)
            Fail(QStringLiteral("%1: Index '%2' not found").arg(Name, IdxName), int(K::NotFound));
        fields = found->Fields;
        ci = found->CaseInsensitive;
    } else {
        for (const TIndexDef& ix : Def.Indexes)
            if (ix.Primary) {
                fields = ix.Fields;
                ci = ix.CaseInsensitive;
                break;
            }
    }
    // Marks the columns that decide a row's place, for InternalRowsDependOn.
    OrderCols.assign(size_t(Def.Fields.size()), 0);
    OrderSql = " ORDER BY ";
    for (const QString& f : fields) {
        const int i = Def.FieldIndex(f.trimmed());
        if (i < 0)
            Fail(QStringLiteral("%1: Field '%2' not found").arg(Name, f.trimmed()), int(K::NotFound));
        OrderCols[size_t(i)] = 1;
        OrderSql += TSqliteError::Quote(Def.Fields[i].Name);
        if (ci)
            OrderSql += " COLLATE NOCASE";
        OrderSql += ", ";
    }
    // Ending on rowid makes the order total. Rows with equal keys then come in the same sequence
    // in the list, in the walk statement and in Locate, which the walk depends on to match rows by
    // position.
    OrderSql += "rowid";
    // These statements carry OrderSql in their text. The fetch, run and visibility statements find
    // rows by rowid and can stay.
    RowsStmt = TStatement();
    DropWalk();
    Locates.clear();
}

void TTable::FilterChanged() {
    Compiled = CompiledFilter();
    FilterCols.assign(size_t(Def.Fields.size()), 0);
    // A column counts as used by the filter when its quoted name occurs in the compiled SQL.
    for (int i = 0; i < Def.Fields.size(); ++i)
        if (!Compiled.Empty() && Compiled.Sql.contains(TSqliteError::Quote(Def.Fields[i].Name)))
            FilterCols[size_t(i)] = 1;
    // Drops what has the filter built in. Fetch and RunStmt stay, as they read by rowid without
    // it.
    RowsStmt = TStatement();
    DropWalk();
    Visible = TStatement();
    Holds = TStatement();
    Locates.clear();
}

// True when a change to the column may move a row in the list or take it in or out of the filter.
bool TTable::InternalRowsDependOn(int col) const { return OrderCols[size_t(col)] || FilterCols[size_t(col)]; }

// Appends the rowids in list order; it does not clear the vector first. The statement is not a
// walk statement, so it lets a pinned snapshot go and sees the latest commits.
void TTable::InternalBuildRows(std::vector<qint64>& rows) {
    if (!RowsStmt.Prepared()) {
        QByteArray sql = "SELECT rowid FROM " + QuotedName;
        if (!Compiled.Empty())
            sql += " WHERE " + Compiled.Sql;
        RowsStmt = TStatement(Conn().Handle(), sql + OrderSql);
    }
    RowsStmt.Reset();
    for (int i = 0; i < Compiled.Params.size(); ++i)
        RowsStmt.Bind(i + 1, Compiled.Params[i]);
    try {
        while (RowsStmt.Step())
            rows.push_back(RowsStmt.Int(0));
    } catch (...) {
        // Ends the failed run before passing the error on, so no read transaction is left open
        // behind it.
        RowsStmt.Reset();
        throw;
    }
    RowsStmt.Reset();
}

// Rebuilds the single-row statement after Projection has changed; result column k is field
// Projection[k]. The version step makes held rows stale, since their cells are laid out for the
// old column set.
void TTable::PrepareFetch() {
    QByteArray sql = "SELECT ";
    for (size_t k = 0; k < Projection.size(); ++k) {
        if (k)
            sql += ", ";
        sql += TSqliteError::Quote(Def.Fields[Projection[k]].Name);
    }
    sql += " FROM " + QuotedName + " WHERE rowid = ?1";
    Fetch = TStatement(Conn().Handle(), sql);
    Fetch.SetWalk(true);
    ++ProjectionVersion;
    RunStmt = TStatement();
    DropRun();
    // Locate reads the projected columns of the row it finds.
    Locates.clear();
}

// The value TStatement::Value gives for a cell kept by KeepCell.
QVariant TTable::CellValue(const TRun::TCell& cell, const std::vector<char>& bytes) {
    // Zero-length text must come back as an empty string, not a null one, so it needs a real
    // address to point to; the byte buffer may have none when it is empty.
    static const char empty[1] = {0};
    const char* p = cell.Size ? bytes.data() + cell.Offset : empty;
    switch (cell.Type) {
    case SQLITE_INTEGER:
        return QVariant::fromValue<qlonglong>(cell.Int);
    case SQLITE_FLOAT:
        return cell.Real;
    case SQLITE_TEXT:
        return cell.NoData ? QString() : QString::fromUtf8(p, qsizetype(cell.Size));
    case SQLITE_BLOB:
        return QByteArray(cell.NoData ? nullptr : p, qsizetype(cell.Size));
    default:
        return QVariant();
    }
}

// Copies one result cell out of SQLite's own memory, which is good only until the statement moves
// on. Numbers go into the cell, text and blobs to the end of the shared byte buffer.
void TTable::KeepCell(sqlite3_stmt* stmt, int col, TRun::TCell& cell, std::vector<char>& bytes) {
    // The type is read first, because SQLite leaves it undefined once a column access has
    // converted the value.
    cell.Type = sqlite3_column_type(stmt, col);
    cell.Size = 0;
    cell.NoData = false;
    switch (cell.Type) {
    case SQLITE_INTEGER:
        cell.Int = sqlite3_column_int64(stmt, col);
        break;
    case SQLITE_FLOAT:
        cell.Real = sqlite3_column_double(stmt, col);
        break;
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
        const char* p = cell.Type == SQLITE_TEXT ? reinterpret_cast<const char*>(sqlite3_column_text(stmt, col))
                                                 : static_cast<const char*>(sqlite3_column_blob(stmt, col));
        // The length is asked for after the pointer: fetching the text may convert it, and the
        // length has to be that of the converted bytes.
        const int n = sqlite3_column_bytes(stmt, col);
        if (!p) {
            // An empty blob (or text SQLite could not give): read as Value() would.
            cell.NoData = true;
            break;
        }
        // Kept as an offset, since the buffer may move as it grows. With 10 bytes already held, a
        // 5-byte text gets offset 10 and size 5.
        cell.Offset = bytes.size();
        cell.Size = size_t(n);
        bytes.insert(bytes.end(), p, p + n);
        break;
    }
    default:
        break;
    }
}

// Finalizes the standing statement and forgets its place. WalkRefused is left as it is, so a
// snapshot in which a walk failed is not tried again.
void TTable::DropWalk() {
    WalkStmt = TStatement();
    WalkSnapshot = 0;
    WalkPos = -1;
}

// Loads the row by stepping one ordered statement forward to it, so neighbouring rows cost a step
// each instead of a lookup. Returns false when a walk does not suit, and the caller then reads a
// run.
bool TTable::ReadWalk(qint64 row, qsizetype pos, quint64 snapshot) {
    // Started only near the top: stepping down to a row far in would cost more than runs. A
    // filtered list is walked in runs: the statement would look through the whole table again.
    constexpr qsizetype StartLimit = 64;
    if (!Compiled.Empty())
        return false;
    // The standing statement can be used only if it is in the same snapshot, selects the same
    // columns and has not yet passed the wanted position.
    const bool going = WalkStmt.Prepared() && WalkSnapshot == snapshot && WalkProjection == ProjectionVersion &&
                       WalkPos >= 0 && WalkPos < pos;
    if (!going) {
        if (pos > StartLimit || WalkRefused == snapshot)
            return false;
        // A statement with the right columns is reset and used again; it is prepared anew only
        // after a drop or a change of columns.
        if (!WalkStmt.Prepared() || WalkProjection != ProjectionVersion) {
            QByteArray sql = "SELECT rowid";
            for (int col : Projection)
                sql += ", " + TSqliteError::Quote(Def.Fields[col].Name);
            sql += " FROM " + QuotedName;
            WalkStmt = TStatement(Conn().Handle(), sql + OrderSql);
            WalkStmt.SetWalk(true);
            WalkProjection = ProjectionVersion;
        }
        WalkStmt.Reset();
        // The statement stays on its row between calls, so it has to be reset along with the pin;
        // otherwise it would keep the old snapshot open.
        WalkStmt.HoldWithPin();
        WalkSnapshot = snapshot;
        WalkPos = -1;
    }
    // The list and the statement give the rows in one order; a row the list holds and the
    // statement does not (or the other way round) ends the walk.
    const qsizetype limit = pos - WalkPos + 2;
    try {
        for (qsizetype steps = 1;; ++steps) {
            if (steps > limit || !WalkStmt.Step()) {
                DropWalk();
                // Remembers the mismatch, so later loads in this snapshot go to runs at once
                // instead of searching again.
                WalkRefused = snapshot;
                return false;
            }
            if (WalkStmt.Int(0) == row)
                break;
        }
    } catch (...) {
        DropWalk();
        throw;
    }
    WalkPos = pos;
    for (size_t k = 0; k < Projection.size(); ++k) {
        // Column 0 is the rowid, so the projected fields start at 1.
        const int c = int(k) + 1;
        // Text is handed over as a string, without wrapping it in a QVariant first.
        if (sqlite3_column_type(WalkStmt.Handle(), c) == SQLITE_TEXT)
            SetLoadedText(Projection[k], WalkStmt.Text(c));
        else
            SetLoaded(Projection[k], WalkStmt.Value(c));
    }
    return true;
}

// Forgets the rows held and also the last load position, so the next load does not count as part
// of a walk and read-ahead starts small again.
void TTable::DropRun() {
    Run.Snapshot = 0;
    Run.Ids.clear();
    Run.State.clear();
    Run.Cells.clear();
    Run.Bytes.clear();
    Run.Next = 0;
    Run.Located = false;
    RunLength = 0;
    LastLoadPos = -1;
    LastLoadSnapshot = 0;
    DropWalk();
}

// Keeps the row a locate stands on as a run of one, so the load that usually follows needs no
// query. It must be called before the statement is reset, while its columns can still be read.
void TTable::KeepLocated(TStatement& stmt, qint64 row) {
    const size_t width = Projection.size();
    Run.Snapshot = 0;
    if (width == 0)
        return;
    Run.Ids.assign(1, row);
    Run.State.assign(1, 1);
    Run.Cells.resize(width);
    Run.Bytes.clear();
    for (size_t k = 0; k < width; ++k)
        KeepCell(stmt.Handle(), int(k) + 1, Run.Cells[k], Run.Bytes);
    // Set after the cells are copied: a snapshot of 0 marks the run as unusable, so a failure
    // halfway leaves nothing that looks valid.
    Run.Snapshot = TStatement::PinnedSnapshot(Conn().Handle());
    Run.Projection = ProjectionVersion;
    Run.Next = 0;
    Run.Located = true;
}

// Returns 1 when the row was loaded, 0 when the run looked for it and it does not exist in this
// snapshot, and -1 when the run cannot answer and the row must be read another way.
int TTable::LoadFromRun(qint64 row) {
    if (Run.Snapshot == 0 || Run.Projection != ProjectionVersion ||
        Run.Snapshot != TStatement::PinnedSnapshot(Conn().Handle()))
        return -1;
    // A forward walk asks for the rows in turn, so the next place is tried first; only a jump
    // costs the search from the start.
    size_t i = Run.Next;
    if (i >= Run.Ids.size() || Run.Ids[i] != row) {
        i = 0;
        while (i < Run.Ids.size() && Run.Ids[i] != row)
            ++i;
        if (i == Run.Ids.size())
            return -1;
    }
    if (Run.State[i] == 2)
        return -1;
    Run.Next = i + 1;
    if (Run.State[i] == 0)
        return 0;
    // Each row is handed out once; asking for it again reads it afresh.
    Run.State[i] = 2;
    const size_t width = Projection.size();
    // Cells lie row by row: with 5 columns, the row at place 3 has cells 15 to 19.
    const TRun::TCell* cells = Run.Cells.data() + i * width;
    for (size_t k = 0; k < width; ++k)
        SetLoaded(Projection[k], CellValue(cells[k], Run.Bytes));
    return 1;
}

// Reads the rows at and after pos in one query. Returns false, with no run held, when there is no
// pinned snapshot or fewer than two rows to read, where a single fetch does as well.
bool TTable::ReadRun(qsizetype pos) {
    const quint64 snapshot = TStatement::PinnedSnapshot(Conn().Handle());
    if (snapshot == 0)
        return false;
    // Marks the old run invalid before its ids are overwritten; it becomes valid again at the end.
    Run.Snapshot = 0;
    RowsFrom(pos, RunLength, Run.Ids);
    if (Run.Ids.size() < 2)
        return false;
    if (!RunStmt.Prepared()) {
        QByteArray sql = "SELECT rowid";
        for (int col : Projection)
            sql += ", " + TSqliteError::Quote(Def.Fields[col].Name);
        sql += " FROM " + QuotedName + " WHERE rowid IN (";
        // Has MaxRun parameters whatever the length of the run, so one prepared statement serves
        // them all.
        for (size_t k = 0; k < MaxRun; ++k)
            sql += (k ? ",?" : "?") + QByteArray::number(qsizetype(k) + 1);
        sql += ")";
        RunStmt = TStatement(Conn().Handle(), sql);
        RunStmt.SetWalk(true);
    }
    const size_t n = Run.Ids.size();
    const size_t width = Projection.size();
    // SQLite need not return the rows in list order, so each id is paired with its place and
    // sorted for lookup. Ids 30, 10, 20 become (10,1), (20,2), (30,0), and a returned row 20 goes
    // to place 2.
    RunOrder.clear();
    for (size_t i = 0; i < n; ++i)
        RunOrder.emplace_back(Run.Ids[i], i);
    std::sort(RunOrder.begin(), RunOrder.end());
    // Rows start as 0, not found; those the query returns become 1, and LoadFromRun turns them to
    // 2 once handed out.
    Run.State.assign(n, 0);
    Run.Cells.resize(n * width);
    Run.Bytes.clear();
    RunStmt.Reset();
    // Parameters beyond this run must be NULL, which matches no rowid. Otherwise a run of 16 after
    // one of 256 would also read 240 leftover rows.
    RunStmt.ClearBindings();
    for (size_t i = 0; i < n; ++i)
        RunStmt.BindInt(int(i) + 1, Run.Ids[i]);
    try {
        while (RunStmt.Step()) {
            const qint64 id = RunStmt.Int(0);
            // Searching with place 0 finds the first pair for the id; the loop then fills each
            // place that holds it.
            for (auto it = std::lower_bound(RunOrder.begin(), RunOrder.end(), std::make_pair(id, size_t(0)));
                 it != RunOrder.end() && it->first == id; ++it) {
                TRun::TCell* cells = Run.Cells.data() + it->second * width;
                for (size_t k = 0; k < width; ++k)
                    KeepCell(RunStmt.Handle(), int(k) + 1, cells[k], Run.Bytes);
                Run.State[it->second] = 1;
            }
        }
    } catch (...) {
        RunStmt.Reset();
        DropRun();
        throw;
    }
    RunStmt.Reset();
    Run.Snapshot = snapshot;
    Run.Projection = ProjectionVersion;
    Run.Next = 0;
    Run.Located = false;
    return true;
}

// Makes sure the column is among those read, pins a snapshot, then tries the held rows, the walk,
// a run and the single fetch in that order. Returns false when the row does not exist in the
// snapshot.
bool TTable::InternalLoad(qint64 row, int col) {
    if (ProjectionSlot[size_t(col)] < 0) {
        // A wide table gains one column per first request. Asking for column 7 and then 2 makes
        // Projection {7, 2}, and each addition rebuilds the statements, so the set settles once
        // the columns in use are known.
        if (Def.Fields.size() <= WholeRowLimit) {
            Projection.clear();
            for (int i = 0; i < Def.Fields.size(); ++i) {
                ProjectionSlot[size_t(i)] = i;
                Projection.push_back(i);
            }
        } else {
            ProjectionSlot[size_t(col)] = int(Projection.size());
            Projection.push_back(col);
        }
        PrepareFetch();
    }
    // Row after row of a walk read in one snapshot instead of one transaction per row.
    TStatement::PinRead(Conn().Handle());
    // Two loads close together in one snapshot make a forward walk: read the rows ahead.
    const qsizetype pos = CurrentRowPos();
    const quint64 snapshot = TStatement::PinnedSnapshot(Conn().Handle());
    // Going from position 10 to 13 counts as walking; from 10 to 19, backwards or into another
    // snapshot does not.
    const bool walking = pos >= 0 && snapshot != 0 && snapshot == LastLoadSnapshot && pos > LastLoadPos &&
                         pos - LastLoadPos <= WalkStride;
    // Noted before the held rows are tried, so loads served from memory also keep the walk going.
    LastLoadPos = pos;
    LastLoadSnapshot = snapshot;
    const int held = LoadFromRun(row);
    if (held >= 0)
        return held == 1;
    // Read in the snapshot the locate found it in: keeping it would have saved this fetch.
    if (row == LocatedRow && snapshot != 0 && snapshot == LocatedSnapshot)
        LocateKeeps = true;
    if (walking && ReadWalk(row, pos, snapshot))
        return true;
    if (walking) {
        // Runs grow as 16, 32, 64, 128 and 256 rows, and a load outside a walk sets the length
        // back to 0.
        RunLength = RunLength == 0 ? MinRun : std::min(RunLength * 2, MaxRun);
        if (ReadRun(pos)) {
            const int loaded = LoadFromRun(row);
            // A run without an answer for this row falls through to the single fetch.
            if (loaded >= 0)
                return loaded == 1;
        }
    } else {
        RunLength = 0;
    }
    Fetch.BindInt(1, row);
    bool found = false;
    try {
        found = Fetch.Step();
        if (found)
            for (size_t k = 0; k < Projection.size(); ++k)
                SetLoaded(Projection[k], Fetch.Value(int(k)));
    } catch (...) {
        Fetch.Reset();
        throw;
    }
    // Ends the read at once, which also leaves the statement ready for the next bind at the top of
    // this path.
    Fetch.Reset();
    return found;
}

// Adds the columns not yet read in one go, so the statements are rebuilt once and not column by
// column.
void TTable::LoadAllFields() {
    RequireActive();
    bool changed = false;
    for (int i = 0; i < Def.Fields.size(); ++i)
        if (ProjectionSlot[size_t(i)] < 0) {
            ProjectionSlot[size_t(i)] = int(Projection.size());
            Projection.push_back(i);
            changed = true;
        }
    if (changed)
        PrepareFetch();
    if (HasCurrentRow()) {
        // The current row was cached with the smaller column set, so it is dropped and read again.
        // Column 0 has a slot by now, so this load does not change the projection.
        InvalidateRowCache();
        InternalLoad(CurrentRowId(), 0);
    }
}

// Finds the first row in list order that matches the keys and the filter, and puts its rowid in
// row. Statements are cached by columns, options, which keys are NULL and whether the row's fields
// come along, as each of these changes the SQL.
bool TTable::InternalLocate(const std::vector<int>& cols, const QVariantList& stored, int options, qint64& row) {
    quint64 nullMask = 0;
    for (size_t k = 0; k < cols.size(); ++k) {
        const QVariant& v = stored[qsizetype(k)];
        // Empty text counts as NULL. Searching for "Smith" and "" sets the mask to binary 10: the
        // first key gets a parameter, the second an IS NULL test without one.
        if (!v.isValid() || v.isNull() || (v.metaType().id() == QMetaType::QString && v.toString().isEmpty()))
            nullMask |= (1ull << (k % 64));
    }
    // A caller that searched and did not read the row found (a check that a key exists)
    // gets the bare search from then on, until it reads a found row again.
    if (Run.Located && Run.Snapshot != 0 && Run.State.size() == 1 && Run.State[0] == 1)
        LocateKeeps = false;
    const bool keeps = LocateKeeps && !Projection.empty();
    TStatement* stmt = nullptr;
    for (auto& l : Locates)
        if (l.Cols == cols && l.Options == options && l.NullMask == nullMask && l.Keeps == keeps) {
            stmt = l.Stmt.get();
            break;
        }
    if (!stmt) {
        QByteArray where;
        // Key parameters are numbered after those of the filter: with two filter values the first
        // key is ?3.
        int param = int(Compiled.Params.size());
        for (size_t k = 0; k < cols.size(); ++k) {
            const TFieldDef& f = Def.Fields[cols[k]];
            const QByteArray c = TSqliteError::Quote(f.Name);
            where += " AND ";
            if (nullMask & (1ull << (k % 64))) {
                where += TextLike(f.Type) ? "(" + c + " IS NULL OR " + c + " = '')" : c + " IS NULL";
                continue;
            }
            // Only Alpha and Memo keys honour the case and partial options. Money is compared as
            // integers further down, because the stored text would otherwise be compared character
            // by character.
            const bool text = TStoredForm::IsTextType(f.Type);
            const QByteArray coll = (text && (options & loCaseInsensitive)) ? " COLLATE NOCASE" : "";
            // The number lets a partial key use one bound value twice: "Smi" becomes both the
            // length 3 and the text that the first three characters must equal.
            const QByteArray p = '?' + QByteArray::number(++param);
            if (text && (options & loPartialKey))
                where += "substr(" + c + ", 1, length(" + p + ")) = " + p + coll;
            else if (f.Type == TFieldType::Money)
                where += "CAST(" + c + " AS INTEGER) = CAST(" + p + " AS INTEGER)";
            else
                where += c + " = " + p + coll;
        }
        // The columns read so far come along with the row found, as it is usually read next.
        QByteArray sql = "SELECT rowid";
        if (keeps)
            for (int col : Projection)
                sql += ", " + TSqliteError::Quote(Def.Fields[col].Name);
        sql += " FROM " + QuotedName + " WHERE 1";
        if (!Compiled.Empty())
            sql += " AND " + Compiled.Sql;
        sql += where + OrderSql + " LIMIT 1";
        TLocateStmt entry;
        entry.Cols = cols;
        entry.Options = options;
        entry.NullMask = nullMask;
        entry.Keeps = keeps;
        entry.Stmt = std::make_unique<TStatement>(Conn().Handle(), sql);
        entry.Stmt->SetWalk(true);
        // Holds at most eight statements and gives up the one prepared first.
        if (Locates.size() >= 8)
            Locates.erase(Locates.begin());
        Locates.push_back(std::move(entry));
        stmt = Locates.back().Stmt.get();
    }
    stmt->Reset();
    int param = 0;
    // Binds in the order the parameters were numbered: filter values first, then the keys that are
    // not NULL. The two loops over cols must skip the same ones.
    for (const QVariant& p : Compiled.Params)
        stmt->Bind(++param, p);
    for (size_t k = 0; k < cols.size(); ++k)
        if (!(nullMask & (1ull << (k % 64))))
            stmt->Bind(++param, stored[qsizetype(k)]);
    // The search sees the latest commits, and the row it finds is then read in that same
    // snapshot instead of a second one.
    TStatement::ReleaseRead();
    TStatement::PinRead(Conn().Handle());
    bool found = false;
    try {
        found = stmt->Step();
        if (found) {
            row = stmt->Int(0);
            // Lets InternalLoad notice that a row just located is then read in the same snapshot,
            // which turns keeping on for later searches.
            LocatedRow = row;
            LocatedSnapshot = TStatement::PinnedSnapshot(Conn().Handle());
            if (keeps)
                KeepLocated(*stmt, row);
        }
    } catch (...) {
        stmt->Reset();
        throw;
    }
    stmt->Reset();
    return found;
}

// Asks whether the row still exists and passes the filter as of the latest commit. Parameter 1 is
// the rowid, so the filter values start at 2.
bool TTable::InternalRowVisible(qint64 row) {
    if (!Visible.Prepared()) {
        QByteArray sql = "SELECT 1 FROM " + QuotedName + " WHERE rowid = ?1";
        if (!Compiled.Empty())
            sql += " AND " + Compiled.Sql;
        Visible = TStatement(Conn().Handle(), sql);
    }
    Visible.Reset();
    Visible.BindInt(1, row);
    for (int i = 0; i < Compiled.Params.size(); ++i)
        Visible.Bind(i + 2, Compiled.Params[i]);
    const bool found = Visible.Step();
    Visible.Reset();
    return found;
}

// Checks in the database, not in the loaded fields, that the current row still passes the filter
// and holds this value. Anything but an open table in browse state with a current row gives false.
bool TTable::StandsOn(const QString& fieldName, const QVariant& value) {
    if (!Active() || State() != TDataSetState::Browse || !HasCurrentRow())
        return false;
    const TField& f = FieldByName(fieldName);
    if (!Holds.Prepared() || HoldsCol != f.Index()) {
        QByteArray sql = "SELECT 1 FROM " + QuotedName + " WHERE rowid = ?1";
        if (!Compiled.Empty())
            sql += " AND " + Compiled.Sql;
        // The value takes the last number: with two filter parameters the row is ?1, the filter ?2
        // and ?3, the value ?4.
        sql += " AND " + TSqliteError::Quote(f.FieldName()) + " = ?" + QByteArray::number(Compiled.Params.size() + 2);
        Holds = TStatement(Conn().Handle(), sql);
        HoldsCol = f.Index();
    }
    // The value in its stored form, as Locate searches for it.
    TFieldDef loose = f.Definition();
    // Without a width the value is not cut: in a field of width 3, "ABCDEF" must not be shortened
    // to "ABC" and then match.
    loose.Size = 0;
    QVariant v = value;
    // Turned to text beforehand, so ToStored sees a string and does not apply its own forms for
    // dates and Booleans.
    if (TStoredForm::IsTextType(loose.Type) && v.isValid() && !v.isNull())
        v = v.toString();
    Holds.Reset();
    Holds.BindInt(1, CurrentRowId());
    int param = 1;
    for (const QVariant& p : Compiled.Params)
        Holds.Bind(++param, p);
    // An empty value becomes NULL here, and an SQL comparison with NULL is not true, so the answer
    // is then false.
    Holds.Bind(++param, TStoredForm::ToStored(loose, v));
    const bool found = Holds.Step();
    Holds.Reset();
    return found;
}

TStatement& TTable::WriteStatement(bool insert, const std::vector<int>& cols) {
    // Keyed by the columns in binding order: the same set in another order is another statement.
    auto& list = insert ? InsertStmts : UpdateStmts;
    // Searches from the newest entry, as the same column list is often written several times in a
    // row.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (it->first == cols)
            return *it->second;
    QByteArray sql;
    if (insert) {
        // SQL has no insert with an empty column list, so a row without values needs this form. An
        // update has no such form and needs at least one column.
        if (cols.empty()) {
            sql = "INSERT INTO " + QuotedName + " DEFAULT VALUES";
        } else {
            QByteArray names, values;
            for (size_t k = 0; k < cols.size(); ++k) {
                if (k) {
                    names += ", ";
                    values += ", ";
                }
                names += TSqliteError::Quote(Def.Fields[cols[k]].Name);
                values += '?' + QByteArray::number(qsizetype(k) + 1);
            }
            sql = "INSERT INTO " + QuotedName + " (" + names + ") VALUES (" + values + ")";
        }
    } else {
        sql = "UPDATE " + QuotedName + " SET ";
        for (size_t k = 0; k < cols.size(); ++k) {
            if (k)
                sql += ", ";
            sql += TSqliteError::Quote(Def.Fields[cols[k]].Name) + " = ?" + QByteArray::number(qsizetype(k) + 1);
        }
        // The rowid follows the column values: with three columns it is ?4, which InternalUpdate
        // binds to match.
        sql += " WHERE rowid = ?" + QByteArray::number(qsizetype(cols.size()) + 1);
    }
    // The oldest entry is finalized when the list is full, so a reference returned earlier must
    // not be kept across calls.
    if (list.size() >= 16)
        list.erase(list.begin());
    list.emplace_back(cols, std::make_unique<TStatement>(Conn().Handle(), sql));
    return *list.back().second;
}

// Expects stored to run parallel to cols, already in stored form, and returns the new row's rowid.
qint64 TTable::InternalInsert(const std::vector<int>& cols, const QVariantList& stored) {
    TStatement& s = WriteStatement(true, cols);
    s.Reset();
    for (size_t k = 0; k < cols.size(); ++k)
        s.Bind(int(k) + 1, stored[qsizetype(k)]);
    try {
        s.Exec();
    } catch (...) {
        s.Reset();
        throw;
    }
    // SQLite keeps this value per connection, so it must be read before anything else inserts
    // through the same one.
    return sqlite3_last_insert_rowid(Conn().Handle());
}

void TTable::InternalUpdate(qint64 row, const std::vector<int>& cols, const QVariantList& stored) {
    TStatement& s = WriteStatement(false, cols);
    s.Reset();
    for (size_t k = 0; k < cols.size(); ++k)
        s.Bind(int(k) + 1, stored[qsizetype(k)]);
    s.BindInt(int(cols.size()) + 1, row);
    try {
        s.Exec();
    } catch (...) {
        s.Reset();
        throw;
    }
    // SQLite counts the rows matched, even when the new values equal the old ones, so zero means
    // that the rowid is gone.
    if (sqlite3_changes(Conn().Handle()) == 0)
        Fail(QStringLiteral("%1: Record not found (it was deleted by another user); the change was not saved")
                 .arg(Name),
             int(K::NotFound));
}

// A row that is already gone is no error here: the delete then simply affects nothing.
void TTable::InternalDelete(qint64 row) {
    if (!DeleteStmt.Prepared())
        DeleteStmt = TStatement(Conn().Handle(), "DELETE FROM " + QuotedName + " WHERE rowid = ?1");
    DeleteStmt.Reset();
    DeleteStmt.BindInt(1, row);
    try {
        DeleteStmt.Exec();
    } catch (...) {
        DeleteStmt.Reset();
        throw;
    }
}
