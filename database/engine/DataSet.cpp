/*
 * Carries a dataset through opening, moving, locating, filtering, editing and closing, and leaves
 * the storage work to the Internal... methods that a table or query overrides. The current row is
 * held by its id in CurRow; the ordered id list Rows is built when a movement or count first needs
 * it, and Pos is the place of CurRow in it. Field reads pass through a per-row cache checked by
 * stamps, and through the codec for coded columns. Changes gather in the Edit... arrays until Post
 * checks, encodes and writes them or Cancel drops them. Moving, locating or changing the filter of
 * an open dataset first settles a pending edit through CheckBrowseMode.
 */
#include "database/engine/DataSet.h"

#include <algorithm>
#include <atomic>

#include "database/engine/ColumnCodec.h"
#include "database/engine/Connection.h"
#include "database/engine/Database.h"
#include "database/engine/DatabaseError.h"
#include "database/engine/StoredForm.h"

namespace {
// Markers that share the value range of real row ids: NoRow in CurRow means no current row,
// Tombstone in Rows marks a deleted place. An id equal to either would be mistaken for the marker.
constexpr qint64 NoRow = std::numeric_limits<qint64>::min();
constexpr qint64 Tombstone = std::numeric_limits<qint64>::min() + 1;

inline char16_t FoldAscii(char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c; }

// A character of any QAnyStringView encoding as a UTF-16 unit (UTF-8 bytes as they are).
template <typename TChar>
char16_t CodeUnit(TChar ch) {
    // Where char is signed, a UTF-8 byte such as 0xC3 would widen to 0xFFC3; going through
    // unsigned char keeps it 0x00C3.
    if constexpr (std::is_same_v<TChar, QChar> || std::is_same_v<TChar, QLatin1Char>)
        return ch.unicode();
    else
        return static_cast<char16_t>(static_cast<unsigned char>(ch));
}

// A name as field look-up compares it: its ASCII characters folded to lower case and hashed
// (other characters are left out, so every encoding of a name hashes alike), the first
// ShortName of them kept in Folded. Plain: ASCII only and no longer than ShortName, so Folded
// holds all of it and an exact compare of two folded names decides.
constexpr qsizetype ShortName = 64;
struct TFoldedView {
    size_t Hash = 1469598103934665603ull;
    char16_t Folded[ShortName];
    qsizetype Size = 0;
    bool Plain = true;

    explicit TFoldedView(QAnyStringView name) {
        name.visit([this](auto s) {
            for (auto ch : s) {
                const char16_t u = CodeUnit(ch);
                // Skipped characters count neither in Hash nor in Size, so a name with any of them
                // can share a hash with a different name; clearing Plain sends it to the full
                // compare.
                if (u >= 0x80) {
                    Plain = false;
                    continue;
                }
                const char16_t f = FoldAscii(u);
                Hash = (Hash ^ f) * 1099511628211ull;
                if (Size < ShortName)
                    Folded[Size] = f;
                // Counts on past the buffer so that the check below can tell: a 70-character ASCII
                // name stores 64 characters, ends with Size 70 and is not Plain.
                ++Size;
            }
        });
        Plain = Plain && Size <= ShortName;
    }
};

using K = EDatabaseError::TKind;
} // namespace

TDataSet::TDataSet() = default;

TDataSet::~TDataSet() {
    // A dataset given its database object stays known to it while closed, so a database
    // that goes first clears the pointer instead of leaving it dangling.
    if (Db)
        Db->Detach(this);
}

[[noreturn]] void TDataSet::Fail(const QString& message, int kind) const {
    throw EDatabaseError(message, static_cast<K>(kind));
}

void TDataSet::RequireActive() const {
    if (!Active())
        Fail(QStringLiteral("%1: Cannot perform this operation on a closed dataset").arg(DisplayName()), int(K::State));
}

// Binds the dataset to a database object and forgets a name set before. With DbByName off, closing
// keeps the pointer and the registration, so db is told to forget this dataset by the destructor
// or by a later change of database.
void TDataSet::SetDatabase(TDatabase* db) {
    if (Active())
        Fail(QStringLiteral("%1: Cannot change the database of an open dataset").arg(DisplayName()), int(K::State));
    if (Db && Db != db)
        Db->Detach(this);
    Db = db;
    DbNameText.clear();
    DbByName = false;
    if (Db)
        Db->Attach(this);
}

// Stores the name without looking it up. Open resolves it, so an unknown name shows up there and
// not here.
void TDataSet::SetDatabaseName(const QString& nameOrFolder) {
    if (Active())
        Fail(QStringLiteral("%1: Cannot change the database of an open dataset").arg(DisplayName()), int(K::State));
    if (Db)
        Db->Detach(this);
    DbNameText = nameOrFolder;
    Db = nullptr;
    DbByName = true;
}

QString TDataSet::DatabaseName() const {
    if (DbByName || !Db)
        return DbNameText;
    return Db->Name().isEmpty() ? Db->Folder() : Db->Name();
}

// --- open and close -----------------------------------------------------------------------

void TDataSet::Open() {
    if (Active())
        return;
    // A database object set earlier wins; the name is resolved when there is no object, and having
    // neither is an error.
    if (!Db) {
        if (DbNameText.isEmpty())
            Fail(QStringLiteral("%1: No database given").arg(DisplayName()), int(K::NotFound));
        Db = &TDatabase::Resolve(DbNameText);
    }
    InternalOpen();
    // The state changes before the filter and the first row are tried: CloseInternal does nothing
    // on an inactive dataset, so a failure below could not be undone otherwise.
    St = TDataSetState::Browse;
    Db->Attach(this);
    try {
        FilterChanged();
    } catch (...) {
        CloseInternal(false);
        throw;
    }
    ModifiedFlag = false;
    Rows.clear();
    RowsValid = false;
    Between = false;
    Pos = -1;
    InvalidateRowCache();
    // Asking for the first match of an empty condition finds the first row without building the
    // list of all rows. Rows stays empty until EnsureRows is called.
    qint64 first = NoRow;
    try {
        if (InternalLocate({}, {}, 0, first))
            MoveTo(first);
        else
            SetEmptyPosition();
    } catch (...) {
        CloseInternal(false);
        throw;
    }
    BofFlag = true;
    Fire(Events.AfterOpen);
    if (HasCurrentRow())
        Fire(Events.AfterScroll);
}

void TDataSet::Close() {
    if (!Active())
        return;
    Fire(Events.BeforeClose);
    CloseInternal(true);
}

// Returns the dataset to its closed state; a pending edit is dropped, not posted. Errors of
// InternalClose are swallowed so that the rest of the state is reset in any case. Open passes
// false after a failure, since AfterOpen has not fired either.
void TDataSet::CloseInternal(bool fireEvents) {
    if (!Active())
        return;
    ClearEdit();
    try {
        InternalClose();
    } catch (...) {
    }
    St = TDataSetState::Inactive;
    Rows.clear();
    Rows.shrink_to_fit();
    RowsValid = false;
    Pos = -1;
    CurRow = NoRow;
    EofFlag = BofFlag = true;
    ModifiedFlag = false;
    InvalidateRowCache();
    // A database resolved by name is looked up again at the next open; one given as an
    // object keeps the dataset registered (see the destructor).
    if (DbByName && Db) {
        Db->Detach(this);
        Db = nullptr;
    }
    if (fireEvents)
        Fire(Events.AfterClose);
}

void TDataSet::Fire(const TDataSetEvent& ev) {
    if (ev)
        ev(*this);
}

// --- layout ---------------------------------------------------------------------------------

void TDataSet::SetDefinition(const TTableDef& def) {
    // Compares the new layout with the field objects at hand, by position. A changed order of the
    // same fields therefore counts as a different layout and replaces the objects, which ends the
    // life of every TField reference handed out before.
    bool same = int(FieldObjs.size()) == def.Fields.size();
    for (int i = 0; same && i < def.Fields.size(); ++i) {
        const TFieldDef& a = FieldObjs[size_t(i)]->Definition();
        const TFieldDef& b = def.Fields[i];
        same = a.Name == b.Name && a.Type == b.Type && a.Size == b.Size && a.Required == b.Required &&
               a.DefaultValue == b.DefaultValue;
    }
    Def = def;
    const size_t n = size_t(def.Fields.size());
    if (!same) {
        // Field objects stay the same across a reopen of the same layout, so callers may keep them.
        FieldObjs.clear();
        for (int i = 0; i < def.Fields.size(); ++i)
            FieldObjs.push_back(std::make_unique<TField>(*this, i, def.Fields[i]));
        RebuildNameIndex();
        // The counter is shared by all datasets of the process, so two different sets of field
        // objects do not get the same stamp, even across datasets. It is atomic because datasets
        // may live on several threads.
        static std::atomic<quint64> fieldSets{0};
        FFieldsStamp = ++fieldSets;
    }
    // The per-column arrays are sized and emptied even when the layout is unchanged, so no value
    // of an earlier opening survives. All of them are indexed by field position and must keep the
    // length of Def.Fields.
    LoadedStamp.assign(n, 0);
    Stored.assign(n, QVariant());
    DecodedStamp.assign(n, 0);
    Decoded.assign(n, QVariant());
    EditValues.assign(n, QVariant());
    EditSet.assign(n, 0);
    EditRaw.assign(n, 0);
    EditCols.clear();
    // Every new row and every post look at these; a wide table has few of either.
    RequiredCols.clear();
    DefaultCols.clear();
    for (int i = 0; i < def.Fields.size(); ++i) {
        if (def.Fields[i].Required)
            RequiredCols.push_back(i);
        if (!def.Fields[i].DefaultValue.isEmpty() && def.Fields[i].Type != TFieldType::AutoInc)
            DefaultCols.push_back(i);
    }
    RebuildCodecMask();
}

// Builds an open-addressing hash table over the field names. Its size is a power of two, so a mask
// can replace the modulo, and at least twice the field count: 5 fields give 16 slots. The free
// slots this leaves are what ends the probing in FindField. Of two equal names the earlier field
// is met first.
void TDataSet::RebuildNameIndex() {
    size_t cap = 8;
    while (cap < FieldObjs.size() * 2)
        cap <<= 1;
    NameSlots.assign(cap, TNameSlot{-1, 0});
    FoldedAt.clear();
    FoldedNames.clear();
    for (size_t i = 0; i < FieldObjs.size(); ++i) {
        const TFoldedView name(FieldObjs[i]->FieldName());
        size_t h = name.Hash & (cap - 1);
        while (NameSlots[h].Index >= 0)
            h = (h + 1) & (cap - 1);
        // The low bits of the hash choose the slot; the high 32 bits are kept as a tag that rules
        // out most other names without comparing characters.
        NameSlots[h] = {int(i), quint32(name.Hash >> 32)};
        FoldedAt.push_back({name.Plain ? quint32(FoldedNames.size()) : NotPlain, quint32(name.Size)});
        if (name.Plain)
            FoldedNames.insert(FoldedNames.end(), name.Folded, name.Folded + name.Size);
    }
}

TField& TDataSet::Fields(int index) {
    RequireFieldIndex(index);
    return *FieldObjs[size_t(index)];
}

void TDataSet::RequireFieldIndex(int index) {
    if (index < 0 || index >= FieldCount())
        Fail(QStringLiteral("%1: Field index %2 out of range").arg(DisplayName()).arg(index), int(K::NotFound));
}

// Reads several fields in clear as text in one call; texts must have room for count entries. A bad
// index raises midway, with the entries before it already filled.
void TDataSet::FieldTexts(const int* indexes, qsizetype count, QString* texts) {
    for (qsizetype k = 0; k < count; ++k) {
        const int index = indexes[k];
        RequireFieldIndex(index);
        texts[k] = TStoredForm::TextOf(Def.Fields[index].Type, ReadStored(index, true));
    }
}

TField* TDataSet::FindField(QAnyStringView name) {
    if (NameSlots.empty())
        return nullptr;
    // Plain names, as every field's is, are compared folded, reading no field object; any
    // other goes through Qt's compare.
    const TFoldedView view(name);
    const size_t mask = NameSlots.size() - 1;
    const quint32 tag = quint32(view.Hash >> 32);
    // Probing stops at the first free slot, which proves the name absent. Because non-ASCII
    // characters are not hashed, names differing just in the case of an accented letter share one
    // chain and reach the case-insensitive compare.
    for (size_t h = view.Hash & mask; NameSlots[h].Index >= 0; h = (h + 1) & mask) {
        if (NameSlots[h].Tag != tag)
            continue;
        const size_t index = size_t(NameSlots[h].Index);
        const TFoldedName& known = FoldedAt[index];
        const bool same = view.Plain && known.At != NotPlain
                              ? known.Size == quint32(view.Size) &&
                                    std::equal(view.Folded, view.Folded + view.Size, FoldedNames.begin() + known.At)
                              : QAnyStringView::compare(name, FieldObjs[index]->FieldName(), Qt::CaseInsensitive) == 0;
        if (same)
            return FieldObjs[index].get();
    }
    return nullptr;
}

TField& TDataSet::FieldByName(QAnyStringView name) {
    if (TField* f = FindField(name))
        return *f;
    Fail(QStringLiteral("%1: Field '%2' not found").arg(DisplayName(), name.toString()), int(K::NotFound));
}

QStringList TDataSet::FieldNames() const {
    QStringList names;
    for (const auto& f : FieldObjs)
        names.append(f->FieldName());
    return names;
}

// --- rows and position ----------------------------------------------------------------------

bool TDataSet::HasCurrentRow() const { return CurRow != NoRow; }

// Gives the place of the current row if it is already known and -1 otherwise. It does not build
// the list or search it, so -1 does not mean that there is no current row.
qsizetype TDataSet::CurrentRowPos() const {
    if (!RowsValid || Between || CurRow == NoRow || Pos < 0 || Pos >= qsizetype(Rows.size()) ||
        Rows[size_t(Pos)] != CurRow)
        return -1;
    return Pos;
}

// Copies up to max live ids starting at pos, skipping deleted places. A negative pos counts as 0,
// and the list is taken as it stands, without EnsureRows.
void TDataSet::RowsFrom(qsizetype pos, size_t max, std::vector<qint64>& out) const {
    out.clear();
    for (size_t i = size_t(std::max<qsizetype>(pos, 0)); i < Rows.size() && out.size() < max; ++i)
        if (Rows[i] != Tombstone)
            out.push_back(Rows[i]);
}

void TDataSet::SetEmptyPosition() {
    CurRow = NoRow;
    Pos = -1;
    Between = false;
    EofFlag = BofFlag = true;
    InvalidateRowCache();
}

// Makes a row current by id alone. Its place stays unknown (Pos -1) until ResolvePos searches for
// it, which lets Open, First and Locate work without the list. Callers that stand at an end set
// the flag afterwards.
void TDataSet::MoveTo(qint64 row) {
    CurRow = row;
    Pos = -1;
    Between = false;
    EofFlag = BofFlag = false;
    InvalidateRowCache();
}

// Makes the row at a known place current. pos must be inside Rows and not a tombstone; EofFlag and
// BofFlag are left to the caller.
void TDataSet::SetCurrent(qsizetype pos) {
    Pos = pos;
    CurRow = Rows[size_t(pos)];
    Between = false;
    InvalidateRowCache();
}

void TDataSet::EnsureRows() {
    if (RowsValid)
        return;
    // Remember the neighbours of the current row so a row that left the set can be stepped
    // past.
    std::vector<qint64> after;
    // Rows still holds the old list here, as invalidating clears just RowsValid when a post does
    // it. Up to 64 followers are noted, nearest first; if the place of the current row was
    // unknown, none are.
    if (Pos >= 0 && Pos < qsizetype(Rows.size()) && Rows[size_t(Pos)] == CurRow) {
        for (size_t i = size_t(Pos) + 1; i < Rows.size() && after.size() < 64; ++i)
            if (Rows[i] != Tombstone)
                after.push_back(Rows[i]);
    }
    Rows.clear();
    InternalBuildRows(Rows);
    LiveRows = qsizetype(Rows.size());
    RowsValid = true;
    Between = false;
    Pos = -1;
    if (CurRow == NoRow)
        return;
    // A row still present keeps its currency at its new place, so a changed order does not move
    // the user to another record.
    for (size_t i = 0; i < Rows.size(); ++i)
        if (Rows[i] == CurRow) {
            Pos = qsizetype(i);
            return;
        }
    // The current row is gone: stand before the first old neighbour still present.
    for (qint64 next : after)
        for (size_t i = 0; i < Rows.size(); ++i)
            if (Rows[i] == next) {
                // Between means that Pos is the row after the gap. Example: the old list 10, 20,
                // 30, 40 with 20 current becomes 10, 40; 30 is not found, 40 is at place 1, so
                // Next goes to 40 and Prior to 10.
                Pos = qsizetype(i);
                Between = true;
                return;
            }
    // No old follower is left: standing behind the last row, Prior reaches the last row and Next
    // finds nothing.
    Pos = qsizetype(Rows.size());
    Between = true;
}

// Makes Pos usable for stepping. It returns false just when there is no current row; a row missing
// from the list still gives true, with Between set, so callers must look at Between before taking
// Rows[Pos] for the current row.
bool TDataSet::ResolvePos() {
    EnsureRows();
    if (CurRow == NoRow)
        return false;
    if (Between)
        return true;
    if (Pos >= 0 && Pos < qsizetype(Rows.size()) && Rows[size_t(Pos)] == CurRow)
        return true;
    for (size_t i = 0; i < Rows.size(); ++i)
        if (Rows[i] == CurRow) {
            Pos = qsizetype(i);
            return true;
        }
    Pos = qsizetype(Rows.size());
    Between = true;
    return true;
}

// Finds the nearest live place from the given one on, that one included. A start outside the list,
// such as -1 or the list's size, is allowed and gives -1.
qsizetype TDataSet::NextLive(qsizetype from, int step) const {
    for (qsizetype i = from; i >= 0 && i < qsizetype(Rows.size()); i += step)
        if (Rows[size_t(i)] != Tombstone)
            return i;
    return -1;
}

void TDataSet::First() {
    RequireActive();
    CheckBrowseMode();
    Fire(Events.BeforeScroll);
    if (RowsValid) {
        const qsizetype p = NextLive(0, 1);
        if (p < 0)
            SetEmptyPosition();
        else {
            SetCurrent(p);
            EofFlag = false;
        }
    } else {
        // Without a valid list the storage is asked for the first row, which spares reading all
        // ids just to go to the top.
        qint64 first = NoRow;
        if (InternalLocate({}, {}, 0, first))
            MoveTo(first);
        else
            SetEmptyPosition();
    }
    BofFlag = true;
    Fire(Events.AfterScroll);
}

void TDataSet::Last() {
    RequireActive();
    CheckBrowseMode();
    Fire(Events.BeforeScroll);
    EnsureRows();
    const qsizetype p = NextLive(qsizetype(Rows.size()) - 1, -1);
    if (p < 0)
        SetEmptyPosition();
    else {
        SetCurrent(p);
        BofFlag = false;
    }
    EofFlag = true;
    Fire(Events.AfterScroll);
}

void TDataSet::Next() { MoveBy(1); }
void TDataSet::Prior() { MoveBy(-1); }

// Steps over live rows and returns how many it made. EofFlag or BofFlag is set when the walk falls
// short, not on reaching the last or first row: with three rows and the second current, MoveBy(5)
// lands on the third, returns 1 and sets EofFlag. A loop of Next until Eof thus handles the last
// row too.
int TDataSet::MoveBy(int n) {
    RequireActive();
    CheckBrowseMode();
    if (n == 0 || CurRow == NoRow)
        return 0;
    if ((n > 0 && EofFlag) || (n < 0 && BofFlag))
        return 0;
    Fire(Events.BeforeScroll);
    ResolvePos();
    const int step = n > 0 ? 1 : -1;
    int moved = 0;
    qsizetype at = Pos;
    bool between = Between;
    while (moved != n) {
        qsizetype next;
        // In a gap Pos already names the following row, so a forward step must take it as it is
        // and a backward step starts one before it. After this first step the walk goes on
        // normally.
        if (between) {
            next = step > 0 ? NextLive(at, 1) : NextLive(at - 1, -1);
            between = false;
        } else {
            next = NextLive(at + step, step);
        }
        if (next < 0)
            break;
        at = next;
        moved += step;
    }
    if (moved != 0) {
        SetCurrent(at);
        EofFlag = BofFlag = false;
    } else if (Between) {
        // The current row is gone and nothing lies in that direction: go the other way.
        const qsizetype other = step > 0 ? NextLive(Pos - 1, -1) : NextLive(Pos, 1);
        if (other < 0)
            SetEmptyPosition();
        else
            SetCurrent(other);
    }
    if (moved != n) {
        if (step > 0)
            EofFlag = true;
        else
            BofFlag = true;
    }
    Fire(Events.AfterScroll);
    return moved < 0 ? -moved : moved;
}

bool TDataSet::IsEmpty() {
    if (!Active())
        return true;
    // A row being entered counts as content, even when the table behind it has none.
    if (St == TDataSetState::Insert)
        return false;
    return CurRow == NoRow;
}

int TDataSet::RecordCount() {
    RequireActive();
    EnsureRows();
    return int(LiveRows);
}

// Gives the position counted from 1 among the live rows, or 0 when there is no current row or it
// has left the set. Tombstones are skipped: with 10, deleted, 30 and 30 current the result is 2.
// The count walks the list, so it costs more further down.
int TDataSet::RecNo() {
    RequireActive();
    if (!ResolvePos() || Between)
        return 0;
    int n = 0;
    for (qsizetype i = 0; i <= Pos; ++i)
        if (Rows[size_t(i)] != Tombstone)
            ++n;
    return n;
}

// Rebuilds the list and stays on the same record if it is still there. If not, it takes the
// following row, else the one before, else the empty position. The move itself fires no scroll
// events.
void TDataSet::Refresh() {
    RequireActive();
    CheckBrowseMode();
    InvalidateRows();
    InvalidateRowCache();
    EnsureRows();
    if (CurRow == NoRow) {
        const qsizetype p = NextLive(0, 1);
        if (p >= 0) {
            SetCurrent(p);
            EofFlag = BofFlag = false;
        }
        return;
    }
    if (Between) {
        qsizetype p = NextLive(Pos, 1);
        if (p < 0)
            p = NextLive(Pos - 1, -1);
        if (p < 0)
            SetEmptyPosition();
        else
            SetCurrent(p);
    }
}

// --- locate and bookmarks -------------------------------------------------------------------

bool TDataSet::Locate(const QString& fieldNames, const QVariantList& values, int options) {
    RequireActive();
    CheckBrowseMode();
    const QStringList names = fieldNames.split(u';', Qt::SkipEmptyParts);
    if (names.isEmpty() || names.size() != values.size())
        Fail(QStringLiteral("%1: Locate needs one value per field").arg(DisplayName()), int(K::BadValue));
    std::vector<int> cols;
    QVariantList stored;
    for (int i = 0; i < names.size(); ++i) {
        const TField& f = FieldByName(names[i].trimmed());
        cols.push_back(f.Index());
        TFieldDef loose = f.Definition();
        // The search value is converted with a copy of the definition whose Size is 0, so the
        // declared length of the field plays no part. For text fields a number is first turned
        // into text, so 5 is looked for as "5".
        loose.Size = 0;
        QVariant v = values[i];
        if (TStoredForm::IsTextType(loose.Type) && v.isValid() && !v.isNull())
            v = v.toString();
        stored.append(TStoredForm::ToStored(loose, v));
    }
    qint64 row = NoRow;
    // A failed search leaves the position alone and fires no scroll events, though a pending edit
    // has already been settled above.
    if (!InternalLocate(cols, stored, options, row))
        return false;
    Fire(Events.BeforeScroll);
    MoveTo(row);
    Fire(Events.AfterScroll);
    return true;
}

// An unsaved new row has no id of its own, so a bookmark taken during an insert stays unset
// instead of pointing at the row that was current before.
TBookmark TDataSet::GetBookmark() const {
    TBookmark b;
    if (Active() && St != TDataSetState::Insert)
        b.Row = CurRow;
    return b;
}

void TDataSet::GotoBookmark(const TBookmark& bookmark) {
    RequireActive();
    CheckBrowseMode();
    if (!bookmark.IsValid() || !InternalRowVisible(bookmark.Row))
        Fail(QStringLiteral("%1: Record not found").arg(DisplayName()), int(K::NotFound));
    Fire(Events.BeforeScroll);
    MoveTo(bookmark.Row);
    Fire(Events.AfterScroll);
}

bool TDataSet::BookmarkValid(const TBookmark& bookmark) {
    return Active() && bookmark.IsValid() && InternalRowVisible(bookmark.Row);
}

// --- filter ---------------------------------------------------------------------------------

TCompiledFilter TDataSet::CompiledFilter() const {
    if (!FilteredFlag || FilterText.trimmed().isEmpty())
        return {};
    return TFilter::Compile(FilterText, Def, FilterOpts, FilterParams);
}

// Sets all four filter properties together. On a closed dataset they are just stored, and Open
// applies them through FilterChanged. On an open one a filter that is refused is rolled back and
// the old one applied again before the error goes on; success drops the row list and goes to the
// first row.
void TDataSet::ApplyFilterChange(const QString& text, const QVariantMap& params, bool filtered, int options) {
    const QString oldText = FilterText;
    const QVariantMap oldParams = FilterParams;
    const bool oldFiltered = FilteredFlag;
    const int oldOptions = FilterOpts;
    FilterText = text;
    FilterParams = params;
    FilteredFlag = filtered;
    FilterOpts = options;
    if (!Active())
        return;
    CheckBrowseMode();
    try {
        FilterChanged();
    } catch (...) {
        FilterText = oldText;
        FilterParams = oldParams;
        FilteredFlag = oldFiltered;
        FilterOpts = oldOptions;
        FilterChanged();
        throw;
    }
    InvalidateRows();
    First();
}

void TDataSet::SetFilter(const QString& text, const QVariantMap& params) {
    if (text == FilterText && params == FilterParams)
        return;
    // A closed dataset whose layout is known from an earlier opening has the text compiled here
    // for its errors alone, so a bad filter is refused before it is stored.
    if (!Active() && FilteredFlag && !Def.Fields.isEmpty())
        TFilter::Compile(text, Def, FilterOpts, params);
    ApplyFilterChange(text, params, FilteredFlag, FilterOpts);
}

void TDataSet::SetFiltered(bool on) {
    if (on == FilteredFlag)
        return;
    ApplyFilterChange(FilterText, FilterParams, on, FilterOpts);
}

void TDataSet::SetFilterOptions(int options) {
    if (options == FilterOpts)
        return;
    ApplyFilterChange(FilterText, FilterParams, FilteredFlag, options);
}

// --- editing --------------------------------------------------------------------------------

qint64 TDataSet::InternalInsert(const std::vector<int>&, const QVariantList&) {
    Fail(QStringLiteral("Cannot modify a read-only dataset"), int(K::State));
}

void TDataSet::InternalUpdate(qint64, const std::vector<int>&, const QVariantList&) {
    Fail(QStringLiteral("Cannot modify a read-only dataset"), int(K::State));
}

void TDataSet::InternalDelete(qint64) { Fail(QStringLiteral("Cannot modify a read-only dataset"), int(K::State)); }

// Resets just the columns that were written, so the cost follows the number of changes and not the
// width of the table. This relies on EditCols naming every column whose EditSet is 1.
void TDataSet::ClearEdit() {
    for (int c : EditCols) {
        EditValues[size_t(c)] = QVariant();
        EditSet[size_t(c)] = 0;
        EditRaw[size_t(c)] = 0;
    }
    EditCols.clear();
    Cut.reset();
}

// Settles a pending edit before the position or the row set changes: a modified row is posted, an
// untouched one cancelled. An error of Post passes through and so stops the caller's move, with
// the entered values kept.
void TDataSet::CheckBrowseMode() {
    if (St == TDataSetState::Edit || St == TDataSetState::Insert) {
        if (ModifiedFlag)
            Post();
        else
            Cancel();
    }
}

void TDataSet::StartNewRow() {
    RequireActive();
    if (!CanModify())
        Fail(QStringLiteral("%1: Cannot modify a read-only dataset").arg(DisplayName()), int(K::State));
    CheckBrowseMode();
    Fire(Events.BeforeInsert);
    Fire(Events.BeforeScroll);
    // Cancel puts these back. CurRow itself keeps its old value during the insert; field reads do
    // not use it then, because ReadStored returns null for columns not yet written.
    SavedRow = CurRow;
    SavedPos = Pos;
    SavedEof = EofFlag;
    SavedBof = BofFlag;
    // Must come before the defaults and OnNewRecord, as WriteStored refuses values outside edit
    // and insert mode.
    St = TDataSetState::Insert;
    ClearEdit();
    try {
        for (int c : DefaultCols) {
            const TFieldDef& def = FieldObjs[size_t(c)]->Definition();
            WriteStored(c, TStoredForm::ToStored(def, def.DefaultValue), false);
        }
        Fire(Events.OnNewRecord);
    } catch (...) {
        ClearEdit();
        St = TDataSetState::Browse;
        throw;
    }
    // Defaults and values set by OnNewRecord do not count as the user's changes: a new row left
    // untouched is cancelled by CheckBrowseMode instead of being posted.
    ModifiedFlag = false;
    EofFlag = BofFlag = false;
    Fire(Events.AfterInsert);
    Fire(Events.AfterScroll);
}

void TDataSet::Append() { StartNewRow(); }
void TDataSet::Insert() { StartNewRow(); }

void TDataSet::Edit() {
    RequireActive();
    if (St == TDataSetState::Edit || St == TDataSetState::Insert)
        return;
    if (!CanModify())
        Fail(QStringLiteral("%1: Cannot modify a read-only dataset").arg(DisplayName()), int(K::State));
    // Editing with no current row starts a new one, so the caller ends up in insert mode and a
    // later Post adds a row.
    if (CurRow == NoRow) {
        Append();
        return;
    }
    Fire(Events.BeforeEdit);
    if (!InternalRowVisible(CurRow))
        Fail(QStringLiteral("%1: Record not found (it was deleted or changed by another user)").arg(DisplayName()),
             int(K::NotFound));
    St = TDataSetState::Edit;
    ClearEdit();
    ModifiedFlag = false;
    Fire(Events.AfterEdit);
}

// Gives the stored form of a pending value. Values written raw are already in that form, and nulls
// stay null; encoding either would store something that does not read back as the same value.
QVariant TDataSet::EncodeForWrite(int col) const {
    const QVariant& v = EditValues[size_t(col)];
    if (CodecPtr && CodecMask[size_t(col)] && !EditRaw[size_t(col)] && v.isValid() && !v.isNull())
        return CodecPtr->Encode(v.toString());
    return v;
}

// Makes all checks and encodings before the one write. Whatever fails on the way, the write
// included, leaves the dataset in its edit or insert mode with the pending values, so the user can
// correct them and post again.
void TDataSet::Post() {
    RequireActive();
    if (St != TDataSetState::Edit && St != TDataSetState::Insert)
        return;
    Fire(Events.BeforePost);
    // A before-post hook may cancel the pending change: then there is nothing to post.
    if (St != TDataSetState::Edit && St != TDataSetState::Insert)
        return;
    for (int c : RequiredCols) {
        const TField* f = FieldObjs[size_t(c)].get();
        // This reads the row as it would be after the post: a pending value first, then, in an
        // edit, the one already stored. A required column not written in a new row reads as null
        // and is refused.
        const QVariant v = ReadStored(f->Index(), false);
        if (!v.isValid() || v.isNull() || (v.metaType().id() == QMetaType::QString && v.toString().isEmpty()))
            Fail(QStringLiteral("Field '%1' must have a value").arg(f->FieldName()), int(K::RequiredField));
    }
    if (CodecPtr)
        for (int c : EditCols) {
            const QVariant& v = EditValues[size_t(c)];
            if (!CodecMask[size_t(c)] || EditRaw[size_t(c)] || !v.isValid() || v.isNull())
                continue;
            const QString bad = CodecPtr->Unstorable(v.toString());
            if (!bad.isEmpty())
                Fail(QStringLiteral("The %1 field holds characters that cannot be stored: %2").arg(Def.Fields[c].Name, bad),
                     int(K::BadValue));
        }
    QVariantList values;
    values.reserve(qsizetype(EditCols.size()));
    for (int c : EditCols) {
        try {
            values.append(EncodeForWrite(c));
        } catch (const EDatabaseError&) {
            // Engine errors go on unchanged, keeping their own kind; the handler below would turn
            // them into BadValue.
            throw;
        } catch (const std::exception& e) {
            // A codec that cannot make the stored form refuses the post; nothing is written.
            Fail(QStringLiteral("The %1 field could not be stored: %2").arg(Def.Fields[c].Name, QString::fromLocal8Bit(e.what())),
                 int(K::BadValue));
        }
    }
    if (St == TDataSetState::Insert) {
        // A new row is inserted even with no column written. Its place in the order is unknown, so
        // the list is rebuilt at the next need.
        const qint64 row = InternalInsert(EditCols, values);
        CurRow = row;
        Pos = -1;
        Between = false;
        RowsValid = false;
    } else if (!EditCols.empty()) {
        InternalUpdate(CurRow, EditCols, values);
        // The list is dropped just when a written column affects which rows are in it or their
        // order. Pos and Rows stay, so EnsureRows can still note the neighbours if the row leaves
        // the set.
        for (int c : EditCols)
            if (InternalRowsDependOn(c)) {
                RowsValid = false;
                break;
            }
    }
    St = TDataSetState::Browse;
    ClearEdit();
    ModifiedFlag = false;
    EofFlag = BofFlag = false;
    InvalidateRowCache();
    Fire(Events.AfterPost);
}

void TDataSet::Cancel() {
    if (St != TDataSetState::Edit && St != TDataSetState::Insert)
        return;
    Fire(Events.BeforeCancel);
    if (St == TDataSetState::Insert) {
        CurRow = SavedRow;
        Pos = SavedPos;
        EofFlag = SavedEof;
        BofFlag = SavedBof;
    }
    St = TDataSetState::Browse;
    ClearEdit();
    ModifiedFlag = false;
    InvalidateRowCache();
    Fire(Events.AfterCancel);
}

void TDataSet::Delete() {
    RequireActive();
    if (!CanModify())
        Fail(QStringLiteral("%1: Cannot modify a read-only dataset").arg(DisplayName()), int(K::State));
    // Deleting a row not yet posted just cancels it. In edit mode the stored row is deleted and
    // its pending changes are dropped unposted.
    if (St == TDataSetState::Insert) {
        Cancel();
        return;
    }
    if (CurRow == NoRow)
        Fail(QStringLiteral("%1: Cannot perform this operation on an empty dataset").arg(DisplayName()), int(K::State));
    Fire(Events.BeforeDelete);
    Fire(Events.BeforeScroll);
    // The place must be found while the row still exists; a list rebuilt after the deletion would
    // no longer contain it.
    ResolvePos();
    InternalDelete(CurRow);
    St = TDataSetState::Browse;
    ClearEdit();
    ModifiedFlag = false;
    if (!Between && Pos >= 0 && Pos < qsizetype(Rows.size())) {
        // Marking the place instead of erasing it keeps the places of all other rows and saves a
        // rebuild.
        Rows[size_t(Pos)] = Tombstone;
        --LiveRows;
    }
    // The following row becomes current, else the one before with EofFlag set. Deleting 30 from
    // 10, 20, 30 leaves 20 current at Eof, so a loop that deletes until Eof ends there.
    qsizetype next = Between ? NextLive(Pos, 1) : NextLive(Pos + 1, 1);
    bool eof = false;
    if (next < 0) {
        next = NextLive(Pos - 1, -1);
        eof = true;
    }
    if (next < 0)
        SetEmptyPosition();
    else {
        SetCurrent(next);
        EofFlag = eof;
        BofFlag = false;
    }
    // Many deletes leave many tombstones: squeeze them out now and then.
    if (Rows.size() > 1024 && LiveRows < qsizetype(Rows.size()) / 2) {
        std::vector<qint64> live;
        live.reserve(size_t(LiveRows));
        qsizetype newPos = -1;
        for (size_t i = 0; i < Rows.size(); ++i) {
            if (Rows[i] == Tombstone)
                continue;
            // Pos is a live place here, or -1 when no row is left, so the current row is carried
            // to its new place. Example: with 2000 places the squeeze comes when 999 live rows
            // remain.
            if (qsizetype(i) == Pos)
                newPos = qsizetype(live.size());
            live.push_back(Rows[i]);
        }
        Rows.swap(live);
        Pos = newPos;
    }
    Fire(Events.AfterDelete);
    Fire(Events.AfterScroll);
}

// --- field values ---------------------------------------------------------------------------

bool TDataSet::KeepsDecoded(size_t col, const QVariant& stored) const {
    // Deciphering is dear and a row read again mostly holds what it held: a coded value stored
    // exactly as before keeps the clear text found for it.
    return CodecPtr && CodecMask[col] && DecodedStamp[col] != 0 && DecodedStamp[col] == LoadedStamp[col] &&
           Stored[col] == stored;
}

void TDataSet::SetLoaded(int col, const QVariant& stored) { SetLoaded(col, QVariant(stored)); }

void TDataSet::SetLoaded(int col, QVariant&& stored) {
    const size_t c = size_t(col);
    // Must be asked before Stored is overwritten, as it compares the old value with the new one.
    const bool keep = KeepsDecoded(c, stored);
    Stored[c] = std::move(stored);
    LoadedStamp[c] = RowStamp;
    if (keep)
        DecodedStamp[c] = RowStamp;
}

void TDataSet::SetLoadedText(int col, QString&& text) {
    const size_t c = size_t(col);
    QVariant& v = Stored[c];
    // A plain column that already holds a string takes the new text in place, with no new
    // QVariant. Coded columns go through SetLoaded, which decides whether the deciphered text can
    // be kept.
    if (!(CodecPtr && CodecMask[c]) && v.metaType().id() == QMetaType::QString) {
        *static_cast<QString*>(v.data()) = std::move(text);
        LoadedStamp[c] = RowStamp;
        return;
    }
    SetLoaded(col, QVariant(text));
}

const QVariant& TDataSet::ReadStored(int col, bool decode) {
    // A reference into the row cache: a walk reading many fields copies no values here.
    static const QVariant Null;
    // The result may refer to Converted, which the next converting read overwrites, or to a cache
    // entry that the next row replaces. A caller that needs the value longer must copy it.
    const size_t c = size_t(col);
    const bool coded = CodecPtr && CodecMask[c];
    if (St == TDataSetState::Edit || St == TDataSetState::Insert) {
        if (EditSet[c]) {
            const QVariant& v = EditValues[c];
            if (!coded || !v.isValid() || v.isNull())
                return v;
            // Pending values are kept as they were written, clear or raw, and converted just when
            // the caller wants the other form.
            if (!decode && !EditRaw[c]) {
                Converted = CodecPtr->Encode(v.toString());
                return Converted;
            }
            if (decode && EditRaw[c]) {
                Converted = CodecPtr->Decode(v.toString());
                return Converted;
            }
            return v;
        }
        if (St == TDataSetState::Insert)
            return Null;
    }
    if (CurRow == NoRow || !Active())
        return Null;
    if (LoadedStamp[c] != RowStamp) {
        // When the row cannot be loaded, all its columns are stamped as null, so further reads of
        // this row give null without asking the storage again.
        if (!InternalLoad(CurRow, col)) {
            for (size_t i = 0; i < Stored.size(); ++i)
                SetLoaded(int(i), QVariant());
        }
    }
    const QVariant& v = Stored[c];
    if (!decode || !coded || !v.isValid() || v.isNull())
        return v;
    // A value is deciphered at most once per loaded row. If Decode raises, the stamp stays old and
    // the next read tries again.
    if (DecodedStamp[c] != RowStamp) {
        Decoded[c] = CodecPtr->Decode(v.toString());
        DecodedStamp[c] = RowStamp;
    }
    return Decoded[c];
}

void TDataSet::WriteStored(int col, const QVariant& value, bool raw) {
    if (St != TDataSetState::Edit && St != TDataSetState::Insert)
        Fail(QStringLiteral("%1: Dataset not in edit or insert mode").arg(DisplayName()), int(K::State));
    const size_t c = size_t(col);
    if (Def.Fields[col].Type == TFieldType::AutoInc)
        Fail(QStringLiteral("Field '%1' cannot be modified").arg(Def.Fields[col].Name), int(K::State));
    EditValues[c] = value;
    EditRaw[c] = raw ? 1 : 0;
    // Each column enters EditCols once, at its first write; Post builds its value list in the same
    // order, so columns and values match by position.
    if (!EditSet[c]) {
        EditSet[c] = 1;
        EditCols.push_back(col);
    }
    ModifiedFlag = true;
}

// --- codec ----------------------------------------------------------------------------------

void TDataSet::SetCodec(std::shared_ptr<const TColumnCodec> codec, const QStringList& columns) {
    // The codec must be set before the mask is rebuilt, as IsCodecColumn answers false without
    // one. Stepping RowStamp makes every cached column count as not loaded.
    CodecPtr = std::move(codec);
    CodecCols = CodecPtr ? columns : QStringList();
    RebuildCodecMask();
    ++RowStamp;
    // Clear texts found by the codec before are not this codec's.
    DecodedStamp.assign(DecodedStamp.size(), 0);
}

bool TDataSet::IsCodecColumn(const QString& name) const {
    if (!CodecPtr)
        return false;
    for (const QString& c : CodecCols)
        if (c.trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Works out once per layout or codec which columns are coded, so that field reads test a flag
// instead of comparing names. Before the first opening there are no fields and the mask is empty;
// SetDefinition calls this again.
void TDataSet::RebuildCodecMask() {
    CodecMask.assign(size_t(Def.Fields.size()), 0);
    if (!CodecPtr)
        return;
    for (int i = 0; i < Def.Fields.size(); ++i)
        CodecMask[size_t(i)] = IsCodecColumn(Def.Fields[i].Name) ? 1 : 0;
}
