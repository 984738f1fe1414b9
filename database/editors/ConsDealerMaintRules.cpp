/*
 * Narrows the base rules for consolidated dealers: FieldValid holds the one length rule, and
 * InvalidFieldsNote asks it again for each required box, so the check and its message cannot
 * disagree. BeforeWrite fills in the key of a new dealer through the data module.
 */
#include "database/editors/ConsDealerMaintRules.h"

#include "database/modules/RegDataModule.h"

TConsDealerMaintRules::TConsDealerMaintRules(TRegDataModule& dm)
    : TMaintRules(dm.dtConsDealer, "DealerId", {"DealerName", "DealerNo", "CMFNo", "SalesTaxNo"}), Dm(dm) {}

bool TConsDealerMaintRules::FieldValid(const QString& field, const QString& value) const {
    // The length is taken untrimmed, so spaces count: 7 or 9 characters fail. The other fields
    // keep the base rule.
    if (field.compare(QLatin1String("DealerNo"), Qt::CaseInsensitive) == 0)
        return value.length() == 8;
    return TMaintRules::FieldValid(field, value);
}

QString TConsDealerMaintRules::InvalidFieldsNote(const TFieldValues& values) const {
    // Every box may be filled while one is still wrong: name it, and the length it wants.
    QStringList lines;
    if (!FieldValid("DealerName", values.value("DealerName")))
        lines << QStringLiteral("Dealer Name: required.");
    if (const QString cmf = values.value("DealerNo"); !FieldValid("DealerNo", cmf))
        lines << QStringLiteral("CMF Number: exactly 8 characters needed, %1 entered.").arg(cmf.length());
    if (!FieldValid("CMFNo", values.value("CMFNo")))
        lines << QStringLiteral("Dealer No: required.");
    return lines.join("\r");
}

void TConsDealerMaintRules::BeforeWrite(const TFieldValues& values, bool isNew) {
    // An existing dealer keeps its DealerId; only an inserted row gets one.
    if (!isNew)
        return;
    FTable.FieldByName(u"DealerId").SetAsInteger(Dm.GetNewConsDealerId());
    FTable.FieldByName(u"DealerName").SetAsString(values.value("DealerName"));
}
