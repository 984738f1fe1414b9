/*
 * Answers the table catalogue's questions by passing them on to the application object and the
 * settings, both held by reference, so they must outlive this adapter. Nothing is cached here:
 * each call asks again and sees the current state.
 */
#include "app/window/QuorCatalogueServices.h"

#include "dealersys/accounting/dmdAI.h"

#include "shell/Global.h"
#include "app/application/Company.h"
#include "app/application/CustomQuorApplication.h"

QString TQuorCatalogueServices::DataPath() const { return App.DataPath(); }
QString TQuorCatalogueServices::TblsPath() const { return App.TblsPath(); }
QString TQuorCatalogueServices::BasePath() const { return App.BasePath(); }
// The folder name is appended without a separator, so AppPath must end with one.
QString TQuorCatalogueServices::PopulationPath() const { return App.AppPath() + QStringLiteral("TBLS/"); }
QString TQuorCatalogueServices::TableVersion() const { return Settings.TblVer(); }

QList<TCatalogueServices::TCompanyFolder> TQuorCatalogueServices::Companies() const {
    QStringList names;
    QList<int> ids;
    App.Company().GetCompanyNames(names, ids);
    QList<TCompanyFolder> folders;
    // The names are fetched because the call fills both lists; the ids alone lead to the folders.
    for (int id : ids)
        folders << TCompanyFolder{id, App.CompanyFolder(id)};
    return folders;
}

void TQuorCatalogueServices::MakeCompanyCurrent(int id) { App.Company().SetId(id); }
int TQuorCatalogueServices::ActiveCompanyId() const { return Settings.ActiveCompanyId(); }
bool TQuorCatalogueServices::MigrateRegt2Data() const { return Settings.MigrateRegt2Data(); }
void TQuorCatalogueServices::SetMigrateRegt2Data(bool value) { Settings.SetMigrateRegt2Data(value); }
void TQuorCatalogueServices::PrimeAIPostTmpltDef(const QString& folder) {
    // Without an accounting module instance the request is silently dropped.
    if (TdmdAI* ai = TdmdAI::Instance())
        ai->PrimeAIPostTmpltDef(folder);
}
