/*
 * Loads report field definitions from CSV or a binary stream, arranges them as a tree and writes
 * them back in binary form. Both loaders clear the old data, add the records one by one with
 * AddRecord and then call BuildTreeList once. FRecords keeps plain pointers in load order, while
 * ownership starts in FLoose and passes to the tree as records are placed. TObjStream supplies the
 * primitive reads and writes, and TReportDef fixes their order.
 */
#include "reports/stateforms/ReportFields.h"

#include <QtEndian>

#include "platform/Messages.h"
#include "reports/stateforms/CSVReader.h"

namespace {
// The values are positions in ColumnNames, since ReadCSV uses the index of a header name as the
// column kind. Both lists must change together.
enum TColumn { colGroupName, colEFormFieldName, colSubGroupName, colCaption, colTableName, colDataName,
               colStaticVal, colFieldCode, colChecked };
constexpr int MaxColumns = 9;

// Looks only at the first character after trimming: "1", "true" and " T" count as checked, while
// "Yes" and an empty text do not.
bool IsChecked(const QString& text) {
    const QString t = text.trimmed().toUpper();
    return t.startsWith(QLatin1Char('1')) || t.startsWith(QLatin1Char('T'));
}
}  // namespace

namespace {
// Keeps the first index of a name, as a search from the front would find it.
void IndexFirst(QHash<QString, int>& index, const QString& name, int at) {
    const QString key = name.toCaseFolded();
    if (!index.contains(key))
        index.insert(key, at);
}
} // namespace

void TRptFldGroups::AddGroup(const QString& name, int indx) {
    // The index must be updated before the push, while Count() is still the position the new group
    // will get.
    IndexFirst(FIndex, name, Count());
    FGroups.push_back(TRptFldGroup{name, indx});
}

int TRptFldGroups::Find(const QString& name) const { return FIndex.value(name.toCaseFolded(), -1); }

const QStringList& TReportFields::ColumnNames() {
    static const QStringList names{"GroupName", "EFormFieldName", "SubGroupName", "Caption", "TableName",
                                   "DataName",  "StaticVal",      "FieldCode",    "Checked"};
    return names;
}

// Runs parallel to ColumnNames, so entry i is the readable title of column i.
const QStringList& TReportFields::DisplayHeaders() {
    static const QStringList names{"Group Name", "EForm Field Name", "Sub-Group",    "Caption", "Table Name",
                                   "Data Name",  "Static Value",     "Field Code",   "Checked"};
    return names;
}

void TReportFields::Clear() {
    FTree.Clear();
    FGroups.Clear();
    FRecords.clear();
    FLoose.clear();
}

TRptFieldRecord* TReportFields::AddRecord(std::unique_ptr<TRptFieldRecord> record) {
    // A group is created by the first record that names it, and remembers the record count at that
    // moment.
    if (FGroups.Find(record->GroupName()) < 0)
        FGroups.AddGroup(record->GroupName(), Count());
    // The plain pointer has to be taken before the move. Both lists get the record at the same
    // position, which BuildTreeList relies on.
    FRecords.push_back(record.get());
    FLoose.push_back(std::move(record));
    return FRecords.back();
}

bool TReportFields::ReadCSV(const TCSVReader& rdr) {
    Clear();
    std::vector<int> columns;
    for (qsizetype i = 0; i < rdr.Headers().size(); ++i) {
        const QString& name = rdr.Headers().at(i);
        const qsizetype kind = ColumnNames().indexOf(name);
        // Header names must match exactly, case included, and there may be at most nine columns.
        // The old records are already gone when this fails.
        if (kind < 0 || i >= MaxColumns) {
            TMessages::Instance().MessageDlg(
                QStringLiteral("Unknown report field name: ") + name + QStringLiteral("\rLoad aborted."), TMsgKind::Error,
                TMsgButtons::Ok);
            return false;
        }
        // Columns may come in any order: the header "Caption,GroupName" gives {3, 0}, and each
        // cell is then routed by the kind of its column.
        columns.push_back(int(kind));
    }
    for (int r = 0; r < rdr.RowSet().Count(); ++r) {
        const TCSVRow& row = rdr.RowSet().GetRow(r);
        auto record = std::make_unique<TRptFieldRecord>();
        // Extra fields beyond the header's columns are ignored.
        for (int c = 0; c < row.Count() && c < int(columns.size()); ++c) {
            const QString value = row.GetField(c);
            switch (columns[size_t(c)]) {
            case colGroupName: record->SetGroupName(value); break;
            case colEFormFieldName:
                record->SetFieldName(value);
                // The field name doubles as the caption until a Caption column further right
                // replaces it.
                record->SetCaption(value);
                break;
            case colSubGroupName: record->SetSubGrpName(value); break;
            case colCaption: record->SetCaption(value); break;
            case colTableName: record->SetTablName(value); break;
            case colDataName: record->SetDataName(value); break;
            case colStaticVal: record->SetStaticVal(value); break;
            case colFieldCode: record->SetFldCode(FldCodeOfName(value)); break;
            case colChecked: record->SetChecked(IsChecked(value)); break;
            }
        }
        AddRecord(std::move(record));
    }
    // A file with a valid header but no rows counts as a failed load, without a message.
    if (Count() == 0)
        return false;
    BuildTreeList();
    return true;
}

void TReportFields::BuildTreeList() {
    FTree.Clear();
    // Name look-ups by hash, so that a definition of many records builds in linear time; a name
    // finds the first node of it, in any case, as the tree's own Find does.
    QHash<QString, int> groupOf;
    std::vector<QHash<QString, int>> childOf(size_t(FGroups.Count()));
    for (int g = 0; g < FGroups.Count(); ++g) {
        // Each group gets a heading node made only for the tree; it is not added to FRecords.
        // Since the tree was just cleared, group g becomes child g.
        auto head = std::make_unique<TRptFieldRecord>();
        head->SetCaption(FGroups.GetName(g));
        head->SetFieldName(FGroups.GetName(g));
        FTree.NewChild(std::move(head));
        IndexFirst(groupOf, FGroups.GetName(g), g);
    }
    // Moving the pointer out leaves a null entry in FLoose, which marks the record as placed. The
    // address in FRecords stays valid because the record itself does not move.
    auto take = [this](size_t i) { return std::move(FLoose[i]); };
    // First pass: records without a sub-group go directly under their group. They must all be
    // there before the second pass, so a sub-record may come before its parent in the file.
    for (size_t i = 0; i < FRecords.size(); ++i) {
        TRptFieldRecord* record = FRecords[i];
        if (!record->SubGrpName().isEmpty() || !FLoose[i])
            continue;
        const auto g = groupOf.constFind(record->GroupName().toCaseFolded());
        if (g == groupOf.constEnd())
            continue;
        TTreeList* group = FTree.Child(*g);
        // The child's position is noted before it is added, while Count() still equals the index
        // it will have.
        IndexFirst(childOf[size_t(*g)], record->FieldName(), group->Count());
        group->NewChild(take(i));
    }
    // Second pass: the sub-group name is looked up among the field names placed in the same group.
    // Only first-pass records are indexed, so the tree has three levels at most. A record whose
    // parent is not found stays owned by FLoose and does not appear in the tree.
    for (size_t i = 0; i < FRecords.size(); ++i) {
        TRptFieldRecord* record = FRecords[i];
        if (record->SubGrpName().isEmpty() || !FLoose[i])
            continue;
        const auto g = groupOf.constFind(record->GroupName().toCaseFolded());
        if (g == groupOf.constEnd())
            continue;
        const QHash<QString, int>& children = childOf[size_t(*g)];
        const auto s = children.constFind(record->SubGrpName().toCaseFolded());
        if (s != children.constEnd())
            FTree.Child(*g)->Child(*s)->NewChild(take(i));
    }
}

void TObjStream::WriteBool(bool value) {
    const char b = value ? 1 : 0;
    FDevice.write(&b, 1);
}
void TObjStream::WriteInt(qint32 value) {
    char bytes[4];
    // The byte order is fixed as little-endian so that files can be exchanged between machines.
    qToLittleEndian(value, bytes);
    FDevice.write(bytes, 4);
}
void TObjStream::WriteText(const QString& value) {
    // The length counts UTF-16 units, not bytes, so "AB" takes 4 + 4 = 8 bytes.
    WriteInt(qint32(value.size()));
    for (QChar c : value) {
        char bytes[2];
        qToLittleEndian(c.unicode(), bytes);
        FDevice.write(bytes, 2);
    }
}
bool TObjStream::ReadBool(bool& value) {
    char b = 0;
    if (FDevice.read(&b, 1) != 1)
        return false;
    value = b != 0;
    return true;
}
bool TObjStream::ReadInt(qint32& value) {
    char bytes[4];
    if (FDevice.read(bytes, 4) != 4)
        return false;
    value = qFromLittleEndian<qint32>(bytes);
    return true;
}
bool TObjStream::ReadText(QString& value) {
    qint32 n = 0;
    // The length is checked against the bytes left before anything is allocated, so a damaged file
    // cannot request a huge string. The 64-bit product keeps n * 2 from overflowing.
    if (!ReadInt(n) || n < 0 || qint64(n) * 2 > FDevice.bytesAvailable())
        return false;
    const QByteArray bytes = FDevice.read(qint64(n) * 2);
    if (bytes.size() != qsizetype(n) * 2)
        return false;
    value.resize(n);
    for (qint32 i = 0; i < n; ++i)
        value[i] = QChar(qFromLittleEndian<quint16>(bytes.constData() + 2 * i));
    return true;
}

bool TReportDef::ReadCSV(const TCSVReader& rdr) { return FFields.ReadCSV(rdr); }

// The format has no field tags, so the order of writes here is the format itself: name, title,
// count, then seven texts, a code and a flag per record. Load must read them in the same order.
void TReportDef::Save(QIODevice& device) {
    TObjStream out(device);
    out.WriteText(FName);
    out.WriteText(FTitle);
    out.WriteInt(FFields.Count());
    for (int i = 0; i < FFields.Count(); ++i) {
        const TRptFieldRecord* r = FFields.GetRecord(i);
        for (const QString& text :
             {r->GroupName(), r->FieldName(), r->SubGrpName(), r->Caption(), r->TablName(), r->DataName(), r->StaticVal()})
            out.WriteText(text);
        out.WriteInt(r->FldCode());
        out.WriteBool(r->Checked());
    }
    FModified = false;
}

bool TReportDef::Load(QIODevice& device) {
    TObjStream in(device);
    FFields.Clear();
    qint32 count = 0;
    if (!in.ReadText(FName) || !in.ReadText(FTitle) || !in.ReadInt(count) || count < 0)
        return false;
    for (qint32 i = 0; i < count; ++i) {
        QString texts[7];
        qint32 code = 0;
        bool checked = true;
        // A short read clears the records already added before returning false, so no half-loaded
        // list remains.
        for (QString& text : texts)
            if (!in.ReadText(text))
                return FFields.Clear(), false;
        // The code is range-checked before it is cast to TFldCode below.
        if (!in.ReadInt(code) || !in.ReadBool(checked) || code < 0 || code >= FldCodeCount)
            return FFields.Clear(), false;
        auto r = std::make_unique<TRptFieldRecord>();
        r->SetGroupName(texts[0]);
        r->SetFieldName(texts[1]);
        r->SetSubGrpName(texts[2]);
        r->SetCaption(texts[3]);
        r->SetTablName(texts[4]);
        r->SetDataName(texts[5]);
        r->SetStaticVal(texts[6]);
        r->SetFldCode(TFldCode(code));
        r->SetChecked(checked);
        FFields.AddRecord(std::move(r));
    }
    // The tree is built only after the last record, because a parent may follow its sub-records.
    // Unlike ReadCSV, a count of 0 is accepted here and returns true.
    FFields.BuildTreeList();
    FModified = false;
    return true;
}
