/*
 * Builds the set of callbacks through which the options dialog reaches the rest of the program,
 * and opens the dialog from the menu action or after the first logon of a new release. Services
 * makes a new set for each showing, so it reflects the data module present at that moment. Most
 * callbacks look up their data when called, not when the set is built. ShowOptions demands a
 * logged-on user and afterwards refreshes the parts of the main window that depend on the
 * settings.
 */
#include "app/window/OptionsWiring.h"

#include "app/window/DealWiring.h"
#include "dealersys/import/dmdKWS.h"
#include "dealersys/import/fraKWSOptions.h"
#include "registration/documents/DocServices.h"
#include "registration/documents/fraDocImageOptions.h"
#include "registration/list/frmRegList.h"

#include <QAction>

#include "app/application/Company.h"
#include "app/application/CustomQuorApplication.h"
#include "app/options/frmOptionsMaint.h"
#include "app/window/LogonDlg.h"
#include "app/window/LogonLink.h"
#include "app/window/MainActions.h"
#include "app/window/MainForm.h"
#include "dealersys/accounting/AIAccounting.h"
#include "app/window/Startup.h"
#include "app/window/rptDummyTempTagPTM.h"
#include "database/catalogue/MarlowTableType.h"
#include "database/editors/EditorServices.h"
#include "database/engine/Database.h"
#include "database/engine/Query.h"
#include "database/modules/ModuleDatabases.h"
#include "database/modules/RegDataModule.h"
#include "platform/Messages.h"
#include "reports/printing/QuorPrinterSetting.h"
#include "reports/stateforms/CfgSetup.h"
#include "shell/ExceptionHandling.h"
#include "shell/Global.h"
#include "shell/forms/SupportAccessCode.h"

namespace {
// Rows of a query as lists of texts; an absent table gives none.
QList<QStringList> Rows(TDatabase& db, const QString& sql, int columns) {
    QList<QStringList> rows;
    // An error ends the reading quietly, and the rows gathered up to then are returned. Callers
    // therefore cannot tell a failed query from an empty table.
    try {
        TQuery q;
        q.SetDatabase(&db);
        q.SetSQL(sql);
        q.Open();
        for (q.First(); !q.Eof(); q.Next()) {
            QStringList row;
            // Callers index the row by position, so the count they pass must match the columns in
            // their SELECT.
            for (int c = 0; c < columns; ++c)
                row << q.Fields(c).AsString();
            rows << row;
        }
        q.Close();
    } catch (const std::exception&) {
    }
    return rows;
}
} // namespace

TOptionsWiring::TOptionsWiring(TStartup& startup, TMainForm& window) : Startup(startup), Window(window) {
    if (QAction* options = Window.Action(MainActions::Options)) {
        options->setEnabled(true);
        QObject::connect(options, &QAction::triggered, &Window, [this] { ShowOptions(); });
    }
    // A new release opens the dialog once, after the first logon.
    std::function<void()> previous = Window.AfterFirstLogon;
    // Wraps the handler already installed instead of replacing it, and runs that one first.
    Window.AfterFirstLogon = [this, previous] {
        if (previous)
            previous();
        // Cancel at the logon opens nothing: the welcome comes at the next start's logon (the
        // release is marked welcomed only by the dialog's OK).
        if (Startup.Settings().DoWelcome() && Window.LoggedOn())
            ShowOptions();
    };
}

TOptionsWiring::~TOptionsWiring() = default;

TOptionsServices TOptionsWiring::Services() {
    TOptionsServices s;
    // Local references let the lambdas below capture the startup and window objects themselves
    // rather than this. The returned services therefore depend on those two objects staying alive,
    // not on this one.
    TStartup& startup = Startup;
    TMainForm& window = Window;
    s.Settings = &startup.Settings();
    s.Companies = [&startup] {
        QList<TImportCompany> list;
        QStringList names;
        QList<int> ids;
        TCompany& company = startup.App().Company();
        company.GetCompanyNames(names, ids);
        // Names and ids are parallel lists; the double bound keeps the index valid in both should
        // their lengths differ.
        for (int i = 0; i < names.size() && i < ids.size(); ++i)
            list << TImportCompany{names[i], ids[i], company.GetCompanyCMF(ids[i]),
                                   TCompany::GetCompanyType(company.GetCompanyType(ids[i])) == ctSalvage};
        return list;
    };
    TRegDataModule* reg = startup.RegDataModule();
    // Without a data module the table-backed services stay empty, so the dialog has to cope with
    // their absence.
    if (reg) {
        TModuleDatabases& dbs = reg->Databases();
        s.CompanyDatabase = [&dbs] { return &dbs.Company(); };
        s.ConsolidatedDealers = [&dbs] {
            QList<TImportCompany> list;
            // The columns are reordered for the list: a row "7", "North", "N12" becomes name
            // "North", id 7, number "N12". An id that is no number becomes 0. The last field,
            // which marks a salvage company in the list above, is false here.
            for (const QStringList& row :
                 Rows(dbs.Company(), QStringLiteral("SELECT DealerId, DealerName, DealerNo FROM ") +
                                         MarlowTableName(ttConsDealer) + QStringLiteral(" ORDER BY DealerName"), 3))
                list << TImportCompany{row[1], row[0].toInt(), row[2], false};
            return list;
        };
        s.Templates = [&dbs] {
            QStringList items;
            // Each item is the description, a bar and the id: the row "3", "Retail" becomes
            // "Retail|3".
            for (const QStringList& row :
                 Rows(dbs.Company(), QStringLiteral("SELECT Id, Description FROM ") + MarlowTableName(ttDefaultTemplates) +
                                         QStringLiteral(" ORDER BY Id"), 2))
                items << row[1] + QLatin1Char('|') + row[0];
            return items;
        };
        s.Logos = [&dbs] {
            QList<QPair<QString, QString>> logos;
            for (const QStringList& row :
                 Rows(dbs.Company(), QStringLiteral("SELECT LogoId, Path FROM ") + MarlowTableName(ttLogo), 2))
                logos << qMakePair(row[0], row[1]);
            return logos;
        };
        s.Makes = [&dbs] {
            QStringList makes;
            // Makes are read from the Tables database, unlike the three lists above, which come
            // from the company's own.
            for (const QStringList& row :
                 Rows(dbs.Tables(), QStringLiteral("SELECT MarlowName FROM ") + MarlowTableName(ttMake) +
                                        QStringLiteral(" ORDER BY MarlowName"), 1))
                makes << row[0];
            return makes;
        };
    }
    s.CurrentCompanyName = [&window] { return window.CurrentCompanyName(); };
    s.CodeTable = [](const QString& table, int flagColumn) {
        return TEditorServices::Current().Codes(table, flagColumn, true);
    };
    s.DoLogo = [&window] { window.DoLogo(); };
    s.AccountingChanged = [&window] { window.EnableAccountingButton(); };
    s.KpxAccounting.Make = [](QWidget* parent) { return TAIAccounting::CreateKpxOptionsFrame(parent); };
    s.RrAccounting.Make = [](QWidget* parent) { return TAIAccounting::CreateRrOptionsFrame(parent); };
    // The settings are loaded before the frame is handed over, so the page shows the stored values
    // from the start.
    s.ScanImage.Make = [](QWidget* parent) {
        auto* frame = new TfraDocImageOptions(parent);
        const TDocServices& docs = TDocServices::Current();
        frame->LoadScanSetting(docs.Path(docs.DocImageScanIniFile));
        return frame;
    };
    s.ScanImage.Save = [](QWidget* frame) {
        // The dialog hands back a plain QWidget; the cast makes saving do nothing when it is null
        // or another kind of page.
        if (auto* page = qobject_cast<TfraDocImageOptions*>(frame))
            page->btnSaveScanSettingClick();
    };
    // The web-suite page and switch work on a module of their own, closed with the page.
    s.WebSuite.Make = [&startup](QWidget* parent) {
        // The frame works on the module by reference, so the module must outlive it. Ownership is
        // released here and taken up by the destroyed signal, which Qt emits from the QObject base
        // destructor, after the frame's own destructor has run.
        TdmdKWS* module = MakeWebSuiteModule(startup).release();
        auto* frame = new TfraKWSOptions(*module, parent);
        QObject::connect(frame, &QObject::destroyed, [module] { delete module; });
        return frame;
    };
    s.WebSuiteEnabled = [&startup] {
        auto module = MakeWebSuiteModule(startup);
        module->Open();
        // Read into a local because the module is closed before the value is returned.
        const bool enabled = module->Enabled();
        module->Close();
        return enabled;
    };
    s.SetWebSuiteEnabled = [&startup](bool enabled) {
        auto module = MakeWebSuiteModule(startup);
        module->Open();
        module->SetEnabled(enabled);
        module->Close();
    };
    s.InqPrint = [&startup] { return int(startup.App().InqPrint()); };
    s.SetInqPrint = [&startup](int value) { startup.App().SetInqPrint(TInquiryRpt(value)); };
    // Shows the logon dialog reduced to its password field. Access needs both an accepted dialog
    // and a password that passed the check, so cancelling gives false.
    s.SupportAccess = [](QWidget*) {
        TLogonDlg prompt;
        prompt.Caption = QStringLiteral("Enter Daily Password");
        prompt.ShowCompany = false;
        prompt.ShowUserID = false;
        prompt.OnPasswordVerify = [](const QString& password, bool& ok) { ok = IsSupportAccessCode(password); };
        return prompt.Execute() && prompt.PswdOK();
    };
    s.TestPrint = [] {
        TrptDummyTempTagPTM card;
        // Uses the printer stored for the temporary tag group, so the test card goes where real
        // tags go.
        GetPrinterSetting(TrptDummyTempTagPTM::TempTagGroup).SetPrinter(card.qrDummyTempTagPTM);
        // Set after SetPrinter, so that one card is asked for whatever count that call left
        // behind.
        card.qrDummyTempTagPTM.PrinterSettings.Copies = 1;
        if (!card.qrDummyTempTagPTM.Print())
            TMessages::Instance().MessageDlg(card.qrDummyTempTagPTM.LastError(), TMsgKind::Error, TMsgButtons::Ok);
    };
    s.InitTerminal2 = [&startup](const QString& code, const QString& version, const QString& key, const QString& terminal) {
        return startup.Link().InitTerminal2(code, version, key, terminal);
    };
    s.Version = [&startup] { return startup.Version(); };
    s.MarlowCode = [&startup] { return startup.App().Company().MarlowCode(); };
    s.TerminalId = [&window] { return window.TerminalId(); };
    s.CfgSetup = TCfgSetup::Instance();
    return s;
}

void TOptionsWiring::ShowOptions() {
    // The station's settings (backup folder, deal import, accounting) are a logged-on user's.
    if (!Window.LoggedOn()) {
        TMessages::Instance().MessageDlg(QStringLiteral("Options are open only to a logged-on user: log on first."),
                                         TMsgKind::Information, TMsgButtons::Ok);
        return;
    }
    // Services() is called inside the try as well, so an error while gathering the services is
    // reported like one from the dialog itself.
    try {
        TfrmOptionsMaint dialog(Services(), &Window);
        dialog.exec();
    } catch (...) {
        // Must be called within the handler, as the current exception exists only there.
        TExceptionHandling::HandleCurrent(QStringLiteral("TfrmOptionsMaint"));
    }
    // Runs after OK, Cancel and a handled error alike, since the code does not look at the
    // dialog's result.
    Window.ReloadNextDailyRun();
    // The registration list may not be open; the cast then gives null and there is nothing to
    // update.
    Window.SetStatusBar();
    // The list stays the active window across the dialog, so it is not activated again to see
    // a changed deal-import setting.
    if (auto* list = qobject_cast<TfrmRegList*>(Window.ChildWindows().Window(ilRegForm)))
        list->EnableGetDeals();
}
