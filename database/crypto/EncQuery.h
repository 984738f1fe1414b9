#pragma once
#include <QStringList>

#include "database/crypto/EncDateTimeField.h"
#include "database/engine/Query.h"

class TEncBase;

// A query whose listed result columns are read in clear. On every open without a cipher it
// asks the installed TInitEnc for the cipher and the column list of its SQL text (the first
// table family the text names). Only result columns that are Memo in their table's layout pass
// through the cipher. Parameters are never enciphered: a query that writes a listed column
// must bind EncryptString of the value itself. Closing drops the cipher and the list.
class TEncQuery : public TQuery {
public:
    TEncQuery() = default;

    void SetEncryptFields(const QStringList& fields) { FEncryptFields = fields; }
    const QStringList& EncryptFields() const { return FEncryptFields; }
    void SetEncBase(TEncBase* encBase) { FEncBase = encBase; }
    TEncBase* EncBase() const { return FEncBase; }

    TEncDateTimeField* CalcField(const QString& name);

protected:
    void InternalOpen() override;
    void InternalClose() override;

private:
    TEncBase* FEncBase = nullptr;
    QStringList FEncryptFields;
    TEncCalcFields FCalcFields;
};
