#include "database/engine/Table.h"

#include <sqlite3.h>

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

bool TextLike(TFieldType t) {
    return TStoredForm::IsTextType(t) || t == TFieldType::Date || t == TFieldType::Time ||
           t == TFieldType::DateTime || t == TFieldType::Money;
}
} // namespace

TTable::TTable() = default;

TTable::~TTable() {
    try {
        CloseInternal(false);
    } catch (...) {
    }
}

void TTable::SetTableName(const QString& name) {
    if (Active())
        Fail(QStringLiteral("%1: Cannot change the table name of an open table").arg(Name), int(K::State));
    QString n = name.trimmed();
    if (n.endsWith(QLatin1String(".db"), Qt::CaseInsensitive))
        n.chop(3);
    Name = n;
}

void TTable::SetIndexName(const QString& indexName) {
    IdxName = indexName;
    IdxFields.clear();
    if (Active()) {
        CheckBrowseMode();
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
    if (Active())
        CheckBrowseMode();
    db->EmptyTable(Name);
    if (Active())
        Refresh();
}

TConnection& TTable::Conn() { return *Connection; }

void TTable::InternalOpen() {
    if (Name.isEmpty())
        Fail(QStringLiteral("No table name given"), int(K::NotFound));
    Connection = &Db->Connection();
    if (TLayoutStore::IsInternalTable(Name))
        Fail(QStringLiteral("Table '%1' does not exist in %2").arg(Name, Db->Folder()), int(K::NotFound));
    auto def = TLayoutStore::ReadOrDerive(*Connection, Name);
    if (!def)
        Fail(QStringLiteral("Table '%1' does not exist in %2").arg(Name, Db->Folder()), int(K::NotFound));
    SetDefinition(*def);
    QuotedName = "main." + TSqliteError::Quote(def->Name);
    Projection.clear();
    ProjectionSlot.assign(size_t(def->Fields.size()), -1);
    Fetch = TStatement();
    RowsStmt = TStatement();
    Visible = TStatement();
    InsertStmts.clear();
    UpdateStmts.clear();
    Locates.clear();
    DeleteStmt = TStatement();
    FilterCols.assign(size_t(def->Fields.size()), 0);
    BuildOrder();
}

void TTable::InternalClose() {
    Fetch = TStatement();
    RowsStmt = TStatement();
    Visible = TStatement();
    InsertStmts.clear();
    UpdateStmts.clear();
    Locates.clear();
    DeleteStmt = TStatement();
    Connection = nullptr;
}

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
    OrderSql += "rowid";
    RowsStmt = TStatement();
    Locates.clear();
}

void TTable::FilterChanged() {
    Compiled = CompiledFilter();
    FilterCols.assign(size_t(Def.Fields.size()), 0);
    for (int i = 0; i < Def.Fields.size(); ++i)
        if (!Compiled.Empty() && Compiled.Sql.contains(TSqliteError::Quote(Def.Fields[i].Name)))
            FilterCols[size_t(i)] = 1;
    RowsStmt = TStatement();
    Visible = TStatement();
    Locates.clear();
}

bool TTable::InternalRowsDependOn(int col) const { return OrderCols[size_t(col)] || FilterCols[size_t(col)]; }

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
        RowsStmt.Reset();
        throw;
    }
    RowsStmt.Reset();
}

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
}

bool TTable::InternalLoad(qint64 row, int col) {
    if (ProjectionSlot[size_t(col)] < 0) {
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
    Fetch.Reset();
    return found;
}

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
        InvalidateRowCache();
        InternalLoad(CurrentRowId(), 0);
    }
}

bool TTable::InternalLocate(const std::vector<int>& cols, const QVariantList& stored, int options, qint64& row) {
    quint64 nullMask = 0;
    for (size_t k = 0; k < cols.size(); ++k) {
        const QVariant& v = stored[qsizetype(k)];
        if (!v.isValid() || v.isNull() || (v.metaType().id() == QMetaType::QString && v.toString().isEmpty()))
            nullMask |= (1ull << (k % 64));
    }
    TStatement* stmt = nullptr;
    for (auto& l : Locates)
        if (l.Cols == cols && l.Options == options && l.NullMask == nullMask) {
            stmt = l.Stmt.get();
            break;
        }
    if (!stmt) {
        QByteArray where;
        int param = int(Compiled.Params.size());
        for (size_t k = 0; k < cols.size(); ++k) {
            const TFieldDef& f = Def.Fields[cols[k]];
            const QByteArray c = TSqliteError::Quote(f.Name);
            where += " AND ";
            if (nullMask & (1ull << (k % 64))) {
                where += TextLike(f.Type) ? "(" + c + " IS NULL OR " + c + " = '')" : c + " IS NULL";
                continue;
            }
            const bool text = TStoredForm::IsTextType(f.Type);
            const QByteArray coll = (text && (options & loCaseInsensitive)) ? " COLLATE NOCASE" : "";
            const QByteArray p = '?' + QByteArray::number(++param);
            if (text && (options & loPartialKey))
                where += "substr(" + c + ", 1, length(" + p + ")) = " + p + coll;
            else if (f.Type == TFieldType::Money)
                where += "CAST(" + c + " AS INTEGER) = CAST(" + p + " AS INTEGER)";
            else
                where += c + " = " + p + coll;
        }
        QByteArray sql = "SELECT rowid FROM " + QuotedName + " WHERE 1";
        if (!Compiled.Empty())
            sql += " AND " + Compiled.Sql;
        sql += where + OrderSql + " LIMIT 1";
        TLocateStmt entry;
        entry.Cols = cols;
        entry.Options = options;
        entry.NullMask = nullMask;
        entry.Stmt = std::make_unique<TStatement>(Conn().Handle(), sql);
        if (Locates.size() >= 8)
            Locates.erase(Locates.begin());
        Locates.push_back(std::move(entry));
        stmt = Locates.back().Stmt.get();
    }
    stmt->Reset();
    int param = 0;
    for (const QVariant& p : Compiled.Params)
        stmt->Bind(++param, p);
    for (size_t k = 0; k < cols.size(); ++k)
        if (!(nullMask & (1ull << (k % 64))))
            stmt->Bind(++param, stored[qsizetype(k)]);
    bool found = false;
    try {
        found = stmt->Step();
        if (found)
            row = stmt->Int(0);
    } catch (...) {
        stmt->Reset();
        throw;
    }
    stmt->Reset();
    return found;
}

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

TStatement& TTable::WriteStatement(bool insert, const std::vector<int>& cols) {
    std::vector<char> mask(size_t(Def.Fields.size()), 0);
    for (int c : cols)
        mask[size_t(c)] = 1;
    auto& list = insert ? InsertStmts : UpdateStmts;
    for (auto& [m, stmt] : list)
        if (m == mask)
            return *stmt;
    QByteArray sql;
    if (insert) {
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
        sql += " WHERE rowid = ?" + QByteArray::number(qsizetype(cols.size()) + 1);
    }
    if (list.size() >= 16)
        list.erase(list.begin());
    list.emplace_back(std::move(mask), std::make_unique<TStatement>(Conn().Handle(), sql));
    return *list.back().second;
}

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
    if (sqlite3_changes(Conn().Handle()) == 0)
        Fail(QStringLiteral("%1: Record not found (it was deleted by another user); the change was not saved")
                 .arg(Name),
             int(K::NotFound));
}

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
