#pragma once
#include <QList>
#include <QString>

// What the table catalogue needs of the application object, the settings and the data modules,
// plugged in by the caller (the main window at start-up, the company editor, the updater, the
// accounting data module). Folder paths may end with or without a separator.
class TCatalogueServices {
public:
    struct TCompanyFolder {
        int Id = 0;
        QString Folder; // data folder + "Company " + id
    };

    virtual ~TCatalogueServices() = default;

    virtual QString DataPath() const = 0;
    // Reference-table folder (QzMake, QzBody, the ZIP and state-code tables).
    virtual QString TblsPath() const = 0;
    virtual QString BasePath() const = 0;
    // Folder the population files ("<table>.txt") are read from; the reference-table folder
    // unless the caller keeps them elsewhere (the "TBLS" folder beside the program).
    virtual QString PopulationPath() const { return TblsPath(); }

    // Name of the current version column ("Ver" + characters 2 to 5 of the communications
    // version; the settings facade's TblVer).
    virtual QString TableVersion() const = 0;

    // The companies of the company list, in list order.
    virtual QList<TCompanyFolder> Companies() const = 0;
    // Makes a company current (the company record's Id); the preparation of the company
    // folders walks the companies through it and restores ActiveCompanyId afterwards.
    virtual void MakeCompanyCurrent(int id) { (void)id; }
    virtual int ActiveCompanyId() const { return 0; }

    // The setting MigrateRegt2Data (key "MigrateRegt2", default true).
    virtual bool MigrateRegt2Data() const = 0;
    virtual void SetMigrateRegt2Data(bool value) = 0;

    // After the posting-template definitions were created and filled in a folder: the
    // accounting data module points its definition table there and re-primes it
    // (PrimeAIPostTmpltDef). Raising here reaches the creator of the table.
    virtual void PrimeAIPostTmpltDef(const QString& folder) { (void)folder; }
};
