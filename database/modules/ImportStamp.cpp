/*
 * Marks an imported deal with its origin code and licence, then fills it with a template's
 * defaults. Of builds the stamp for a run, OpenCompanions readies the second table, and Apply
 * writes to the current rows of both, leaving the main row unposted.
 */
#include "database/modules/ImportStamp.h"

#include "database/crypto/EncTable.h"
#include "database/engine/DataSet.h"
#include "database/modules/TemplateDefaults.h"

TImportStamp TImportStamp::Of(const QString& origin, const QString& licence, bool direct, const QString& lastTemplateId) {
    TImportStamp stamp{origin, licence, 1};
    if (direct) {
        bool ok = false;
        stamp.TemplateId = lastTemplateId.trimmed().toInt(&ok);
        if (!ok)
            stamp.TemplateId = 0;
    }
    return stamp;
}

void TImportStamp::Apply(const QString& database, TDataSet& reg, TDataSet* companions) const {
    reg.FieldByName(u"MsgInd").SetAsString(MsgInd);
    reg.FieldByName(u"RequestCode").SetAsString(RequestCode);
    if (TemplateId == 0)
        return;
    // Locate moves the companion cursor as well as testing for the row, so the Edit below acts on
    // the row found; without a match the template goes to reg alone.
    const bool companion = companions && companions->Active() &&
                           companions->Locate(QStringLiteral("Control"), reg.FieldByName(u"Control").AsString());
    if (companion)
        companions->Edit();
    GetTemplateDefaults(database, reg, companion ? companions : nullptr, false, TemplateId);
    if (companion)
        companions->Post();
}

void TImportStamp::OpenCompanions(TEncTable& companions, const QString& company) {
    companions.SetDatabaseName(company);
    companions.SetTableName(QStringLiteral("QzRegt2"));
    if (companions.Exists())
        companions.Open();
}
