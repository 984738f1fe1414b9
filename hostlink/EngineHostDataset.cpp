#include "hostlink/EngineHostDataset.h"

#include "database/crypto/EncDateTimeField.h"
#include "database/crypto/EncTable.h"
#include "database/crypto/InitEnc.h"
#include "database/engine/DataSet.h"
#include "database/engine/DatabaseError.h"

namespace {
QStringList DefaultEncryptFields(TDataSet& dataSet) {
    if (auto* enc = dynamic_cast<TEncTable*>(&dataSet))
        return enc->EncryptFields();
    return {};
}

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

QString TEngineHostRow::GetText(const QString& name) const {
    TField* field = Data.FindField(name);
    if (!field || field->IsNull())
        return {};
    // Dates travel as yyyymmdd whatever the display format.
    if (field->DataType() == TFieldType::Date)
        return field->AsDate().toString(QStringLiteral("yyyyMMdd"));
    return field->AsString();
}

void TEngineHostRow::SetText(const QString& name, const QString& value) {
    TField* field = Data.FindField(name);
    if (!field)
        return;
    if (value.isEmpty()) {
        field->Clear();
    } else if (field->DataType() == TFieldType::Date) {
        const QDate date = QDate::fromString(value, QStringLiteral("yyyyMMdd"));
        if (date.isValid())
            field->SetAsDate(date);
        else
            field->Clear();
    } else {
        field->SetAsString(value);
    }
}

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

void TEngineHostDataset::DeleteAll() {
    Data.First();
    while (!Data.IsEmpty())
        Data.Delete();
}
