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
    return QStringLiteral("%1/%2/%3").arg(d.mid(4, 2), d.mid(6, 2), d.mid(0, 4));
}

QString TRegCalcFields::FormatFees(qint64 cents) {
    const qint64 magnitude = cents < 0 ? -cents : cents;
    QString whole = QString::number(magnitude / 100);
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, QLatin1Char(','));
    const QString amount = QStringLiteral("$") + whole + QLatin1Char('.') +
                           QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
    return cents < 0 ? QStringLiteral("(") + amount + QLatin1Char(')') : amount;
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
    if (IsNull(reg, u"EFTAmount")) {
        calc.cFees = FormatFees(0);
    } else {
        qint64 cents = Text(reg, u"EFTAmount").trimmed().toLongLong();
        const QString qaFee = Text(reg, u"LeaseMail");
        if (!qaFee.isEmpty())
            cents += qaFee.trimmed().toLongLong();
        calc.cFees = FormatFees(cents);
    }
    const QString notary = Text(reg, u"NotaryDate");
    calc.cPurchaseDate = MarlowDateToMDY(notary);
    if (!notary.isEmpty()) {
        // A stored date is read without Qt's format parser (a list works this out for every deal).
        const QDate stored = TStoredForm::DateFromStored(notary);
        calc.cPurchaseDate1 = stored.isValid() ? stored : QDate::fromString(calc.cPurchaseDate, QStringLiteral("MM/dd/yyyy"));
    }
    calc.cProcessDate = MarlowDateToMDY(Text(reg, u"EmisInsExpDate"));
    calc.cStatus = TRegDataModule::GetTransactionStatusString(Text(reg, u"TransactionStatus"));
    calc.cType = TRegDataModule::GetTagCodeString(Text(reg, u"PlateTagCode"));

    const QString ownType = Text(reg, u"Own1Type");
    const QString last = Text(reg, u"Own1LastName");
    if (ownType.startsWith(QLatin1Char('I'))) {
        const QString first = Text(reg, u"Own1FirstName");
        calc.cName = last.isEmpty() ? first : first.isEmpty() ? last : last + QStringLiteral(", ") + first;
    } else if (ownType.startsWith(QLatin1Char('L')) && !Text(reg, u"LeaseNameType").isEmpty() &&
               !Text(reg, u"LeaseName").isEmpty()) {
        const QString leaseName = Text(reg, u"LeaseName");
        calc.cName = Text(reg, u"LeaseNameType") != QLatin1String("I")
                         ? leaseName
                         : leaseName + QStringLiteral(", ") + Text(reg, u"LeaseFirstName");
    } else {
        calc.cName = last;
    }
    return calc;
}
