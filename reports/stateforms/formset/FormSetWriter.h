#pragma once
#include <QString>

// Writes the fictional state form set the program ships with: "DMVForms.ini" and the folder
// "DMVForms" (Configs: DealTypes.csv, Forms.csv, Configs.csv; Sources: per form a plain PDF
// ".pdx", its field definitions ".flds" and report fields ".rptd"). The build runs it into
// the program's folder; tests run it into their own.
class TFormSetWriter {
public:
    static bool Write(const QString& programFolder, QString* error = nullptr);
};
