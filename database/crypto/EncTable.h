#pragma once
#include "database/crypto/EncDataSet.h"
#include "database/engine/Table.h"

// A table whose listed columns are stored enciphered and read in clear. On every open without
// a cipher it asks the installed TInitEnc for the cipher and the column list of its table name
// (no set-up installed, or a table of no family: it works in clear). Only listed columns that
// are Memo in the table's layout pass through the cipher; a listed column still of an older
// text layout is read and written in clear until the migration converts it. Closing drops the
// cipher and the list, so the next open asks again (the data modules re-point tables between
// companies and table names).
//
// Listed columns of kind "D" also get a date view named column + "Calc" (CalcField).
class TEncTable : public TEncDataSet<TTable> {
protected:
    TEncAttachment AskInitEnc(TInitEnc& init) override { return init.SetEncBaseForTable(TableName()); }
};
