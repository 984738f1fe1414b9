/*
 * Gives typed access to one column of the owner's current row. Getters fetch the stored value
 * through ReadStored and convert it according to Def.Type; setters turn the given value into
 * stored form and pass it to WriteStored. The last argument has opposite senses in the two calls:
 * true asks ReadStored for the decoded value, but tells WriteStored that the value is already raw
 * stored data. The row, its edit state and the note of cut text all belong to the owner, so a
 * field holds no value of its own.
 */
#include "database/engine/Field.h"

#include <cmath>

#include "database/engine/DataSet.h"
#include "database/engine/StoredForm.h"

namespace {
// Treats NULL and empty text alike, so the getters below return their zero or invalid result for
// both. A number 0 is not empty.
bool IsEmptyValue(const QVariant& v) {
    return !v.isValid() || v.isNull() || (v.metaType().id() == QMetaType::QString && v.toString().isEmpty());
}
} // namespace

bool TField::IsNull() const { return IsEmptyValue(Owner->ReadStored(Idx, true)); }

QString TField::AsString() const { return TStoredForm::TextOf(Def.Type, Owner->ReadStored(Idx, true)); }

qint64 TField::AsInteger() const {
    const QVariant& v = Owner->ReadStored(Idx, true);
    if (IsEmptyValue(v))
        return 0;
    // Money is kept as cents in text, so 12.50 is stored as "1250" and comes back as 1250, not 12.
    // Text that is no whole number, such as "12.5", fails toLongLong and gives 0.
    switch (Def.Type) {
    case TFieldType::Float:
        return qRound64(v.toDouble());
    case TFieldType::Money:
    case TFieldType::Alpha:
    case TFieldType::Memo:
    case TFieldType::Date:
    case TFieldType::Time:
    case TFieldType::DateTime:
        return v.toString().trimmed().toLongLong();
    default:
        return v.toLongLong();
    }
}

double TField::AsFloat() const {
    const QVariant& v = Owner->ReadStored(Idx, true);
    if (IsEmptyValue(v))
        return 0.0;
    // Cents become an amount here: "1250" gives 12.5.
    if (Def.Type == TFieldType::Money)
        return double(v.toString().trimmed().toLongLong()) / 100.0;
    if (v.metaType().id() == QMetaType::QString)
        return v.toString().trimmed().toDouble();
    return v.toDouble();
}

qint64 TField::AsMoney() const {
    const QVariant& v = Owner->ReadStored(Idx, true);
    if (IsEmptyValue(v))
        return 0;
    // Rounding is needed because binary fractions fall short: 0.29 * 100 is slightly below 29, and
    // truncating would lose a cent.
    if (Def.Type == TFieldType::Float)
        return qRound64(v.toDouble() * 100.0);
    if (v.metaType().id() == QMetaType::QString)
        return v.toString().trimmed().toLongLong();
    return v.toLongLong();
}

QDate TField::AsDate() const {
    const QVariant& v = Owner->ReadStored(Idx, true);
    if (IsEmptyValue(v))
        return QDate();
    switch (Def.Type) {
    case TFieldType::Date:
        return TStoredForm::DateFromStored(v.toString());
    case TFieldType::DateTime:
        return TStoredForm::DateTimeFromStored(v.toString()).date();
    case TFieldType::Alpha:
    case TFieldType::Memo:
        return TStoredForm::DateFromText(v.toString()).value_or(QDate());
    // The remaining types have no date in them, so they give an invalid date instead of an error.
    default:
        return QDate();
    }
}

QTime TField::AsTime() const {
    const QVariant& v = Owner->ReadStored(Idx, true);
    if (IsEmptyValue(v))
        return QTime();
    if (Def.Type == TFieldType::DateTime)
        return TStoredForm::DateTimeFromStored(v.toString()).time();
    return TStoredForm::TimeFromStored(v.toString());
}

QDateTime TField::AsDateTime() const {
    const QVariant& v = Owner->ReadStored(Idx, true);
    if (IsEmptyValue(v))
        return QDateTime();
    // A plain date becomes midnight at the start of that day.
    if (Def.Type == TFieldType::Date)
        return QDateTime(TStoredForm::DateFromStored(v.toString()), QTime(0, 0));
    return TStoredForm::DateTimeFromStored(v.toString());
}

bool TField::AsBoolean() const {
    const QVariant& v = Owner->ReadStored(Idx, true);
    if (IsEmptyValue(v))
        return false;
    // Text that BoolFromText cannot interpret counts as false, just like an empty field.
    if (v.metaType().id() == QMetaType::QString)
        return TStoredForm::BoolFromText(v.toString()).value_or(false);
    return v.toLongLong() != 0;
}

QVariant TField::Value() const { return TStoredForm::FromStored(Def.Type, Owner->ReadStored(Idx, true)); }

QVariant TField::StoredValue() const { return Owner->ReadStored(Idx, false); }

// Records the column and the full length, for example {Idx, 14} for 14 characters in a field of
// width 10. While Cut is set, later cuts do not replace it, so the first one is kept.
void TField::NoteCut(qsizetype length) {
    if (Def.Type == TFieldType::Alpha && Def.Size > 0 && length > Def.Size && !Owner->Cut &&
        (Owner->St == TDataSetState::Edit || Owner->St == TDataSetState::Insert))
        Owner->Cut = std::pair{Idx, length};
}

void TField::SetAsString(const QString& value) {
    // The length must come from the original text, because the converted value is already
    // shortened.
    NoteCut(value.size());
    Owner->WriteStored(Idx, TStoredForm::TextToStored(Def, value), false);
}

// Compares after conversion, so an overlong text whose cut form equals the held value counts as
// unchanged, though the cut is still noted.
bool TField::SetAsStringIfChanged(const QString& value) {
    NoteCut(value.size());
    const QVariant stored = TStoredForm::TextToStored(Def, value);
    if (Owner->St == TDataSetState::Edit && (Def.Type == TFieldType::Alpha || Def.Type == TFieldType::Memo)) {
        // The value the row holds now: the edited one when set, else the row as read (plain text
        // for an enciphered column). Empty text is kept as NULL, so only a true NULL matches it;
        // a stored '' is rewritten.
        const QVariant& now = Owner->ReadStored(Idx, true);
        const bool nowNull = !now.isValid() || now.isNull();
        const bool same = stored.isNull() ? nowNull
                                          : !nowNull && now.metaType().id() == QMetaType::QString &&
                                                *static_cast<const QString*>(now.constData()) ==
                                                    *static_cast<const QString*>(stored.constData());
        if (same) {
            // WriteStored is skipped on this path, so the row has to be marked as modified here.
            Owner->ModifiedFlag = true;
            return false;
        }
    }
    Owner->WriteStored(Idx, stored, false);
    return true;
}

void TField::SetAsInteger(qint64 value) {
    Owner->WriteStored(Idx, TStoredForm::ToStored(Def, QVariant::fromValue<qlonglong>(value)), false);
}

void TField::SetAsFloat(double value) { Owner->WriteStored(Idx, TStoredForm::ToStored(Def, value), false); }

void TField::SetAsMoney(qint64 cents) {
    // Money and text fields keep cents as integer text; other types take the amount.
    if (Def.Type == TFieldType::Money) {
        Owner->WriteStored(Idx, TStoredForm::MoneyToStored(cents), false);
        return;
    }
    // With 1250 cents a Float gets 12.5, a text field "1250", and other types the number 1250,
    // which matches how AsMoney reads them back.
    QVariant v;
    if (Def.Type == TFieldType::Float)
        v = double(cents) / 100.0;
    else if (TStoredForm::IsTextType(Def.Type))
        v = TStoredForm::MoneyToStored(cents);
    else
        v = QVariant::fromValue<qlonglong>(cents);
    Owner->WriteStored(Idx, TStoredForm::ToStored(Def, v), false);
}

void TField::SetAsDate(const QDate& value) {
    // An invalid date is written as NULL and never reaches the conversion; the time and date-time
    // setters do the same.
    Owner->WriteStored(Idx, value.isValid() ? TStoredForm::ToStored(Def, value) : QVariant(), false);
}

void TField::SetAsTime(const QTime& value) {
    Owner->WriteStored(Idx, value.isValid() ? TStoredForm::ToStored(Def, value) : QVariant(), false);
}

void TField::SetAsDateTime(const QDateTime& value) {
    Owner->WriteStored(Idx, value.isValid() ? TStoredForm::ToStored(Def, value) : QVariant(), false);
}

void TField::SetAsBoolean(bool value) { Owner->WriteStored(Idx, TStoredForm::ToStored(Def, value), false); }

void TField::SetValue(const QVariant& value) {
    // Only a value that is already text can be noted as cut here; other variants go straight to
    // conversion.
    if (value.metaType().id() == QMetaType::QString)
        NoteCut(static_cast<const QString*>(value.constData())->size());
    Owner->WriteStored(Idx, TStoredForm::ToStored(Def, value), false);
}

void TField::SetStoredValue(const QVariant& stored) { Owner->WriteStored(Idx, stored, true); }

void TField::Clear() { Owner->WriteStored(Idx, QVariant(), false); }
