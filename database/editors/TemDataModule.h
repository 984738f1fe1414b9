#pragma once
#include <QString>
#include <QStringList>

#include <memory>

#include "database/crypto/EncTable.h"
#include "database/engine/Query.h"
#include "database/engine/Table.h"

class TModuleDatabases;

// The template data module: the smaller twin of the central data module with the same named
// databases (shared through TModuleDatabases) and an older set of tables and queries. The
// default-values editor works on its template, make, lienholder and registration tables; the
// daily run closes its tables before it backs a company up. Created and freed together with the
// central module; no table is open after construction.
//
// Expects TModuleEnvironment::Current() to be filled. Opening a missing table raises
// EDatabaseError to the caller. User-interface thread only.
class TTemDataModule {
public:
    TTemDataModule();
    ~TTemDataModule();
    TTemDataModule(const TTemDataModule&) = delete;
    TTemDataModule& operator=(const TTemDataModule&) = delete;

    // The one instance of the run (nullptr when none exists).
    static TTemDataModule* Instance();

    TModuleDatabases& Databases() { return *Dbs; }

    // --- registrations and inquiries (company database, enciphered) ---
    TEncTable RegTbl, RegCommTbl, RegPurgeTbl, RegXfrTbl, dtReg, RegFindTbl;
    TEncTable InqTbl, InqArchTbl, InqListTbl, InqRepTbl, InqFindTbl, dtInq, dtInqXfer, InqPreTbl;
    // --- templates and consolidated dealers (company database) ---
    TTable DefTemplateTbl, DefaultsTbl, FindKeyTbl, dtDefTemplateList, dtConsDealer, dtConsDlrList;
    // --- shared data folder ---
    TEncTable dtOwner, dtOwnerList;
    TTable dtLien, dtLienList, dtCompany, dtInsCo, QzIvSelect;
    TQuery sqLienName1, sqLienName2, sqLienCode1, sqLienCode2;
    // --- reference tables ---
    TTable MakeTbl, BodyTbl, RegMakeTbl, BodyMapTbl, MakeMapTbl, StateCdTbl;
    TQuery sqZip;

    QStringList RegSelList, InqSelList;

    const QString& SortFieldName() const { return FSortFieldName; }
    void SetSortFieldName(const QString& indexName) { OpenRegTbl(indexName); }
    bool OpenRegTbl(const QString& indexName);

    void OpenVehTbls();
    void CloseVehTbls();
    void ClearCommTbl(TTable& table);

    int CurrentDefaultTemplate();
    void SetCurrentDefaultTemplate(int id);
    QString CurrentDefaultTemplateName();
    void SetCurrentDefaultTemplateName(const QString& description);

    // Lowest id from 1 upward that no row holds.
    int GetNewLienID();
    int GetNewOwnerId();

    // Re-points the company database at the current company's folder; open tables stay open.
    void ResetCompanyDBPath();

    // The tables the default-values editor opens, and their closing.
    void OpenTemplateEditorTables();
    void CloseTemplateEditorTables();

private:
    int LowestFreeId(TTable& table, const QString& field);

    std::shared_ptr<TModuleDatabases> Dbs;
    QString FSortFieldName;
};
