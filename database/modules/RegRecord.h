#pragma once
#include <QString>

class TDataSet;

// The fixed header values of a new registration or inquiry row and the processing type to
// propose. Reads the current company and the settings through TModuleEnvironment.
//
// Deal types (new-deal dialog): 0 "Title and Registration", 1 "Duplicate Title", 2 "Title Only",
// 3 "Temporary Tag", 4 "Salvage Title Only". Processing: 0 one-step, any other two-step.
// Errors are not caught: a failing step leaves the rows unposted for the caller to cancel, and
// nothing of the deal is written.
class TRegRecord {
public:
    // transProcIndex when it is not -1; else the setting RegProcType unless it is 2 ("both");
    // else the remembered choice NewTransProc.
    static int TransProc(int transProcIndex);

    // Inserts and posts one new row in table (registration) and table2 (its companion).
    static void InitRegRecord(TDataSet& table, TDataSet& table2, const QString& controlNumber, int templateId,
                              int dealTypeIndex, int transProcIndex);

    // Replaces every inquiry row of that reference by one new posted row.
    static void InitInqRecord(TDataSet& inqTable, const QString& controlNumber, const QString& origControlNumber);
};
