#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

#include "hostlink/inquiry/InqRec.h"
#include "hostlink/inquiry/OwnRec.h"
#include "shell/QuorTypes.h"

class TTable;
class TRegDataModule;

// What the inquiries need from above (application object, report dispatcher, main window,
// dialogs), plugged in by the composition root as the editors' services are; tests plug
// doubles. An unset function gives the default named beside it.
struct TInquiryServices {
    TRegDataModule* DataModule = nullptr;  // nullptr: TRegDataModule::Instance()

    std::function<TInquiryRpt()> InqPrint;           // CONFIG.INI "InquiryPrint"; irShow
    std::function<void(TInquiryRpt)> SetInqPrint;    // stored at once; nothing
    // The inquiry report (ptInqReport) of the rows of table whose Reference is one of
    // references and whose Status is "0", to the window (irShow) or the printer (irPrint).
    std::function<void(TTable& table, const QStringList& references, TInquiryRpt destination)> ReportInquiries;
    // The name-search results picker over one answer's name list (and the answer row, for its
    // Print): true with the chosen entry, false when closed. Unset: no name is chosen.
    std::function<bool(const QString& section9, TTable& answerRow, TOwnRec& chosen)> PickName;
    // The customer-inquiry dialog: true on OK with the record's InqType and the key.
    std::function<bool(TInqRec& rec, QString& key)> AskNameInquiry;
    // Open registration views show copied data.
    std::function<void()> RefreshRegistrationViews;
    std::function<void(bool busy)> BusyCursor;
    std::function<QDate()> Today;  // the clock's date

    static const TInquiryServices& Current();
    static void Set(const TInquiryServices& services);

    TRegDataModule& Module() const;
    TInquiryRpt CurrentInqPrint() const { return InqPrint ? InqPrint() : irShow; }
    QDate CurrentDate() const;
};
