/*
 * Runs a SELECT as a read-only data set, or another statement through ExecSQL. On open,
 * InternalOpen derives the fields from the prepared statement without running it; FilterChanged
 * then calls RunSelect, which reads the rows into a compact store without NULLs and settles the
 * types still open. From then on rows are plain indexes into that store, and loading and locating
 * go through Cell. ReadForward shares InternalOpen and SelectSql but skips the store, handing each
 * row over through a TQueryRow that reads straight from the running statement.
 */
#include "database/engine/Query.h"

#include <sqlite3.h>

#include <algorithm>

#include "database/engine/ColumnCodec.h"
#include "database/engine/Connection.h"
#include "database/engine/Database.h"
#include "database/engine/DatabaseError.h"
#include "database/engine/LayoutStore.h"
#include "database/engine/Statement.h"
#include "database/engine/StoredForm.h"

namespace {
using K = EDatabaseError::TKind;

// Binds :name parameters by name and the filter's nameless ones in order.
void BindAll(TStatement& s, const QVariantMap& named, const QVariantList& positional) {
    // SQLite numbers parameters from 1, and a name used twice in the text has one number, so it is
    // bound once. A nameless parameter beyond the end of positional is bound to NULL, while a
    // named one without a value raises NotFound.
    const int n = s.ParameterCount();
    int next = 0;
    for (int i = 1; i <= n; ++i) {
        const char* raw = sqlite3_bind_parameter_name(s.Handle(), i);
        if (!raw) {
            s.Bind(i, next < positional.size() ? positional[next] : QVariant());
            ++next;
            continue;
        }
        // The name SQLite reports includes its prefix character, so ":id" becomes "id" before the
        // comparison.
        const QString name = QString::fromUtf8(raw + 1);
        bool found = false;
        for (auto it = named.constBegin(); it != named.constEnd(); ++it)
            if (it.key().compare(name, Qt::CaseInsensitive) == 0) {
                s.Bind(i, it.value());
                found = true;
                break;
            }
        if (!found)
            throw EDatabaseError(QStringLiteral("No value given for parameter '%1'").arg(name), K::NotFound);
    }
}
} // namespace

TQuery::TQuery() = default;

// The close has to happen here: once the base destructor runs, the overrides of this class can no
// longer be reached. Exceptions are swallowed because one leaving a destructor would end the
// program.
TQuery::~TQuery() {
    try {
        CloseInternal(false);
    } catch (...) {
    }
}

// An open query is closed first, since its fields and rows belong to the old text.
void TQuery::SetSQL(const QString& sql) {
    if (Active())
        Close();
    Text = sql;
}

// The map itself tells case apart, so the search keeps one entry per name: setting "Id" and then
// ":ID" leaves the single key "Id" with the second value.
void TQuery::SetParam(const QString& name, const QVariant& value) {
    QString key = name.startsWith(u':') ? name.mid(1) : name;
    for (auto it = ParamValues.begin(); it != ParamValues.end(); ++it)
        if (it.key().compare(key, Qt::CaseInsensitive) == 0) {
            it.value() = value;
            return;
        }
    ParamValues.insert(key, value);
}

void TQuery::SetParams(const QVariantMap& params) {
    for (auto it = params.constBegin(); it != params.constEnd(); ++it)
        SetParam(it.key(), it.value());
}

// Takes the name without a colon. An unknown name gives an invalid QVariant, just as a parameter
// set to an invalid value does.
QVariant TQuery::Param(const QString& name) const {
    for (auto it = ParamValues.constBegin(); it != ParamValues.constEnd(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value();
    return QVariant();
}

// Works without opening the data set, so the database is found here: the assigned one, else the
// one DatabaseName resolves to. Nameless parameters have no values in this path and are bound to
// NULL.
qint64 TQuery::ExecSQL() {
    if (Active())
        Close();
    TDatabase& db = Database() ? *Database() : TDatabase::Resolve(DatabaseName());
    TConnection& c = db.Connection();
    TStatement s(c.Handle(), Text);
    BindAll(s, ParamValues, {});
    s.Exec();
    // Counts the rows the statement changed directly; changes made by triggers or foreign key
    // actions are not included.
    Affected = sqlite3_changes64(c.Handle());
    return Affected;
}

void TQuery::InternalOpen() {
    TConnection& c = Db->Connection();
    // Prepared but never stepped: column names, origins and declared types are known after
    // preparing. A statement without result columns is refused here before it can have any effect.
    TStatement probe(c.Handle(), Text);
    if (probe.ColumnCount() == 0)
        Fail(QStringLiteral("The query returns no rows; use ExecSQL"), int(K::State));
    // Fields: a column taken straight from a table keeps that table's field definition.
    TTableDef def;
    def.Name = QStringLiteral("Query");
    // Each table's layout, read once, with the position after the last column found in it:
    // "SELECT *" names a table's columns in order, so that is where the next one usually is.
    struct TSource {
        std::optional<TTableDef> Layout;
        int Next = 0;
    };
    // Keyed by the lower-case table name. A table without a stored layout is kept too, as an empty
    // Layout, so it is not looked up again for each of its columns.
    QHash<QString, TSource> layouts;
    QString lastTable;
    TSource* source = nullptr;
    for (int i = 0; i < probe.ColumnCount(); ++i) {
        TFieldDef f;
        f.Name = probe.ColumnName(i);
        // Both names are null for an expression such as COUNT(*), which therefore goes to the
        // untyped branch below.
        const char* table = sqlite3_column_table_name(probe.Handle(), i);
        const char* origin = sqlite3_column_origin_name(probe.Handle(), i);
        bool typed = false;
        if (table && origin) {
            const QString t = QString::fromUtf8(table);
            if (!source || t != lastTable) {
                const QString key = t.toLower();
                auto it = layouts.find(key);
                if (it == layouts.end())
                    it = layouts.insert(key, TSource{TLayoutStore::Read(c, t), 0});
                // Inserting into a QHash may move its values, so the pointer is taken again after
                // each insert and the old one is not used past that point.
                source = &it.value();
                lastTable = t;
            }
            if (const std::optional<TTableDef>& layout = source->Layout) {
                const QString column = QString::fromUtf8(origin);
                int at = source->Next;
                // The guess fails when columns are skipped or reordered. For fields A, B, C and
                // "SELECT A, C", Next is 1 after A, B does not match, and FieldIndex finds C at 2.
                if (at >= layout->Fields.size() || layout->Fields[at].Name.compare(column, Qt::CaseInsensitive) != 0)
                    at = layout->FieldIndex(column);
                if (at >= 0) {
                    // The whole layout field is taken over except its name, which stays the result
                    // column's, so an alias is kept.
                    const QString name = f.Name;
                    f = layout->Fields[at];
                    f.Name = name;
                    typed = true;
                    source->Next = at + 1;
                }
            }
        }
        // The order of the tests matters, as the first match wins: "BIGINT" becomes Integer,
        // "DOUBLE" Float and "VARCHAR(20)" Alpha. This is a first guess, which RunSelect replaces
        // by the type of the first value that is not NULL.
        if (!typed) {
            const QString decl = probe.ColumnDeclType(i).toUpper();
            if (decl.contains(u"INT"))
                f.Type = TFieldType::Integer;
            else if (decl.contains(u"REAL") || decl.contains(u"FLOA") || decl.contains(u"DOUB"))
                f.Type = TFieldType::Float;
            else if (decl.isEmpty())
                f.Type = TFieldType::Float;  // settled from the first value below
            else
                f.Type = TFieldType::Alpha;
            f.Size = 0;
            f.HostSection = -1;  // marks "type still open" until the rows are read
        }
        def.Fields.append(f);
    }
    // RunSelect reads this many columns per row. Wrapping the text for a filter keeps their number
    // and order.
    Columns = int(def.Fields.size());
    SetDefinition(def);
    Loaded = false;
}

void TQuery::FilterChanged() {
    // Runs at every open and every filter change: the rows are read here.
    RunSelect();
    // Tells InternalBuildRows that the rows are fresh, so the SELECT does not run twice.
    Loaded = true;
}

// Hands the compiled filter back as well, because its parameters must be bound to the same text.
// The filter's nameless parameters come after the inner query.
QString TQuery::SelectSql(TCompiledFilter& filter) const {
    filter = CompiledFilter();
    QString sql = Text;
    if (!filter.Empty()) {
        // A semicolon would end the statement inside the parentheses. The loop also takes several:
        // "SELECT A FROM T; ;" ends as "SELECT A FROM T".
        while (sql.trimmed().endsWith(u';'))
            sql = sql.trimmed().chopped(1);
        // Both parts go in with one arg call, so a "%2" within the query text is not taken for a
        // place marker.
        sql = QStringLiteral("SELECT * FROM (%1) WHERE %2").arg(sql, QString::fromUtf8(filter.Sql));
    }
    return sql;
}

void TQuery::RunSelect() {
    TConnection& c = Db->Connection();
    TCompiledFilter filter;
    const QString sql = SelectSql(filter);
    TStatement s(c.Handle(), sql);
    BindAll(s, ParamValues, filter.Params);
    // Rows (5, NULL, 7), (NULL, NULL, NULL) and (NULL, 8, NULL) are stored as Cells 5, 7, 8,
    // CellColumn 0, 2, 1 and RowStart 0, 2, 2, 3. Row r owns the cells from RowStart[r] up to, but
    // not including, RowStart[r + 1], so a row of NULLs has an empty range.
    Cells.clear();
    CellColumn.clear();
    RowStart.assign(1, 0);
    RowTotal = 0;
    while (s.Step()) {
        // Rows of wide tables are mostly NULL: those cells are skipped before any value is made.
        for (int i = 0; i < Columns; ++i) {
            if (s.IsNull(i))
                continue;
            QVariant v = s.Value(i);
            if (!v.isValid())
                continue;
            Cells.push_back(std::move(v));
            CellColumn.push_back(i);
        }
        RowStart.push_back(Cells.size());
        ++RowTotal;
    }
    s.Reset();
    // Expression columns take the type of their first value.
    bool changed = false;
    TTableDef def = Definition();
    for (int i = 0; i < Columns; ++i) {
        TFieldDef& f = def.Fields[i];
        if (f.HostSection != -1)
            continue;
        // Clearing the mark fixes the type for as long as the query stays open; a later filter
        // change reads other rows but does not type the column again.
        f.HostSection = 0;
        changed = true;
        for (qint64 r = 0; r < RowTotal; ++r) {
            const QVariant* v = Cell(r, i);
            if (v == nullptr || v->isNull())
                continue;
            // TStatement::Value gives LongLong for integers and Double for floats; text and blobs
            // end as Alpha. COUNT(*) has no declared type, starts as Float and becomes Integer
            // here.
            const int id = v->metaType().id();
            f.Type = id == QMetaType::LongLong ? TFieldType::Integer
                     : id == QMetaType::Double ? TFieldType::Float
                                               : TFieldType::Alpha;
            break;
        }
        // Without rows there is no value to confirm Float, so Alpha is used. If there are rows but
        // the column is NULL in each, the type set by InternalOpen stands.
        if (f.Type == TFieldType::Float && RowTotal == 0)
            f.Type = TFieldType::Alpha;
    }
    if (changed)
        SetDefinition(def);
}

// Swapping with an empty vector gives the memory back, which clear() would keep. RowStart is empty
// afterwards, so Cell must not be called until RunSelect has run again; RowTotal at 0 keeps the
// range checks from letting a row through.
void TQuery::InternalClose() {
    std::vector<QVariant>().swap(Cells);
    std::vector<int>().swap(CellColumn);
    std::vector<size_t>().swap(RowStart);
    RowTotal = 0;
    Loaded = false;
}

void TQuery::InternalBuildRows(std::vector<qint64>& rows) {
    if (!Loaded)
        RunSelect();
    // The fresh rows are used up by this call, so another rebuild without FilterChanged in between
    // runs the SELECT again.
    Loaded = false;
    rows.reserve(size_t(RowTotal));
    for (qint64 r = 0; r < RowTotal; ++r)
        rows.push_back(r);
}

bool TQuery::InternalLoad(qint64 row, int col) {
    // Only the column asked for: a report over a wide table reads a few of its columns a row.
    if (row < 0 || row >= RowTotal)
        return false;
    if (const QVariant* cell = Cell(row, col))
        SetLoaded(col, *cell);
    else
        SetLoaded(col, QVariant());
    return true;
}

// Binary search among the row's cells, which works because RunSelect stores them in ascending
// column order. In the row (5, NULL, 7) a search for column 1 stops at column 2, which differs, so
// the result is nullptr. The row must be in range, and the pointer holds only until the rows are
// read again or closed.
const QVariant* TQuery::Cell(qint64 row, int column) const {
    const auto first = CellColumn.begin() + qsizetype(RowStart[size_t(row)]);
    const auto last = CellColumn.begin() + qsizetype(RowStart[size_t(row) + 1]);
    const auto it = std::lower_bound(first, last, column);
    return it != last && *it == column ? &Cells[size_t(it - CellColumn.begin())] : nullptr;
}

// The filter is already part of the SQL, so each row that was read is visible.
bool TQuery::InternalRowVisible(qint64 row) { return row >= 0 && row < RowTotal; }

// Scans from the first row and stops at the first match; row is left untouched when there is none.
// With no columns given, the first row matches.
bool TQuery::InternalLocate(const std::vector<int>& cols, const QVariantList& stored, int options, qint64& row) {
    const Qt::CaseSensitivity cs = (options & loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (qint64 r = 0; r < RowTotal; ++r) {
        bool match = true;
        for (size_t k = 0; match && k < cols.size(); ++k) {
            static const QVariant null;
            const QVariant* cell = Cell(r, cols[k]);
            const QVariant& have = cell ? *cell : null;
            const QVariant& want = stored[qsizetype(k)];
            const bool wantEmpty =
                !want.isValid() || want.isNull() || (want.metaType().id() == QMetaType::QString && want.toString().isEmpty());
            const bool haveEmpty =
                !have.isValid() || have.isNull() || (have.metaType().id() == QMetaType::QString && have.toString().isEmpty());
            // NULL and empty text count as equal to each other and to nothing else. Settling this
            // first also keeps an empty partial key from matching every text, as startsWith would.
            if (wantEmpty || haveEmpty) {
                match = wantEmpty && haveEmpty;
                continue;
            }
            // One text side is enough to compare as text, so "12" finds the integer 12. The case
            // and partial key options act only here: with both set, "mey" finds "MEYER".
            if (have.metaType().id() == QMetaType::QString || want.metaType().id() == QMetaType::QString) {
                const QString h = have.toString(), w = want.toString();
                match = (options & loPartialKey) ? h.startsWith(w, cs) : h.compare(w, cs) == 0;
            } else if (have.metaType().id() == QMetaType::Double || want.metaType().id() == QMetaType::Double) {
                match = have.toDouble() == want.toDouble();
            } else {
                match = have.toLongLong() == want.toLongLong();
            }
        }
        if (match) {
            row = r;
            return true;
        }
    }
    return false;
}

QVariantMap TQuery::BoundParams() const { return ParamValues; }

void TQuery::ReadForward(const QStringList& columns, const std::function<void(const TQueryRow&)>& onRow) {
    if (Active())
        Fail(QStringLiteral("%1: Cannot read forward while open").arg(DisplayName()), int(K::State));
    // Db is set only for the duration of this call when the query had none, and the closer below
    // clears it again.
    const bool resolved = Db == nullptr;
    if (resolved)
        Db = &TDatabase::Resolve(DatabaseName());
    // The fields and the codec as an open sets them, then no row kept: each is read, handed
    // over and left behind.
    struct TCloser {
        TQuery& Q;
        bool Resolved;
        ~TCloser() {
            try {
                Q.InternalClose();
            } catch (...) {
            }
            if (Resolved)
                Q.Db = nullptr;
        }
    } closer{*this, resolved};
    InternalOpen();
    TQueryRow row;
    row.Codec = Codec();
    row.Cols.reserve(size_t(columns.size()));
    for (const QString& name : columns) {
        const TField& field = FieldByName(name);
        TQueryRow::TCol col;
        col.Index = field.Index();
        col.Type = field.DataType();
        // RunSelect is not called here, so the mark set by InternalOpen is still in place and
        // tells which columns have no layout.
        col.OpenType = Def.Fields[col.Index].HostSection == -1;
        col.Coded = row.Codec != nullptr && IsCodecColumn(field.FieldName());
        row.Cols.push_back(col);
    }
    TCompiledFilter filter;
    const QString sql = SelectSql(filter);
    TStatement s(Db->Connection().Handle(), sql);
    BindAll(s, ParamValues, filter.Params);
    // Points to a local statement, which is why a row must not be kept beyond the onRow call.
    row.Statement = &s;
    while (s.Step())
        onRow(row);
    s.Reset();
}

// --- TQueryRow ------------------------------------------------------------------------------

bool TQueryRow::IsNull(int i) const {
    return sqlite3_column_type(Statement->Handle(), Cols[size_t(i)].Index) == SQLITE_NULL;
}

TFieldType TQueryRow::TypeOf(int i) const {
    const TCol& col = Cols[size_t(i)];
    if (!col.OpenType)
        return col.Type;
    // An expression column has no layout: its value says what it is, as the first value of an
    // opened query settles it.
    switch (sqlite3_column_type(Statement->Handle(), col.Index)) {
    case SQLITE_INTEGER: return TFieldType::Integer;
    case SQLITE_FLOAT: return TFieldType::Float;
    default: return TFieldType::Alpha;
    }
}

// Coded columns are decoded from their text; NULL is passed on without asking the codec.
QVariant TQueryRow::Stored(int i) const {
    const TCol& col = Cols[size_t(i)];
    QVariant v = Statement->Value(col.Index);
    if (col.Coded && v.isValid())
        v = Codec->Decode(v.toString());
    return v;
}

QString TQueryRow::AsString(int i) const {
    QString text;
    AppendText(i, text);
    return text;
}

bool TQueryRow::AppendText(int i, QString& out) const {
    const TCol& col = Cols[size_t(i)];
    sqlite3_stmt* stmt = Statement->Handle();
    // Asked before the value is fetched, because SQLite leaves the type undefined once a fetch has
    // converted the value.
    const int kind = sqlite3_column_type(stmt, col.Index);
    if (kind == SQLITE_NULL)
        return false;
    const TFieldType type = TypeOf(i);
    if (kind == SQLITE_TEXT && !col.Coded && (type == TFieldType::Alpha || type == TFieldType::Memo)) {
        // Stored text is the field's text: no value object in between, ASCII widened in place.
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col.Index));
        const int n = sqlite3_column_bytes(stmt, col.Index);
        bool ascii = true;
        // Bytes below 0x80 mean the same in Latin-1 and UTF-8, so such text needs no decoding.
        // Empty text passes as ASCII, appends nothing and still returns true, unlike NULL.
        for (int k = 0; k < n; ++k)
            ascii &= static_cast<unsigned char>(p[k]) < 0x80;
        if (ascii)
            out.append(QLatin1StringView(p, n));
        else
            out.append(QString::fromUtf8(p, n));
        return true;
    }
    out.append(TStoredForm::TextOf(type, Stored(i)));
    return true;
}
