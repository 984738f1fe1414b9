/*
 * Turns a table kind into its file name and table name. An ordinal outside 0 to 45 becomes an
 * empty string, which passes through the extension stripping unchanged.
 */
#include "database/catalogue/MarlowTableType.h"

// The position is the ordinal of the enumeration, so the two orders must change together: entry
// 10, ttReg, is QzRegt.db. The compiler rejects too many names but not too few, which would leave
// null pointers at the end.
const char* const MarlowTableFiles[MarlowTableTypeCount] = {
    "QzCompny.db",     "QzInsCo.db",      "QzIvSelect.db",     "QzIvMask.db",       "QzLienhd.db",
    "QzOwner.db",      "QzCrtesy.db",     "QzRlst.db",         "QzInvu.db",         "QzInvuLs.db",
    "QzRegt.db",       "QzRegt2.db",      "QzRegtCm.db",       "QzRegt2Cm.db",      "QzRegtPg.db",
    "QzRegt2Pg.db",    "QzRegImport.db",  "QzReg2Import.db",   "QzInq.db",          "QzInqReg.db",
    "QzInqArc.db",     "QzCnsdlr.db",     "QzDfTmpl.db",       "QzDefault.db",      "QzIvMaster.db",
    "QzIvDetail.db",   "QzStations.db",   "QzLogo.db",         "QzLogoBck.db",      "NivaPos.db",
    "NivaPosWip.db",   "NivaInvPos.db",   "NivaPosTmp.db",     "NivaInvxlist.db",   "InvPoComm.db",
    "KpxAcctgIntrfc.db", "RrAcctgIntrfc.db", "AIPostTmpltDef.db", "AIPostTmpltHdr.db", "AIPostTmpltDtl.db",
    "AIPostStatus.db", "QzBody.db",       "QzBodMap.db",       "QzMake.db",         "QzMakMap.db",
    "QzQADebitFee.db",
};

QString MarlowTableFileName(int type) {
    if (type < 0 || type >= MarlowTableTypeCount)
        return QString();
    return QString::fromLatin1(MarlowTableFiles[type]);
}

QString MarlowTableName(int type) { return TableNameOfFile(MarlowTableFileName(type)); }

QString TableNameOfFile(const QString& fileName) {
    // Only the last dot starts the extension: a folder part is never passed here.
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? fileName : fileName.left(dot);
}
