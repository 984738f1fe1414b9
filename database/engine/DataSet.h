#pragma once
#include <optional>
#include <QAnyStringView>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "database/engine/Field.h"
#include "database/engine/Filter.h"
#include "database/engine/TableDef.h"

class TDatabase;
class TColumnCodec;

enum class TDataSetState { Inactive, Browse, Edit, Insert };

enum TLocateOption {
    loCaseInsensitive = 1,  // A-Z compare without regard to case
    loPartialKey = 2,       // a text value matches a field that begins with it
};

// A position that survives inserts, deletes of other rows and reordering: the row's id.
struct TBookmark {
    qint64 Row = std::numeric_limits<qint64>::min();
    bool IsValid() const { return Row != std::numeric_limits<qint64>::min(); }
    bool operator==(const TBookmark&) const = default;
};

// Hooks the data modules set, called as the old dataset events were. A hook that throws
// cancels the operation it precedes (a Before... hook) and the exception reaches the caller;
// the dataset stays in the state it had before the call.
using TDataSetEvent = std::function<void(TDataSet&)>;
struct TDataSetEvents {
    TDataSetEvent AfterOpen;      // after open, before the first AfterScroll
    TDataSetEvent BeforeClose;
    TDataSetEvent AfterClose;
    TDataSetEvent BeforeInsert;   // Append and Insert
    TDataSetEvent OnNewRecord;    // the new row's defaults are set; assign fields here
    TDataSetEvent AfterInsert;
    TDataSetEvent BeforeEdit;
    TDataSetEvent AfterEdit;
    TDataSetEvent BeforePost;     // fields may still be assigned; the required check follows
    TDataSetEvent AfterPost;
    TDataSetEvent BeforeCancel;
    TDataSetEvent AfterCancel;
    TDataSetEvent BeforeDelete;
    TDataSetEvent AfterDelete;
    TDataSetEvent BeforeScroll;
    TDataSetEvent AfterScroll;    // after every move of the current row (open, First, Next,
                                  // Prior, Last, Locate found, GotoBookmark, Delete, insert)
};

// The cursor shared by tables and queries: an ordered set of rows with one current row, typed
// fields by name, filters, locate, bookmarks and the events above.
//
// Order of events: Open: AfterOpen, AfterScroll. Append/Insert: BeforeInsert, BeforeScroll,
// OnNewRecord, AfterInsert, AfterScroll. Edit: BeforeEdit, AfterEdit. Post: BeforePost,
// (write), AfterPost. Cancel: BeforeCancel, AfterCancel. Delete: BeforeDelete, BeforeScroll,
// (delete), AfterDelete, AfterScroll. Moves: BeforeScroll, (move), AfterScroll. Close:
// BeforeClose, AfterClose.
//
// Navigation: First/Last/Next/Prior as the old datasets: Next on the last row sets Eof and
// stays on it; Prior on the first sets Bof. A moving call made while editing posts the row
// first; Close while editing discards the edit. Rows posted by other connections appear after
// Refresh (or reopen). After Delete the next row becomes current (the previous one when the
// last row was deleted).
//
// Failures raise EDatabaseError; a dataset never reports a failed write as done.
class TDataSet {
public:
    TDataSet();
    virtual ~TDataSet();
    TDataSet(const TDataSet&) = delete;
    TDataSet& operator=(const TDataSet&) = delete;

    TDataSetEvents Events;

    // The database: a TDatabase object, or a name / folder resolved by TDatabase::Resolve.
    // Changing it on an open dataset raises State.
    void SetDatabase(TDatabase* db);
    void SetDatabaseName(const QString& nameOrFolder);
    TDatabase* Database() const { return Db; }
    QString DatabaseName() const;

    void Open();
    void Close();
    bool Active() const { return St != TDataSetState::Inactive; }
    void SetActive(bool active) { active ? Open() : Close(); }
    TDataSetState State() const { return St; }
    // True after a field was assigned in Edit or Insert state.
    bool Modified() const { return ModifiedFlag; }

    // --- navigation ---------------------------------------------------------------------
    void First();
    void Last();
    void Next();
    void Prior();
    // Moves by n rows (negative: back); returns the rows actually moved.
    int MoveBy(int n);
    bool Eof() const { return EofFlag; }
    bool Bof() const { return BofFlag; }
    bool IsEmpty();
    int RecordCount();
    // Position of the current row from 1; 0 when there is none.
    int RecNo();
    // Reads the rows again (others' changes appear) and stays on the current row when it is
    // still there, else on the row that followed it.
    void Refresh();

    // --- fields ------------------------------------------------------------------------
    int FieldCount() const { return int(FieldObjs.size()); }
    TField& Fields(int index);
    // texts[k] = Fields(indexes[k]).AsString(), in one pass over the row (a form's save reads
    // every bound field back).
    void FieldTexts(const int* indexes, qsizetype count, QString* texts);
    // nullptr when the dataset has no such field (name without regard to case).
    TField* FindField(QAnyStringView name);
    // Raises EDatabaseError (NotFound) "<dataset>: Field '<name>' not found".
    TField& FieldByName(QAnyStringView name);
    QStringList FieldNames() const;
    // The layout the fields come from.
    const TTableDef& Definition() const { return Def; }
    // Changes whenever the field objects are made anew (an open on another layout), never to a
    // value another dataset had; 0 before the first open. A TField* found under one stamp stays
    // valid while the stamp does.
    quint64 FieldsStamp() const { return FFieldsStamp; }

    // --- locate ------------------------------------------------------------------------
    // Moves to the first row in the dataset's order (and filter) whose fields (names joined by
    // ';') hold the values; false, and no move, when none does. Empty text and NULL match an
    // empty field. Partial keys and case folding apply to text fields. The search sees the
    // latest commits and the row found reads in that same snapshot, as a walk's rows do.
    bool Locate(const QString& fieldNames, const QVariantList& values, int options = 0);
    bool Locate(const QString& fieldName, const QVariant& value, int options = 0) {
        return Locate(fieldName, QVariantList{value}, options);
    }

    // --- filter ------------------------------------------------------------------------
    // The filter text (TFilter grammar) with values for its :name parameters. It applies
    // while Filtered is set; setting either on an open dataset reads the rows again and moves
    // to the first. A text that does not compile raises BadFilter (the filter is not changed).
    void SetFilter(const QString& text, const QVariantMap& params = {});
    const QString& Filter() const { return FilterText; }
    void SetFiltered(bool on);
    bool Filtered() const { return FilteredFlag; }
    // TFilter::CaseInsensitive, TFilter::NoPartialCompare.
    void SetFilterOptions(int options);
    int FilterOptions() const { return FilterOpts; }

    // --- bookmarks ---------------------------------------------------------------------
    TBookmark GetBookmark() const;
    // Raises NotFound when the row no longer exists or is outside the filter.
    void GotoBookmark(const TBookmark& bookmark);
    bool BookmarkValid(const TBookmark& bookmark);

    // --- editing (tables; a query raises State "Cannot modify a read-only dataset") ------
    virtual bool CanModify() const { return false; }
    void Append();
    void Insert();
    void Edit();
    // Writes the row: Alpha widths are already cut on assignment; a required field without a
    // value refuses the post (RequiredField, "Field '<name>' must have a value") and the row
    // stays in edit; a unique index refuses a duplicate (KeyViolation, "Key violation.").
    void Post();
    void Cancel();
    void Delete();
    // Posts when editing and modified, cancels an unmodified edit.
    void CheckBrowseMode();
    // In Edit or Insert state: the indexes of the fields assigned since the edit began, in the
    // order of their first assignment; empty otherwise.
    const std::vector<int>& AssignedFields() const { return EditCols; }
    // In Edit or Insert state: the first Alpha field whose assigned text was longer than its
    // width since the edit began (the field index and the text's length), kept even when the
    // field is assigned again; nothing otherwise.
    std::optional<std::pair<int, qsizetype>> FirstCut() const { return Cut; }

    // --- column codec ------------------------------------------------------------------
    // The listed columns (names without regard to case; names the dataset lacks are ignored)
    // are decoded on read and encoded on write by codec. Set before Open or while open.
    void SetCodec(std::shared_ptr<const TColumnCodec> codec, const QStringList& columns);
    void ClearCodec() { SetCodec(nullptr, {}); }
    const TColumnCodec* Codec() const { return CodecPtr.get(); }
    const QStringList& CodecColumns() const { return CodecCols; }
    bool IsCodecColumn(const QString& name) const;

    // A short name for messages ("QzRegt", or "Query").
    virtual QString DisplayName() const = 0;

protected:
    // --- what a concrete dataset supplies -----------------------------------------------
    // Fills Def (the fields) and prepares; raises on failure.
    virtual void InternalOpen() = 0;
    virtual void InternalClose() = 0;
    // The row ids in order, filter applied.
    virtual void InternalBuildRows(std::vector<qint64>& rows) = 0;
    // Makes column col (and whatever else is cheap) of row id available through SetLoaded;
    // false when the row no longer exists.
    virtual bool InternalLoad(qint64 row, int col) = 0;
    // The first row in order (filter applied) whose columns hold the stored values.
    virtual bool InternalLocate(const std::vector<int>& cols, const QVariantList& stored, int options,
                                qint64& row) = 0;
    virtual qint64 InternalInsert(const std::vector<int>& cols, const QVariantList& stored);
    virtual void InternalUpdate(qint64 row, const std::vector<int>& cols, const QVariantList& stored);
    virtual void InternalDelete(qint64 row);
    // True when the order or the filter depends on the column (a post of it re-reads rows).
    virtual bool InternalRowsDependOn(int col) const = 0;
    // Whether a row still exists and passes the filter.
    virtual bool InternalRowVisible(qint64 row) = 0;
    // Called when the filter changed (compile it against Def).
    virtual void FilterChanged() {}

    // For concrete datasets.
    void SetDefinition(const TTableDef& def);
    void SetLoaded(int col, const QVariant& stored);
    void SetLoaded(int col, QVariant&& stored);
    // A text value of col: the row cache's text takes it in place (a walk's many cells).
    void SetLoadedText(int col, QString&& text);
    bool IsLoaded(int col) const { return LoadedStamp[size_t(col)] == RowStamp; }
    void InvalidateRowCache() { ++RowStamp; }
    void InvalidateRows() { RowsValid = false; }
    qint64 CurrentRowId() const { return CurRow; }
    // Where the current row stands in the row list, -1 when the list is not built or the
    // row is not on it.
    qsizetype CurrentRowPos() const;
    // Up to max row ids of the list from pos on, deleted ones left out.
    void RowsFrom(qsizetype pos, size_t max, std::vector<qint64>& out) const;
    bool HasCurrentRow() const;
    TCompiledFilter CompiledFilter() const;
    [[noreturn]] void Fail(const QString& message, int kind) const;
    // Closes without the close events (destructors).
    void CloseInternal(bool fireEvents);
    void RequireActive() const;

    TDatabase* Db = nullptr;
    TTableDef Def;

private:
    friend class TField;
    friend class TDatabase;

    // Field access for TField.
    // Valid until the next call or the next change of the row.
    const QVariant& ReadStored(int col, bool decode);
    // Raises as Fields does for a position outside the layout.
    void RequireFieldIndex(int index);
    // Whether column col, loaded again as stored, keeps the clear text found for its last load.
    bool KeepsDecoded(size_t col, const QVariant& stored) const;
    void WriteStored(int col, const QVariant& storedOrPlain, bool raw);

    void EnsureRows();
    bool ResolvePos();
    void SetCurrent(qsizetype pos);
    void MoveTo(qint64 row);
    void SetEmptyPosition();
    qsizetype NextLive(qsizetype from, int step) const;
    void FireScroll(const TDataSetEvent& ev);
    void Fire(const TDataSetEvent& ev);
    void StartNewRow();
    void ClearEdit();
    void ApplyFilterChange(const QString& text, const QVariantMap& params, bool filtered, int options);
    void RebuildNameIndex();
    void RebuildCodecMask();
    QVariant EncodeForWrite(int col) const;

    QString DbNameText;
    bool DbByName = false;             // Db was resolved from DbNameText at Open
    TDataSetState St = TDataSetState::Inactive;
    bool ModifiedFlag = false;

    std::vector<std::unique_ptr<TField>> FieldObjs;
    quint64 FFieldsStamp = 0;
    // Field look-up by name: an open-addressing table of field indexes by folded name, each with
    // bits of the name's hash that rule most other fields out unseen; and the short ASCII names
    // folded to lower case back to back, so comparing one reads no field object.
    struct TNameSlot {
        int Index;
        quint32 Tag;
    };
    struct TFoldedName {
        quint32 At;    // in FoldedNames; NotPlain: not kept folded (other characters, or long)
        quint32 Size;
    };
    static constexpr quint32 NotPlain = 0xffffffffu;
    std::vector<TNameSlot> NameSlots;
    std::vector<TFoldedName> FoldedAt;
    std::vector<char16_t> FoldedNames;
    std::vector<qint64> Rows;          // row ids in order; Tombstone for deleted ones
    qsizetype LiveRows = 0;
    bool RowsValid = false;
    qsizetype Pos = -1;                // index into Rows; -1 unknown or none
    qint64 CurRow = std::numeric_limits<qint64>::min();
    bool EofFlag = true;
    bool BofFlag = true;
    qint64 SavedRow = std::numeric_limits<qint64>::min();  // current row before an insert
    qsizetype SavedPos = -1;
    bool SavedEof = false;
    bool SavedBof = false;
    bool Between = false;              // the current row left the set; Pos is the row after it

    quint32 RowStamp = 1;
    std::vector<quint32> LoadedStamp;
    std::vector<QVariant> Stored;
    std::vector<quint32> DecodedStamp;
    std::vector<QVariant> Decoded;
    bool RowMissing = false;
    QVariant Converted;                // ReadStored's result when it is computed

    std::vector<QVariant> EditValues;  // plain stored forms (codec not applied) unless EditRaw
    std::vector<char> EditSet;
    std::vector<char> EditRaw;
    std::vector<int> EditCols;
    std::optional<std::pair<int, qsizetype>> Cut;
    std::vector<int> RequiredCols;     // fields that must have a value on post
    std::vector<int> DefaultCols;      // fields a new row gets a default value in

    QString FilterText;
    QVariantMap FilterParams;
    bool FilteredFlag = false;
    int FilterOpts = 0;

    std::shared_ptr<const TColumnCodec> CodecPtr;
    QStringList CodecCols;
    std::vector<char> CodecMask;
};
