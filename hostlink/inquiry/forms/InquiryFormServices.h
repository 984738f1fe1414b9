#pragma once
#include <QString>
#include <QStringList>
#include <functional>

#include "hostlink/inquiry/TitleHistory.h"

class QWidget;
class TfrmInqEntry;
class TfrmInqList;

// What the inquiry forms need of the main window, the current company and the settings,
// plugged in by the composition root; tests plug doubles. Unset functions give the default
// named beside them.
struct TInquiryFormServices {
    // Items of a code table ("text|code" with mapList); with flagColumn > 0 only rows flagged
    // "Y" there. Empty list.
    std::function<QStringList(const QString& table, int flagColumn, bool mapList)> CodeTable;
    // The company's next automatic control number ("" without automatic numbering) and the
    // report of the number used (advances or warns); "" / nothing.
    std::function<QString()> GetNextCntrl;
    std::function<void(const QString&)> PutNextCntrl;
    // The main window's company box on or off; nothing.
    std::function<void(bool)> EnableCompanyChoice;
    // The main window's selected navigation caption ("Process"); "".
    std::function<QString()> NavigationCaption;
    // The main window's active-form label; nothing.
    std::function<void(const QString&)> SetActiveFormLabel;
    // Opens (or raises) the inquiry entry form, registered as ilInqEntryForm; nullptr.
    std::function<TfrmInqEntry*()> ShowInqEntryForm;
    // The open inquiry entry form and inquiry list; nullptr.
    std::function<TfrmInqEntry*()> InqEntryForm;
    std::function<TfrmInqList*()> InqListForm;
    // Alt+I, Alt+R and Alt+V of the inquiry list go to the main window; nothing.
    std::function<void(QChar key)> PassAltKey;
    // What the title-history request needs at this moment (folders, identity, access value).
    std::function<TTitleHistoryContext()> TitleHistoryContext;
    // The request itself (default TTitleHistory::Request).
    std::function<QString(const QString& vin, bool forceNew, const TTitleHistoryContext&)> RequestTitleHistory;

    QStringList Codes(const QString& table, int flagColumn, bool mapList = true) const {
        return CodeTable ? CodeTable(table, flagColumn, mapList) : QStringList();
    }

    static const TInquiryFormServices& Current();
    static void Set(const TInquiryFormServices& services);
};
