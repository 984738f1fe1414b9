#pragma once
#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

#include "reports/forms/CompanyRec.h"

class QWidget;
class TReport;

// What the report dispatcher and the report forms need of the application object, the current
// company, the settings, the string resources and the main window. The composition root fills
// it once; tests fill what they drive. Every function may be left empty: the accessors then give
// the default named beside them.
struct TReportServices {
    std::function<QString()> CompanyPath;        // current company's folder; ""
    std::function<QString()> StationDataPath;    // the station's data folder (ExePath); ""
    std::function<TCompanyRec()> CurrentCompany; // empty record
    std::function<QString()> UserId;             // setting UserId; ""
    std::function<bool()> RPTdpcd;               // printer-ready prompts; false
    std::function<int()> StationType;            // 0
    std::function<QDate()> LastDateProcessed;    // invalid date
    std::function<int()> PrintLogo;              // 0
    std::function<QString()> LogoId;             // ""
    // Edition values: the AAMVA issuer number (six digits) and the letter's statute, customer
    // service phone and three-line mailing address.
    std::function<QString()> AamvaIssuerId;      // "000000"
    std::function<QString()> LetterStatute;      // ""
    std::function<QString()> LetterPhone;        // ""
    std::function<QStringList()> LetterAddress;  // none
    // A code table of the string resources as (code, text) pairs in table order; none.
    std::function<QList<QPair<QString, QString>>(const QString& table)> CodeTable;
    // A line for the program's log (refused cover-sheet uploads); nothing.
    std::function<void(const QString& line)> Log;
    // Shows a prepared report in the preview window and returns when it has closed; the
    // report's own Preview when empty.
    std::function<void(TReport& report)> Preview;
    // Shows a saved report file (bundle replay) and returns when it has closed; the saved-report
    // viewer when empty.
    std::function<void(const QString& fileName)> ShowSavedReport;
    // A PDF file name for the next print job (tests, and stations that keep their prints as
    // files); empty or unset: the group's printer.
    std::function<QString()> PrintFileName;
    // Brings the main window forward before a printer prompt; nothing.
    std::function<void()> FocusMainWindow;

    QString CurrentCompanyPath() const { return CompanyPath ? CompanyPath() : QString(); }
    QString CurrentStationDataPath() const { return StationDataPath ? StationDataPath() : QString(); }
    TCompanyRec Company() const { return CurrentCompany ? CurrentCompany() : TCompanyRec(); }
    QString CurrentUserId() const { return UserId ? UserId() : QString(); }
    bool PrinterPrompts() const { return RPTdpcd && RPTdpcd(); }
    int CurrentStationType() const { return StationType ? StationType() : 0; }
    QDate CurrentLastDateProcessed() const { return LastDateProcessed ? LastDateProcessed() : QDate(); }
    int CurrentPrintLogo() const { return PrintLogo ? PrintLogo() : 0; }
    QString CurrentLogoId() const { return LogoId ? LogoId() : QString(); }
    QString IssuerId() const { return AamvaIssuerId ? AamvaIssuerId() : QStringLiteral("000000"); }
    QString Statute() const { return LetterStatute ? LetterStatute() : QString(); }
    QString Phone() const { return LetterPhone ? LetterPhone() : QString(); }
    QStringList Address() const { return LetterAddress ? LetterAddress() : QStringList(); }
    QList<QPair<QString, QString>> Codes(const QString& table) const {
        return CodeTable ? CodeTable(table) : QList<QPair<QString, QString>>();
    }
    void WriteLog(const QString& line) const {
        if (Log)
            Log(line);
    }
};
