/*
 * Works out the display values of a registration row from its column texts. The dataset form of
 * Compute wraps the row in a lookup function and passes it to the other form, so both sources give
 * the same result. Amounts stay whole cents until they are written out, and dates are cut from the
 * text by position.
 */
#include "database/modules/RegCalcFields.h"

#include "database/engine/DataSet.h"
#include "database/engine/StoredForm.h"
#include "database/modules/RegDataModule.h"

namespace {
using TValueOf = std::function<std::optional<QString>(const char16_t*)>;
QString Text(const TValueOf& reg, const char16_t* name) { return reg(name).value_or(QString()); }
bool IsNull(const TValueOf& reg, const char16_t* name) { return !reg(name).has_value(); }
} // namespace

QString TRegCalcFields::MarlowDateToMDY(const QString& d) {
    QString text;
    WriteMDY(text, d);
    return text;
}

QString TRegCalcFields::FormatFees(qint64 cents) {
    char16_t text[40];
    return QString(reinterpret_cast<const QChar*>(text), FeesText(cents, text));
}

qsizetype TRegCalcFields::FeesText(qint64 cents, char16_t* text) {
    // "$1,234.50", negative amounts in parentheses; written digit by digit, no text in between.
    const quint64 magnitude = cents < 0 ? 0 - quint64(cents) : quint64(cents);
    char16_t digits[32];
    int n = 0;
    quint64 whole = magnitude / 100;
    do {
        // Digits are stored last first and n counts the commas too, so a comma falls at n = 3, 7,
        // 11. For 123450 cents the whole part 1234 is stored as "432,1" and copied out backwards
        // as "1,234".
        if (n > 0 && n % 4 == 3)
            digits[n++] = u',';
        digits[n++] = char16_t(u'0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    qsizetype at = 0;
    if (cents < 0)
        text[at++] = u'(';
    text[at++] = u'$';
    while (n > 0)
        text[at++] = digits[--n];
    const int fraction = int(magnitude % 100);
    text[at++] = u'.';
    text[at++] = char16_t(u'0' + fraction / 10);
    text[at++] = char16_t(u'0' + fraction % 10);
    if (cents < 0)
        text[at++] = u')';
    return at;
}

QDate TRegCalcFields::PurchaseDate(QStringView notary) {
    if (notary.isEmpty())
        return QDate();
    // A stored date is read without Qt's format parser (a list works this out for every deal).
    const QDate stored = TStoredForm::DateFromStored(notary);
    if (stored.isValid())
        return stored;
    // Reached only when the stored reading gave no valid date; text that does not form a date here
    // either yields an invalid QDate.
    QString mdy;
    WriteMDY(mdy, notary);
    return QDate::fromString(mdy, QStringLiteral("MM/dd/yyyy"));
}

qint64 TRegCalcFields::FeeCents(bool eftNull, QStringView eftAmount, QStringView leaseMail) {
    // A null EFTAmount gives 0 even when LeaseMail holds an amount. Text that is not a number adds
    // 0, because toLongLong returns 0 on failure.
    if (eftNull)
        return 0;
    qint64 cents = eftAmount.trimmed().toLongLong();
    if (!leaseMail.isEmpty())
        cents += leaseMail.trimmed().toLongLong();
    return cents;
}

TRegCalcFields TRegCalcFields::Compute(TDataSet& ds) {
    return Compute([&ds](const char16_t* name) -> std::optional<QString> {
        const TField* field = ds.FindField(name);
        if (field == nullptr || field->IsNull())
            return std::nullopt;
        return field->AsString();
    });
}

TRegCalcFields TRegCalcFields::Compute(const TValueOf& reg) {
    TRegCalcFields calc;
    calc.cFees = FormatFees(FeeCents(IsNull(reg, u"EFTAmount"), Text(reg, u"EFTAmount"), Text(reg, u"LeaseMail")));
    const QString notary = Text(reg, u"NotaryDate");
    calc.cPurchaseDate = MarlowDateToMDY(notary);
    calc.cPurchaseDate1 = PurchaseDate(notary);
    calc.cProcessDate = MarlowDateToMDY(Text(reg, u"EmisInsExpDate"));
    calc.cStatus = TRegDataModule::GetTransactionStatusString(Text(reg, u"TransactionStatus"));
    calc.cType = TRegDataModule::GetTagCodeString(Text(reg, u"PlateTagCode"));
    calc.cName = Name(Text(reg, u"Own1Type"), Text(reg, u"Own1LastName"), Text(reg, u"Own1FirstName"),
                      Text(reg, u"LeaseNameType"), Text(reg, u"LeaseName"), Text(reg, u"LeaseFirstName"));
    return calc;
}
