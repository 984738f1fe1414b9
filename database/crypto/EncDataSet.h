#pragma once
#include <QStringList>
#include <memory>

#include "database/crypto/EncCodec.h"
#include "database/crypto/EncDateTimeField.h"
#include "database/crypto/InitEnc.h"
#include "database/engine/TableDef.h"

// What the encrypting table and query share: on every open without a cipher, ask the installed
// TInitEnc for the cipher and the column list (AskInitEnc says for what: a table name or a SQL
// text), then put the listed columns that the layout keeps as Memo under the cipher. Closing
// drops the cipher and the list, so the next open asks again.
template <class TBase>
class TEncDataSet : public TBase {
public:
    void SetEncryptFields(const QStringList& fields) { FEncryptFields = fields; }
    const QStringList& EncryptFields() const { return FEncryptFields; }
    // Attaches the cipher (not owned); nullptr detaches.
    void SetEncBase(TEncBase* encBase) { FEncBase = encBase; }
    TEncBase* EncBase() const { return FEncBase; }

    // The date view of a "D" column ("InsEffDateCalc"); nullptr when there is none.
    TEncDateTimeField* CalcField(const QString& name) {
        if (!this->Active() || FEncBase == nullptr)
            return nullptr;
        return EncCalc::Find(*this, FEncryptFields, FCalcFields, name);
    }

protected:
    virtual TEncAttachment AskInitEnc(TInitEnc& init) = 0;

    void InternalOpen() override {
        if (FEncBase == nullptr) {
            if (TInitEnc* init = TInitEnc::Instance()) {
                const TEncAttachment attachment = AskInitEnc(*init);
                FEncBase = attachment.EncBase;
                FEncryptFields = attachment.EncryptFields;
            }
        }
        TBase::InternalOpen();
        FCalcFields.clear();
        if (FEncBase != nullptr)
            this->SetCodec(std::make_shared<TEncCodec>(*FEncBase), CipherColumns(this->Definition(), FEncryptFields));
        else
            this->ClearCodec();
    }

    void InternalClose() override {
        TBase::InternalClose();
        FCalcFields.clear();
        FEncBase = nullptr;
        FEncryptFields.clear();
        this->ClearCodec();
    }

private:
    // Listed columns that the layout keeps as Memo: only those hold cipher text.
    static QStringList CipherColumns(const TTableDef& def, const QStringList& fields) {
        QStringList columns;
        for (const QString& entry : fields) {
            const TFieldDef* field = def.Field(TInitEnc::EntryName(entry));
            if (field != nullptr && field->Type == TFieldType::Memo)
                columns << field->Name;
        }
        return columns;
    }

    TEncBase* FEncBase = nullptr;
    QStringList FEncryptFields;
    TEncCalcFields FCalcFields;
};
