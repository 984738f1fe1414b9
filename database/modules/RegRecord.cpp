/*
 * Fills in the starting values of new deal rows and new inquiry rows. For a deal, fixed values and
 * environment settings go in first, then the deal type's codes, then the template, and a last step
 * forces the values that tag code X needs. The main and companion rows share one control number
 * and are committed together. An exception on the way leaves the commit uncalled.
 */
#include "database/modules/RegRecord.h"

#include "database/engine/DataSet.h"
#include "database/engine/Database.h"
#include "database/engine/Transaction.h"
#include "database/modules/ModuleEnvironment.h"
#include "database/modules/TemplateDefaults.h"
#include "platform/Clock.h"

#include <memory>

namespace {

void Set(TDataSet& ds, const char16_t* field, const QString& value) { ds.FieldByName(field).SetAsString(value); }

// One transaction for the deal's rows when they live in a database.
std::unique_ptr<TTransaction> Begin(TDataSet& ds) {
    if (TDatabase* db = ds.Database())
        return std::make_unique<TTransaction>(*db);
    // Null means the data set has no database. Callers must test for it before committing, and
    // their posts then run without a transaction.
    return nullptr;
}

} // namespace

// An index other than -1 is the user's choice and wins. With -1 the registration setting decides:
// 1 returns 1, while 2 defers to the separate new-deal setting.
int TRegRecord::TransProc(int transProcIndex) {
    if (transProcIndex != -1)
        return transProcIndex;
    const TModuleEnvironment& env = TModuleEnvironment::Current();
    const int regProcType = env.CurrentRegProcType();
    if (regProcType != 2)
        return regProcType;
    return env.CurrentNewTransProc();
}

void TRegRecord::InitRegRecord(TDataSet& table, TDataSet& table2, const QString& controlNumber, int templateId,
                               int dealTypeIndex, int transProcIndex) {
    const TModuleEnvironment& env = TModuleEnvironment::Current();
    auto transaction = Begin(table);
    table.Insert();
    table2.Insert();
    Set(table, u"Control", controlNumber);
    Set(table2, u"Control", controlNumber);

    Set(table, u"UserID", env.CurrentUserId());
    Set(table, u"Version", env.CurrentCommVer());
    Set(table, u"StateCode", QStringLiteral("QZ01"));
    Set(table, u"CompanyCode", env.CurrentMarlowCode());
    Set(table, u"RequestCode", env.CurrentDMVLicense());
    Set(table, u"MarlowLevel", QStringLiteral("3"));
    Set(table, u"OwnNames", QStringLiteral("1"));
    Set(table, u"OwnConnect", QStringLiteral("O"));
    Set(table, u"LienNames", QStringLiteral("P"));
    Set(table, u"VehicleStatus", QStringLiteral("N"));
    Set(table, u"VehOdomStatus", QStringLiteral("A"));
    Set(table, u"VehPrevTitleNum", QStringLiteral("QZ"));
    Set(table, u"PlateTagCode", QStringLiteral("N"));
    Set(table, u"PlateIssueDate", TClock::Instance().Today().toString(QStringLiteral("yyyyMMdd")));
    Set(table, u"MsgInd", env.CurrentManualOrigin());

    // These setting-based values survive only for deal type 3 and for indexes outside 0 to 4. Type
    // 2 is fixed, and types 0, 1 and 4 go by transProcIndex, where any value but 0 gives PEND with
    // I. So type 1 with index 0 becomes REGT, J and tag code L.
    const bool twoStepSetting = env.CurrentRegProcType() == 1;
    QString status = twoStepSetting ? QStringLiteral("I") : QStringLiteral("J");
    QString type = twoStepSetting ? QStringLiteral("PEND") : QStringLiteral("REGT");
    switch (dealTypeIndex) {
    case 2:
        type = QStringLiteral("RENC");
        status = QStringLiteral("J");
        break;
    case 0:
    case 1:
    case 4:
        type = transProcIndex == 0 ? QStringLiteral("REGT") : QStringLiteral("PEND");
        status = transProcIndex == 0 ? QStringLiteral("J") : QStringLiteral("I");
        break;
    default:
        break;
    }
    Set(table, u"TransactionStatus", status);
    Set(table, u"TransType", type);
    static const char* const tagCodes[] = {"N", "L", "S", "X", "LS"};
    // An index out of range keeps the N set above.
    if (dealTypeIndex >= 0 && dealTypeIndex < 5)
        Set(table, u"PlateTagCode", QLatin1String(tagCodes[dealTypeIndex]));

    // Runs after the defaults and before the X check, so that check sees the tag code the template
    // left, not just the one from dealTypeIndex.
    GetTemplateDefaults(env.CurrentCompanyPath(), table, &table2, false, templateId);

    if (table.FieldByName(u"PlateTagCode").AsString() == QLatin1String("X")) {
        Set(table, u"TransType", QStringLiteral("REGT"));
        Set(table, u"TransactionStatus", QStringLiteral("J"));
        Set(table, u"LienNames", QStringLiteral("N"));
        Set(table, u"Fee4", QStringLiteral("00000000"));
        Set(table, u"Dealer", env.CurrentDMVLicense());
    }
    // The companion is posted first, so it already exists when the main row is stored.
    table2.Post();
    table.Post();
    if (transaction)
        transaction->Commit();
}

void TRegRecord::InitInqRecord(TDataSet& inqTable, const QString& controlNumber, const QString& origControlNumber) {
    const TModuleEnvironment& env = TModuleEnvironment::Current();
    auto transaction = Begin(inqTable);
    // Searches afresh after each delete until no row holds this reference, so duplicates go too
    // and the new row is the only one.
    while (inqTable.Locate(QStringLiteral("Reference"), controlNumber))
        inqTable.Delete();
    inqTable.Insert();
    Set(inqTable, u"CompCode", env.CurrentMarlowCode());
    Set(inqTable, u"MarlowLevel", QStringLiteral("3"));
    Set(inqTable, u"Reference", controlNumber);
    Set(inqTable, u"MarlowRef", origControlNumber);
    Set(inqTable, u"Version", env.CurrentCommVer());
    Set(inqTable, u"TranType", QStringLiteral("TINQ"));
    Set(inqTable, u"StateCode", QStringLiteral("QZ02"));
    Set(inqTable, u"TransferOption", QStringLiteral("N"));
    inqTable.Post();
    if (transaction)
        transaction->Commit();
}
