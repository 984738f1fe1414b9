/*
 * Attaches the cipher of the installed set-up to a query for as long as it is open. An open asks
 * for cipher and column list only while FEncBase is null, runs the base open, then sets a codec
 * for the listed Memo columns; a close undoes all of this. The codec is built on the set-up's own
 * cipher, not one owned here.
 */
#include "database/crypto/EncQuery.h"

#include "database/crypto/EncCodec.h"
#include "database/crypto/InitEnc.h"

namespace {

// Listed columns that the layout keeps as Memo: only those hold cipher text.
QStringList CipherColumns(const TTableDef& def, const QStringList& fields) {
    QStringList columns;
    for (const QString& entry : fields) {
        const TFieldDef* field = def.Field(TInitEnc::EntryName(entry));
        if (field != nullptr && field->Type == TFieldType::Memo)
            columns << field->Name;
    }
    return columns;
}

} // namespace

void TEncQuery::InternalOpen() {
    if (FEncBase == nullptr) {
        if (TInitEnc* init = TInitEnc::Instance()) {
            const TEncAttachment attachment = init->SetEncBaseForQuery(SQL());
            FEncBase = attachment.EncBase;
            FEncryptFields = attachment.EncryptFields;
        }
    }
    TQuery::InternalOpen();
    // Views from an earlier open go, so CalcField makes new ones for the current column list.
    FCalcFields.clear();
    if (FEncBase != nullptr)
        SetCodec(std::make_shared<TEncCodec>(*FEncBase), CipherColumns(Definition(), FEncryptFields));
    else
        ClearCodec();
}

void TEncQuery::InternalClose() {
    TQuery::InternalClose();
    FCalcFields.clear();
    FEncBase = nullptr;
    FEncryptFields.clear();
    ClearCodec();
}

TEncDateTimeField* TEncQuery::CalcField(const QString& name) {
    if (!Active() || FEncBase == nullptr)
        return nullptr;
    return EncCalc::Find(*this, FEncryptFields, FCalcFields, name);
}
