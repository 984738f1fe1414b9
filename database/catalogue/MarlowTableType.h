#pragma once
#include <QString>

// The 46 local table kinds in catalogue order. The ordinal is stored nowhere, but callers
// iterate ranges of it (kinds 0-9 live in the data folder, 10-40 and 45 in each company folder,
// 41-44 in the reference-table folder), so the order is part of the contract.
enum TMarlowTableType {
    ttCompany,          // 0
    ttInsco,
    ttInvSel,
    ttInvMask,
    ttLien,
    ttOwner,            // 5
    ttDealer,
    ttRlst,
    ttInvu,
    ttInvuList,
    ttReg,              // 10
    ttReg2,
    ttRegComm,
    ttReg2Comm,
    ttRegPurge,
    ttReg2Purge,        // 15
    ttRegImport,
    ttReg2Import,
    ttInquiry,
    ttInqReg,
    ttInqArchive,       // 20
    ttConsDealer,
    ttDefaultTemplates,
    ttDefaults,
    ttIvMaster,
    ttIvDetail,         // 25
    ttStations,
    ttLogo,
    ttLogoBck,
    ttNivaPos,
    ttNivaPosWip,       // 30
    ttNivaInvPos,
    ttNivaPosTmp,
    ttNivaInvxList,
    ttInvPoComm,
    ttKpxAcctgIntrfc,   // 35
    ttRrAcctgIntrfc,
    ttAIPostTmpltDef,
    ttAIPostTmpltHdr,
    ttAIPostTmpltDtl,
    ttAIPostStatus,     // 40
    ttBody,
    ttBodyMap,
    ttMake,
    ttMakeMap,
    ttQADebitFee,       // 45
};

constexpr int MarlowTableTypeCount = 46;

// The old file names, indexed by kind ("QzRegt.db"). Every table user takes its names from here.
extern const char* const MarlowTableFiles[MarlowTableTypeCount];

// File name of a kind ("QzRegt.db"); empty for an ordinal outside the enumeration.
QString MarlowTableFileName(int type);
// Table name inside the folder's database: the file name without extension ("QzRegt").
QString MarlowTableName(int type);
// Table name of any old file name: "QzRegt.db" and "QZREGT.DB" give "QzRegt" / "QZREGT".
QString TableNameOfFile(const QString& fileName);

// Tables beside the 46 kinds.
inline const QString SuspenseRptFile = QStringLiteral("QzSuspenseRpt.db");
inline const QString SuspenseRptBackupFile = QStringLiteral("QzSuspenseRptBackup.db");
inline const QString ZipCodesFile = QStringLiteral("ZipCodes.db");
inline const QString StateCodesFile = QStringLiteral("QzStateCds.db");

// Favourite and user-changed rows kept across reloads of the reference rows (data folder).
inline const QString InsCoPrivFile = QStringLiteral("InsCoPriv.txt");
inline const QString LienPrivFile = QStringLiteral("LienPriv.txt");
