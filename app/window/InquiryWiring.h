#pragma once
#include <QMetaObject>
#include <QPointer>
#include <memory>

class QMdiSubWindow;
class QWidget;
class TMainForm;
class TStartup;
class TdmReport;
class TfrmInqEntry;
class TfrmInqList;

// Plugs the inquiries into the running program: the services the inquiry sender, the owner
// lookup and the inquiry forms use (settings, report dispatcher, dialogs, company numbers, the
// main window's child register), the local VIN decoder's folders, the main window's Process >
// Inquiry and Reports > Inquiry commands, and the hand-over of the selection between the
// inquiry list and the inquiry entry form when the active child window changes. Installed for
// the life of the object. User-interface thread only.
class TInquiryWiring {
public:
    TInquiryWiring(TStartup& startup, TMainForm& window);
    ~TInquiryWiring();
    TInquiryWiring(const TInquiryWiring&) = delete;
    TInquiryWiring& operator=(const TInquiryWiring&) = delete;

    // Opens (or shows) the inquiry list, in report mode for Reports > Inquiry.
    TfrmInqList* ShowInqList(bool reportMode);
    TfrmInqEntry* ShowInqEntryForm();

private:
    TdmReport& Reports();
    void ChildActivated(QMdiSubWindow* frame);

    TStartup& Startup;
    TMainForm& Window;
    QPointer<TfrmInqList> List;
    QPointer<TfrmInqEntry> Entry;
    QPointer<QWidget> ActiveChild;
    std::unique_ptr<TdmReport> OwnReports;
    QMetaObject::Connection Activation;
};
