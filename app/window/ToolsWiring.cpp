/*
 * Connects the main window's backup, restore and rebuild commands to the classes that do the work
 * on the current company's tables. Each handler takes the same path: it refuses unless the main
 * window is alone, gets the clerk's file or consent, closes the tables, does the work inside a try
 * block, reports, and opens the tables again. Giving up at a question returns before a table is
 * closed, and a std::exception from the work is caught on the spot so that the reopening is still
 * reached. Startup and the window are held by reference and must outlive the object.
 */
#include "app/window/ToolsWiring.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "app/application/Company.h"
#include "app/application/CustomQuorApplication.h"
#include "app/window/MainActions.h"
#include "app/window/MainForm.h"
#include "app/window/QuorCatalogueServices.h"
#include "app/window/Startup.h"
#include "database/catalogue/GenTable.h"
#include "database/modules/RegDataModule.h"
#include "database/upkeep/TableRepair.h"
#include "database/upkeep/frmRestoreBackup.h"
#include "inventory/InvDM.h"
#include "platform/Messages.h"
#include "shell/Global.h"
#include "shell/LogFile.h"
#include "shell/LogViewerForm.h"
#include "shell/forms/PasswordDlg.h"

namespace {
const QString Filter = QStringLiteral("Backup archive (*.ZIP)(*.zip)");

// Gives an empty string when the clerk cancels, which the caller takes as "do nothing". The
// default suffix completes a name typed without an extension, so "May" becomes "May.zip".
QString PickSave(QWidget* parent, const QString& folder) {
    QFileDialog dialog(parent, QStringLiteral("Specify Backup File"), folder, Filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("zip"));
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}
// ExistingFile lets the dialog accept only a file that is there, so the caller need not test for a
// mistyped name; cancelling gives an empty string.
QString PickOpen(QWidget* parent, const QString& folder) {
    QFileDialog dialog(parent, QStringLiteral("Select Archive file"), folder, Filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("zip"));
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}
}  // namespace

TToolsWiring::TToolsWiring(TStartup& startup, TMainForm& window) : Startup(startup), Window(window) {
    // A command the window does not have is skipped. The window is the connection's context, so
    // the connection ends with the window and the destructor can find it by that receiver. The
    // slot holds this object's address, which is why it must be cut before the object goes.
    auto wire = [this](QLatin1StringView name, void (TToolsWiring::*handler)()) {
        if (QAction* action = Window.Action(name)) {
            action->setEnabled(true);
            QObject::connect(action, &QAction::triggered, &Window, [this, handler] { (this->*handler)(); });
        }
    };
    wire(MainActions::Backup, &TToolsWiring::BackupItemClick);
    wire(MainActions::RebuildAll, &TToolsWiring::RebuildAllItemClick);
    // Restore arrives through the window's callback instead of the action's triggered signal, so
    // its action only has to be enabled here.
    Window.OnRestore = [this] { RestoreItemClick(); };
    if (QAction* restore = Window.Action(MainActions::Restore))
        restore->setEnabled(true);
}

TToolsWiring::~TToolsWiring() {
    // The callback captured this object; left in place it would call into a destroyed one.
    Window.OnRestore = nullptr;
    for (QLatin1StringView name : {MainActions::Backup, MainActions::RebuildAll})
        if (QAction* action = Window.Action(name)) {
            // The null slot is a wildcard: every triggered connection of the action that has the
            // window as receiver is cut, including one made elsewhere.
            QObject::disconnect(action, &QAction::triggered, &Window, nullptr);
            action->setEnabled(false);
        }
}

// Looks in two places because windows inside the MDI area are not top-level and the first loop
// cannot see them. Menus are passed over, since the menu the command was picked from may still be
// on screen. Hidden top-level windows do not count, but an MDI child counts even when it is
// hidden, because the list must be empty.
bool TToolsWiring::OnlyMainWindowOpen() {
    bool alone = true;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != &Window && w->isVisible() && w->isWindow() && !qobject_cast<QMenu*>(w))
            alone = false;
    if (auto* area = Window.findChild<QMdiArea*>())
        alone = alone && area->subWindowList().isEmpty();
    // The clerk is told here, so callers just return on false.
    if (!alone)
        TMessages::Instance().MessageDlg(
            QStringLiteral("Only the main menu may be open when selecting this option. Please close all pop-up windows, "
                           "exit the registration, inquiry, and inventory screens, then select this option again."),
            TMsgKind::Information, TMsgButtons::Ok);
    return alone;
}

// A module that Startup does not hold is skipped. BackupItemClick also hands this method to the
// form as CloseSession, so it can run again when the tables are already closed.
void TToolsWiring::CloseTables() {
    if (TRegDataModule* dm = Startup.RegDataModule())
        dm->CloseVehTbls();
    if (TInvDM* inv = Startup.InvDM()) {
        inv->CloseTables();
        inv->ClosePosTables();
    }
}

// Mirror of CloseTables, in the same order. A group of tables added to one method must be added to
// the other, or it stays closed after the command.
void TToolsWiring::ReopenTables() {
    if (TRegDataModule* dm = Startup.RegDataModule())
        dm->OpenVehTbls();
    if (TInvDM* inv = Startup.InvDM()) {
        inv->OpenTables();
        inv->OpenPosTables();
    }
}

void TToolsWiring::BackupItemClick() {
    if (!OnlyMainWindowOpen())
        return;
    TCompany& company = Startup.App().Company();
    const QString folder = QDir(company.CompanyPath()).filePath(QStringLiteral("Backup"));
    // Makes the folder on the first backup so that the dialog can open in it; an existing folder
    // is left as it is.
    QDir().mkpath(folder);
    const QString file = PickSave(&Window, folder);
    if (file.isEmpty())
        return;
    // Closed only now that a file is chosen: the returns above have nothing to reopen.
    CloseTables();
    try {
        TfrmRestoreBackup form({Startup.App().DataPath(), company.CompanyPath(), company.Name()}, &Window);
        form.CloseSession = [this] { CloseTables(); };
        // A false result shows no message from here; only a caught exception or a finished backup
        // does.
        if (form.DoBackup(file))
            TMessages::Instance().MessageDlg(QStringLiteral("Backup of %1 written to %2.")
                                                 .arg(company.Name(), QDir::toNativeSeparators(file)),
                                             TMsgKind::Information, TMsgButtons::Ok);
    } catch (const std::exception& e) {
        TMessages::Instance().MessageDlg(QString::fromLocal8Bit(e.what()), TMsgKind::Error, TMsgButtons::Ok);
    }
    // Reached after success, a false result and a caught exception alike.
    ReopenTables();
}

// Four gates come in turn: no other window, the access code, the archive, and the warning. Each
// returns before the tables are closed and before anything is logged, so an abandoned restore
// leaves no entry in Restore.log.
void TToolsWiring::RestoreItemClick() {
    if (!OnlyMainWindowOpen())
        return;
    TPasswordDlg code(&Window);
    code.UserID()->setText(Startup.Settings().UserId());
    if (code.Execute() != QDialog::Accepted)
        return;
    TCompany& company = Startup.App().Company();
    const QString file = PickOpen(&Window, QDir(company.CompanyPath()).filePath(QStringLiteral("Backup")));
    if (file.isEmpty())
        return;
    // An older backup takes back every deal made since: the clerk reads which one and of when.
    if (!TMessages::Instance().Confirm(TCompanyBackup::RestoreWarning(company.Name(), file) +
                                       QStringLiteral(".\r\rContinue?")))
        return;
    CloseTables();
    // Stays false when DoRestore throws, so the log entry below reports a failure in that case
    // too.
    bool ok = false;
    try {
        TfrmRestoreBackup form({Startup.App().DataPath(), company.CompanyPath(), company.Name()}, &Window);
        form.setWindowTitle(QStringLiteral("Restore Progress Status"));
        // The form receives table making as a callback; the catalogue services are built for each
        // call and live only until it returns.
        form.MakeFirstUseTable = [this](const QString& folder, const QString& table) {
            TQuorCatalogueServices catalogue(Startup.App(), Startup.Settings());
            TGenTable(catalogue).MakeFirstUseTable(folder, table);
        };
        ok = form.DoRestore(file);
        if (ok)
            TMessages::Instance().MessageDlg(TCompanyBackup::RestoreSummary(company.Name(), file, form.RestoredEntries()),
                                             TMsgKind::Information, TMsgButtons::Ok);
    } catch (const std::exception& e) {
        TMessages::Instance().MessageDlg(QString::fromLocal8Bit(e.what()), TMsgKind::Error, TMsgButtons::Ok);
    }
    TLogFile log;
    // The company's "Logs" folder, where the log viewer's Restore item reads it.
    log.SetLogFileRoot(QDir(company.CompanyPath()).filePath(QStringLiteral("Logs")));
    QDir().mkpath(log.LogFileRoot());
    log.SetLogFileName(QStringLiteral("Restore.log"));
    // Both outcomes leave an entry: restoring May.zip writes "May.zip" as information, or "May.zip
    // (failed)" as an error.
    log.Write(QFileInfo(file).fileName() + (ok ? QString() : QStringLiteral(" (failed)")), ok ? ltInformation : ltError);
    ReopenTables();
}

// The failure text doubles as the status: empty means success. It is filled by a false FixAll or
// by an exception, and it decides the log entry and the error box at the end.
void TToolsWiring::RebuildAllItemClick() {
    if (!OnlyMainWindowOpen())
        return;
    // It closes and may rewrite every table of the company: the clerk says when.
    if (!TMessages::Instance().Confirm(
            QStringLiteral("Rebuild All checks every table of %1 and rebuilds the damaged ones.\r\rContinue?")
                .arg(Startup.App().Company().Name())))
        return;
    // Override cursors stack, so this one needs its restoreOverrideCursor below. An early return
    // added between the two would leave the wait cursor on and the tables closed.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CloseTables();
    const QString company = Startup.App().Company().CompanyPath();
    // The Rebuild log the viewer opens afterwards: what the repair did and, when it failed, why.
    TLogFile log;
    log.SetLogFileRoot(Startup.App().LogPath());
    QDir().mkpath(log.LogFileRoot());
    log.SetLogFileName(QStringLiteral("Rebuild.Log"));
    QString failure;
    try {
        log.Write(RebuildRunHeader + Startup.App().Company().Name(), ltInformation);
        // Makes sure the folder handed to the repair as its alternate source exists.
        QDir().mkpath(Startup.App().BaseDataPath());
        TTableRepair repair;
        // The log is captured by reference, which holds because the repair lives inside this block
        // and is gone before the log is.
        repair.OnInfoVerReb = [&log](const QString& message, TTableRepair::TStage) { log.Write(message, ltInformation); };
        repair.SetAltSourceDirectory(Startup.App().BaseDataPath());
        repair.SetSourceDirectory(company);
        repair.SetRepairTempPath(QDir(company).filePath(QStringLiteral("Repair")));
        // The stand-by text is needed when the repair gives no reason: an empty failure would pass
        // for success.
        if (!repair.FixAll())
            failure = repair.LastError().isEmpty() ? QStringLiteral("a table could not be repaired") : repair.LastError();
    } catch (const std::exception& e) {
        failure = QString::fromLocal8Bit(e.what());
        Startup.App().LogFile(ltError).Write(failure, ltError);
    }
    // Has its own try block so that a log that cannot be written still lets the tables reopen and
    // the cursor come back; the reason then goes to the program's own error log.
    try {
        if (!failure.isEmpty())
            log.Write(QStringLiteral("Rebuild All failed: ") + failure, ltError);
        log.FlushTempRecords();
    } catch (const std::exception& e) {
        Startup.App().LogFile(ltError).Write(QString::fromLocal8Bit(e.what()), ltError);
    }
    ReopenTables();
    // Put back before the error box, so the clerk does not answer it under a wait cursor.
    QApplication::restoreOverrideCursor();
    if (!failure.isEmpty())
        TMessages::Instance().MessageDlg(QStringLiteral("Rebuild All failed: ") + failure +
                                             QStringLiteral("\n\nThe Rebuild log shows what was done."),
                                         TMsgKind::Error, TMsgButtons::Ok);
    // Opens after success and failure alike.
    Window.ShowLog(2);
}
