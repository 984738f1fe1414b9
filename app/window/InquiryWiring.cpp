/*
 * Fills two service tables with lambdas over the startup object and the main window, installs them
 * globally, and connects the inquiry commands and the child-window signal. Inquiry code then
 * reaches reports, dialogs, settings and forms through those tables. The list and entry forms are
 * opened through the main window and remembered in QPointers, which turn null when a form is
 * destroyed. ActiveChild records which child last had the activation, so that the old form is
 * deactivated before the new one is activated.
 */
#include "app/window/InquiryWiring.h"

#include <QAction>
#include <QComboBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "app/application/Company.h"
#include "app/application/CustomQuorApplication.h"
#include "app/window/MainActions.h"
#include "app/window/MainForm.h"
#include "app/window/Startup.h"
#include "database/editors/EditorServices.h"
#include "database/engine/Table.h"
#include "database/modules/RegDataModule.h"
#include "hostlink/HublinkLibrary.h"
#include "hostlink/inquiry/InquiryServices.h"
#include "hostlink/inquiry/forms/InqNameViewForm.h"
#include "hostlink/inquiry/forms/InquiryFormServices.h"
#include "hostlink/inquiry/forms/frmGetNewNameInq.h"
#include "hostlink/inquiry/forms/frmInqEntry.h"
#include "hostlink/inquiry/forms/frmInqList.h"
#include "hostlink/vin/PolkVIN.h"
#include "platform/Clock.h"
#include "platform/PlatformFolders.h"
#include "reports/dispatch/dmReport.h"
#include "shell/Global.h"
#include "shell/Helpers.h"

TInquiryWiring::TInquiryWiring(TStartup& startup, TMainForm& window) : Startup(startup), Window(window) {
    TPolkVIN::SetFolders(TPlatformFolders::ProgramFolder(), startup.App().ExePath());

    TInquiryServices s;
    // Taken once, at construction, whereas the lambdas below ask the startup object again at each
    // call.
    s.DataModule = startup.RegDataModule();
    s.InqPrint = [&startup] { return startup.App().InqPrint(); };
    s.SetInqPrint = [&startup](TInquiryRpt value) { startup.App().SetInqPrint(value); };
    s.ReportInquiries = [this](TTable& table, const QStringList& references, TInquiryRpt destination) {
        TdmReport& report = Reports();
        QStringList terms;
        QVariantMap params;
        // One named placeholder per reference: two references give "IN (:r0, :r1)" with the values
        // under r0 and r1.
        for (int i = 0; i < references.size(); ++i) {
            terms << QStringLiteral(":r%1").arg(i);
            params.insert(QStringLiteral("r%1").arg(i), references[i]);
        }
        // With no references the list would read "IN ()", which is not valid SQL, so nothing is
        // reported.
        if (terms.isEmpty())
            return;
        params.insert(QStringLiteral("answered"), QStringLiteral("0"));
        report.Query.Close();
        // The table name is the catalogue's; the references are values.
        report.Query.SetSQL("SELECT * FROM " + table.TableName() + " WHERE Status = :answered AND Reference IN (" +
                            terms.join(", ") + ")");
        // The query object is shared between runs; a shorter list than last time must not leave
        // old r-parameters behind.
        report.Query.ClearParams();
        report.Query.SetParams(params);
        report.Query.Open();
        report.ProcessReportsTold(ptInqReport, destination == irPrint ? toPrinter : toWindow);
        report.Query.Close();
    };
    s.PickName = [this](const QString& section9, TTable& answer, TOwnRec& chosen) {
        const QString reference = answer.FieldByName("Reference").AsString();
        // Holds the answer table by reference, so it must not be kept beyond this call. The
        // reference is a copy, read before the dialog opens, and the report service is looked up
        // when printing is asked for.
        auto print = [this, &answer, reference] {
            const TInquiryServices& current = TInquiryServices::Current();
            if (current.ReportInquiries)
                current.ReportInquiries(answer, {reference}, irPrint);
        };
        return TInqNameViewForm::Pick(section9, print, chosen, &Window);
    };
    s.AskNameInquiry = [this](TInqRec& rec, QString& key) { return TfrmGetNewNameInq::Ask(rec, key, &Window); };
    s.RefreshRegistrationViews = [&startup] {
        if (TRegDataModule* dm = startup.RegDataModule())
            for (TTable* t : {static_cast<TTable*>(&dm->RegTbl), static_cast<TTable*>(&dm->dtReg)})
                if (t->Active())
                    t->Refresh();
    };
    // Qt stacks override cursors, so each call with true needs a matching call with false.
    s.BusyCursor = [](bool busy) {
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    };
    TInquiryServices::Set(s);

    TInquiryFormServices f;
    f.CodeTable = [](const QString& table, int flagColumn, bool mapList) {
        return TEditorServices::Current().Codes(table, flagColumn, mapList);
    };
    f.GetNextCntrl = [&startup] { return startup.App().Company().GetNextCntrl(); };
    f.PutNextCntrl = [&startup](const QString& used) { startup.App().Company().PutNextCntrl(used); };
    f.EnableCompanyChoice = [&window](bool on) { window.CompanyCombo()->setEnabled(on); };
    f.NavigationCaption = [this] { return List ? List->windowTitle() : QStringLiteral("Inquiry"); };
    f.SetActiveFormLabel = [&window](const QString& text) { window.ActiveFormLbl()->setText(text); };
    f.ShowInqEntryForm = [this] { return ShowInqEntryForm(); };
    f.InqEntryForm = [this] { return Entry.data(); };
    f.InqListForm = [this] { return List.data(); };
    // The character's code serves as the Qt key code, which for letters is the upper-case one: 'P'
    // gives 0x50, Qt::Key_P, while 'p' would give 0x70, a different key. sendEvent delivers before
    // it returns, so the event can live on the stack.
    f.PassAltKey = [&window](QChar key) {
        QKeyEvent press(QEvent::KeyPress, key.unicode(), Qt::AltModifier, QString(key));
        QApplication::sendEvent(&window, &press);
    };
    f.TitleHistoryContext = [&startup] {
        TTitleHistoryContext c;
        c.CMF = THublinkLibrary::Instance().GetCMF();
        c.Version = startup.Settings().ProdVer();
        c.UserId = startup.Settings().UserId();
        c.HardwareId = GetHardwareId();
        c.LocalIP = TGlobal::GetLocalIP();
        c.AccessValue = startup.Settings().NMVTISAccessValue();
        c.CopyFolder = startup.App().NMVTISPath();
        c.Now = TClock::Instance().Now();
        return c;
    };
    TInquiryFormServices::Set(f);

    if (QAction* list = window.Action(MainActions::InquiryList)) {
        list->setEnabled(true);
        QObject::connect(list, &QAction::triggered, &window, [this] { ShowInqList(false); });
    }
    if (QAction* reports = window.Action(MainActions::InquiryReports)) {
        reports->setEnabled(true);
        QObject::connect(reports, &QAction::triggered, &window, [this] { ShowInqList(true); });
    }
    if (QMdiArea* area = window.MdiArea())
        Activation = QObject::connect(area, &QMdiArea::subWindowActivated, &window,
                                      [this](QMdiSubWindow* frame) { ChildActivated(frame); });
}

// The installed lambdas hold this object and references to the startup object and window; empty
// tables replace them so that they are not called after it is gone.
TInquiryWiring::~TInquiryWiring() {
    QObject::disconnect(Activation);
    TInquiryFormServices::Set({});
    TInquiryServices::Set({});
}

// The result is for immediate use: a later call that again finds no instance replaces OwnReports
// and destroys the dispatcher returned before.
TdmReport& TInquiryWiring::Reports() {
    if (TdmReport* report = TdmReport::Instance())
        return *report;
    // No dispatcher made by the main window yet: one of our own for the inquiry report.
    OwnReports = std::make_unique<TdmReport>();
    return *OwnReports;
}

// Qt passes a null frame when no child is active any more; the old form is then deactivated and
// ActiveChild becomes null. A repeated signal for the same child does nothing. Children of other
// kinds are recorded too, but get no calls.
void TInquiryWiring::ChildActivated(QMdiSubWindow* frame) {
    QWidget* now = frame ? frame->widget() : nullptr;
    if (now == ActiveChild)
        return;
    if (auto* list = qobject_cast<TfrmInqList*>(ActiveChild.data()))
        list->FormDeactivate();
    else if (auto* entry = qobject_cast<TfrmInqEntry*>(ActiveChild.data()))
        entry->FormDeactivate();
    ActiveChild = now;
    if (auto* list = qobject_cast<TfrmInqList*>(now))
        list->FormActivate();
    else if (auto* entry = qobject_cast<TfrmInqEntry*>(now))
        entry->FormActivate();
}

// Both modes share one window of kind ilInqForm, so asking for the other mode retitles and
// switches the list already open.
TfrmInqList* TInquiryWiring::ShowInqList(bool reportMode) {
    auto* list = qobject_cast<TfrmInqList*>(Window.OpenChild(ilInqForm, [] { return new TfrmInqList; }));
    if (!list)
        return nullptr;
    List = list;
    list->setWindowTitle(reportMode ? QStringLiteral("Inquiry Reports") : QStringLiteral("Inquiry List"));
    list->SetUseAsReport(reportMode);
    list->showMaximized();
    // If the activation signal has already run, ActiveChild is the list and the entry form has
    // been deactivated. Otherwise the hand-over is done here, and a later signal for the list
    // finds nothing to do.
    if (ActiveChild != list) {
        if (auto* entry = qobject_cast<TfrmInqEntry*>(ActiveChild.data()))
            entry->FormDeactivate();
        ActiveChild = list;
    }
    // Runs even if the signal has activated the list already, so that an activation follows the
    // change of title and mode.
    list->FormActivate();
    return list;
}

TfrmInqEntry* TInquiryWiring::ShowInqEntryForm() {
    auto* entry = qobject_cast<TfrmInqEntry*>(Window.OpenChild(ilInqEntryForm, [] { return new TfrmInqEntry; }));
    if (!entry)
        return nullptr;
    Entry = entry;
    entry->show();
    // The form's parent is checked by class name before the cast. Making its frame active raises
    // the signal through which ChildActivated does the hand-over, so none is done here.
    if (QWidget* frame = entry->parentWidget(); frame && frame->inherits("QMdiSubWindow"))
        Window.MdiArea()->setActiveSubWindow(static_cast<QMdiSubWindow*>(frame));
    return entry;
}
