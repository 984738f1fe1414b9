/*
 * Puts an engine dataset behind the row and table interfaces of the host link. Access by name and
 * access by slot both end in TextOf and Store, so the date form, the clearing rules and the
 * message masking are the same on either path. A caller that works by slot takes LayoutKey,
 * resolves its columns once with SlotOf, and has to resolve them again when the key changes. The
 * dataset is held by reference and must outlive the adapters.
 */
#include "hostlink/EngineHostDataset.h"

#include <atomic>

#include "database/crypto/EncDateTimeField.h"
#include "database/crypto/EncTable.h"
#include "database/crypto/InitEnc.h"
#include "database/engine/DataSet.h"
#include "database/engine/DatabaseError.h"
#include "shell/MessageMask.h"

namespace {
QStringList DefaultEncryptFields(TDataSet& dataSet) {
    if (auto* enc = dynamic_cast<TEncTable*>(&dataSet))
        return enc->EncryptFields();
    return {};
}

// A missing column and a null value both read as empty text; HasField is what tells the two apart.
QString TextOf(const TField* field) {
    if (!field || field->IsNull())
        return {};
    // Dates travel as yyyymmdd whatever the display format.
    if (field->DataType() == TFieldType::Date)
        return field->AsDate().toString(QStringLiteral("yyyyMMdd"));
    return field->AsString();
}

// Writing to a column the table lacks is silently ignored, so one field table can serve datasets
// with fewer columns. Empty text becomes null. For a date column "20280229" is stored as 29
// February 2028, while "20270229" is no calendar date and clears the column instead of leaving its
// old value.
void Store(TField* field, QStringView value) {
    if (!field)
        return;
    if (value.isEmpty()) {
        field->Clear();
    } else if (field->DataType() == TFieldType::Date) {
        const QDate date = QDate::fromString(value.toString(), QStringLiteral("yyyyMMdd"));
        if (date.isValid())
            field->SetAsDate(date);
        else
            field->Clear();
    } else if (TMessageMask::IsMessageColumn(field->FieldName()) && TMessageMask::NeedsMask(value)) {
        // The host's messages are kept without the owners' numbers they may quote.
        field->SetAsString(TMessageMask::Mask(value));
    } else {
        field->SetAsString(value.toString());
    }
}

// Compared on every record: the lists are shared until the dataset is opened again.
bool SameColumns(const QList<TFieldDef>& a, const QList<TFieldDef>& b) {
    if (a.size() != b.size())
        return false;
    // An equal data pointer proves equal contents: the copy kept by the row holds the shared
    // buffer, so it can be neither freed nor changed in place. The loop below runs when the
    // pointers differ.
    if (a.constData() == b.constData())
        return true;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].Type != b[i].Type || a[i].Name != b[i].Name)
            return false;
    return true;
}

// Counts from 1 across all rows of the process, so two datasets never share a key and 0 stays free
// for a closed one.
quint64 NewKey() {
    static std::atomic<quint64> last{0};
    return ++last;
}

// Returns the whole entry, not the bare name, because IsEncryptedDate still needs the kind from
// it.
QString EntryFor(const QStringList& entries, const QString& column) {
    for (const QString& entry : entries)
        if (TInitEnc::EntryName(entry).compare(column, Qt::CaseInsensitive) == 0)
            return entry;
    return {};
}
} // namespace

TEngineHostRow::TEngineHostRow(TDataSet& dataSet, const QStringList& encryptFields)
    : Data(dataSet), EncryptFields(encryptFields.isEmpty() ? DefaultEncryptFields(dataSet) : encryptFields) {}

bool TEngineHostRow::IsOpen() const { return Data.Active(); }

bool TEngineHostRow::HasField(const QString& name) const { return Data.FindField(name) != nullptr; }

QString TEngineHostRow::GetText(const QString& name) const { return TextOf(Data.FindField(name)); }

void TEngineHostRow::SetText(const QString& name, const QString& value) { Store(Data.FindField(name), value); }

bool TEngineHostRow::IsMemo(const QString& name) const {
    const TField* field = Data.FindField(name);
    return field && field->DataType() == TFieldType::Memo;
}

bool TEngineHostRow::IsEncrypted(const QString& name) const {
    return Data.IsCodecColumn(name) || !EntryFor(EncryptFields, name).isEmpty();
}

bool TEngineHostRow::IsEncryptedDate(const QString& name) const {
    const QString entry = EntryFor(EncryptFields, name);
    return !entry.isEmpty() && TInitEnc::EntryKind(entry) == QChar('D');
}

QDate TEngineHostRow::DateValue(const QString& name) const {
    return TEncDateTimeField::FromText(GetText(name)).date();
}

// 0 stands for "no width". An Alpha column of size 30 gives 30, but 0 once it is enciphered.
int TEngineHostRow::WidthOf(const QString& name) const {
    const TField* field = Data.FindField(name);
    if (!field || field->DataType() != TFieldType::Alpha || field->Size() <= 0 || IsEncrypted(name))
        return 0;
    return field->Size();
}

// Names, types and codec columns decide; a column whose size alone changed keeps the key. Closing
// gives 0 without forgetting the key, so reopening with the same columns brings the old one back.
quint64 TEngineHostRow::LayoutKey() const {
    if (!Data.Active())
        return 0;
    const QList<TFieldDef>& fields = Data.Definition().Fields;
    const bool codec = Data.Codec() != nullptr;
    if (Key == 0 || !SameColumns(fields, SeenFields) || codec != SeenCodec ||
        (codec && Data.CodecColumns() != SeenCodecColumns)) {
        SeenFields = fields;
        SeenCodec = codec;
        SeenCodecColumns = Data.CodecColumns();
        Key = NewKey();
    }
    return Key;
}

// -1 marks a missing column; the two slot methods below do not test for it, so the caller must
// leave such columns out.
int TEngineHostRow::SlotOf(const QString& name) const {
    const TField* field = Data.FindField(name);
    return field ? field->Index() : -1;
}

void TEngineHostRow::AppendTextAt(int slot, QString& out) const { out += TextOf(&Data.Fields(slot)); }

void TEngineHostRow::SetTextAt(int slot, QStringView value) { Store(&Data.Fields(slot), value); }

TEngineHostDataset::TEngineHostDataset(TDataSet& dataSet, const QStringList& encryptFields)
    : Data(dataSet), HostRow(dataSet, encryptFields) {}

void TEngineHostDataset::Append() { Data.Append(); }

void TEngineHostDataset::Edit() { Data.Edit(); }

bool TEngineHostDataset::Post(QString* error) {
    try {
        Data.Post();
        return true;
    } catch (const EDatabaseError& e) {
        if (error)
            *error = e.Message();
        // The row stays in edit so the caller decides; nothing is written half.
        return false;
    }
}

// Relies on Delete leaving the cursor on a remaining row. Engine errors pass through to the caller
// here, unlike in Post.
void TEngineHostDataset::DeleteAll() {
    Data.First();
    while (!Data.IsEmpty())
        Data.Delete();
}
