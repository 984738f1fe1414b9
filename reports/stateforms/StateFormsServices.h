#pragma once
#include <QString>
#include <QStringList>
#include <functional>

class TEncQuery;

// What the state-forms printing needs of the program; the main window plugs it in. Every
// field has a workable default (see TStateFormsServices::Instance).
struct TStateFormsServices {
    // The current company and the application's folders.
    std::function<QString()> CompanyId;
    std::function<QString()> CompanyCMF;
    std::function<QString()> DataPath;     // folder of the company table
    std::function<QString()> CompanyPath;  // folder of the company's registration tables
    std::function<QString()> TblsPath;     // folder of the shared code tables
    // The in-memory "print the universal title application" flag.
    std::function<bool()> PrintUTAForm;
    // The report dispatcher's shared query (default: one query of this subsystem).
    std::function<TEncQuery&()> ReportQuery;
    // A county's text by number (default: CountyText without a table).
    std::function<QString(int)> CountyName;
    // The edition's two-letter state code (default empty).
    std::function<QString()> StateCode;

    static TStateFormsServices& Instance();
    // The text a form prints for a county number: the name of its "01,Alder" entry in the code
    // table, else the number as the two-digit code; empty for 0, which is what a deal without a
    // county reads as.
    static QString CountyText(int number, const QStringList& table = {});
};
