#pragma once
#include "database/catalogue/CatalogueServices.h"

class TCustomQuorApplication;
class TGlobal;

// The table catalogue's view of the running station: the application object's folders and
// company list, the settings facade's table version and migration flag. Population files are
// read from "TBLS" beside the program.
class TQuorCatalogueServices : public TCatalogueServices {
public:
    TQuorCatalogueServices(TCustomQuorApplication& app, TGlobal& settings) : App(app), Settings(settings) {}

    QString DataPath() const override;
    QString TblsPath() const override;
    QString BasePath() const override;
    QString PopulationPath() const override;
    QString TableVersion() const override;
    QList<TCompanyFolder> Companies() const override;
    void MakeCompanyCurrent(int id) override;
    int ActiveCompanyId() const override;
    bool MigrateRegt2Data() const override;
    void SetMigrateRegt2Data(bool value) override;
    void PrimeAIPostTmpltDef(const QString& folder) override;

private:
    TCustomQuorApplication& App;
    TGlobal& Settings;
};
