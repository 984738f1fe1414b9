/*
 * Presents a text column as a date and time. A view keeps the column name and looks the field up
 * in its dataset on each access, so a missing column reads as null and ignores writes.
 * EncCalc::Find creates these views on demand and keeps them in the caller's list.
 */
#include "database/crypto/EncDateTimeField.h"

#include "database/crypto/EncCodec.h"
#include "database/crypto/InitEnc.h"
#include "database/engine/DataSet.h"
#include "database/engine/StoredForm.h"

TEncDateTimeField::TEncDateTimeField(TDataSet& dataSet, const QString& column) : Owner(dataSet), Column(column) {}

QDateTime TEncDateTimeField::FromText(const QString& raw) {
    const QString text = TEncCodec::TrimControl(raw);
    if (text.contains(QLatin1Char('/'))) {
        const QString format = TStoredForm::DateTextFormat();
        // The form with a time is tried first; a date alone then counts as midnight.
        QDateTime value = QDateTime::fromString(text, format + QStringLiteral(" hh:mm:ss"));
        if (!value.isValid())
            value = QDateTime(QDate::fromString(text, format), QTime(0, 0));
        return value.isValid() ? value : QDateTime();
    }
    if (text.size() != 8)
        return QDateTime();
    // Eight characters are read as month, day, year: "07042023" is 4 July 2023. Parts that are not
    // numbers become 0, which makes the date invalid and the result null.
    const QDate date(text.mid(4, 4).toInt(), text.mid(0, 2).toInt(), text.mid(2, 2).toInt());
    return date.isValid() ? QDateTime(date, QTime(0, 0)) : QDateTime();
}

QString TEncDateTimeField::ToText(const QDateTime& value) {
    if (!value.isValid())
        return QString();
    const QString format = TStoredForm::DateTextFormat();
    // Midnight is written without a time, and FromText reads that back as midnight.
    if (value.time() == QTime(0, 0))
        return value.date().toString(format);
    return value.toString(format + QStringLiteral(" hh:mm:ss"));
}

bool TEncDateTimeField::IsNull() const {
    const TField* field = Owner.FindField(Column);
    return field == nullptr || field->IsNull();
}

QDateTime TEncDateTimeField::AsDateTime() const {
    const TField* field = Owner.FindField(Column);
    if (field == nullptr || field->IsNull())
        return QDateTime();
    return FromText(field->AsString());
}

void TEncDateTimeField::SetAsDateTime(const QDateTime& value) {
    if (TField* field = Owner.FindField(Column))
        field->SetAsString(ToText(value));
}

void TEncDateTimeField::Clear() {
    if (TField* field = Owner.FindField(Column))
        field->Clear();
}

// The returned view belongs to calc and is valid only until that list is cleared. Repeated calls
// for one name return the same view.
TEncDateTimeField* EncCalc::Find(TDataSet& dataSet, const QStringList& fields, TEncCalcFields& calc,
                                 const QString& name) {
    for (const auto& view : calc)
        if (view->FieldName().compare(name, Qt::CaseInsensitive) == 0)
            return view.get();
    if (!name.endsWith(QStringLiteral("Calc"), Qt::CaseInsensitive))
        return nullptr;
    // Dropping the four letters of "Calc" turns "InsEffDateCalc" into "InsEffDate", which must be
    // listed with kind "D".
    const QString column = name.left(name.size() - 4);
    for (const QString& entry : fields) {
        if (TInitEnc::EntryKind(entry) != QLatin1Char('D'))
            continue;
        if (TInitEnc::EntryName(entry).compare(column, Qt::CaseInsensitive) != 0)
            continue;
        const TField* field = dataSet.FindField(column);
        if (field == nullptr)
            return nullptr;
        calc.push_back(std::make_unique<TEncDateTimeField>(dataSet, field->FieldName()));
        return calc.back().get();
    }
    return nullptr;
}
