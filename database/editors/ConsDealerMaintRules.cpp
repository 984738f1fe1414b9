#include "database/editors/ConsDealerMaintRules.h"

#include "database/modules/RegDataModule.h"

TConsDealerMaintRules::TConsDealerMaintRules(TRegDataModule& dm)
    : TMaintRules(dm.dtConsDealer, "DealerId", {"DealerName", "DealerNo", "CMFNo", "SalesTaxNo"}), Dm(dm) {}

bool TConsDealerMaintRules::FieldValid(const QString& field, const QString& value) const {
    if (field.compare(QLatin1String("DealerNo"), Qt::CaseInsensitive) == 0)
        return value.length() == 8;
    return TMaintRules::FieldValid(field, value);
}

void TConsDealerMaintRules::BeforeWrite(const TFieldValues& values, bool isNew) {
    if (!isNew)
        return;
    FTable.FieldByName(u"DealerId").SetAsInteger(Dm.GetNewConsDealerId());
    FTable.FieldByName(u"DealerName").SetAsString(values.value("DealerName"));
}
