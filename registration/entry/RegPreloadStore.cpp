/*
 * Keeps the preload requests as rows of the data module's InqPreTbl, whose current row is shared
 * state: Remove deletes whichever row the table stands on.
 */
#include "registration/entry/RegPreloadStore.h"

#include "database/engine/Field.h"
#include "database/modules/RegDataModule.h"
#include "database/modules/RegRecord.h"

void TRegPreloadStore::Clear() {
    TEncTable& inq = Dm.InqPreTbl;
    if (!inq.Active())
        inq.Open();
    Dm.ClearCommTbl(inq);
}

void TRegPreloadStore::AddRequest(const QString& reference, const QString& control, int templateId,
                                  const QString& transfer, const QString& requestor, const QString& request) {
    TEncTable& inq = Dm.InqPreTbl;
    TRegRecord::InitInqRecord(inq, reference, control);
    // Edit changes the current row, so the table is first positioned on this reference's row. The
    // fields reach the table only with Post.
    inq.Locate(QStringLiteral("Reference"), reference);
    inq.Edit();
    inq.FieldByName(u"InqExtra").SetAsString(QString::number(templateId));
    inq.FieldByName(u"TransferOption").SetAsString(transfer);
    inq.FieldByName(u"Request").SetAsString(request);
    inq.FieldByName(u"Requestor").SetAsString(requestor);
    inq.Post();
}

void TRegPreloadStore::Remove() { Dm.InqPreTbl.Delete(); }
