#pragma once
#include <QString>
#include <QStringList>

// Brings the registrations of spreadsheet workbooks into a company's import table: the first
// sheet of each ".xlsx" of the import folder (any case), its first row naming the fields and
// every further row one registration, stored with MsgInd "XLSC"; a row without a status, a type
// or a number of owners gets those of the processing type (non-zero: two-step, I/PEND, else
// J/REGT) and of the owners it names. Cells of columns the table lacks are ignored; rows without
// a control number, or with one that holds characters a control number cannot have, are skipped,
// each named in the log. A row with a value its column cannot hold (longer than the column, or no
// whole number of cents in a money column: TImportBounds::ValueRefusal) is stored marked refused
// with its reason, so that the spreadsheet import lists it and refuses it; a deal a later sheet
// brings again replaces the spreadsheet row an earlier one left. A workbook's rows are
// stored in one transaction and the workbook is deleted only after they are; a workbook that
// cannot be read whole or stored (a part too large, a memo value beyond the import bound) is
// refused whole: nothing of it is stored, it stays in the folder and its reason goes to
// "ImpError.log" beside it.
class TXlsImporter {
public:
    // The control numbers stored, in order.
    static QStringList ImportWorkbooks(const QString& companyPath, const QString& importDir, int procType);
};
