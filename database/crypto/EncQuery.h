#pragma once
#include "database/crypto/EncDataSet.h"
#include "database/engine/Query.h"

// A query whose listed result columns are read in clear. On every open without a cipher it
// asks the installed TInitEnc for the cipher and the column list of its SQL text (the first
// table family the text names). Only result columns that are Memo in their table's layout pass
// through the cipher. Parameters are never enciphered: a query that writes a listed column
// must bind EncryptString of the value itself. Closing drops the cipher and the list.
class TEncQuery : public TEncDataSet<TQuery> {
protected:
    TEncAttachment AskInitEnc(TInitEnc& init) override { return init.SetEncBaseForQuery(SQL()); }
};
