/*
 * Loads the file once into a throwaway report to test it, so that a bad file never opens a window,
 * and then lets a preview window load it again.
 */
#include "reports/printing/rptView.h"

#include <QEventLoop>
#include <QFileInfo>

#include "platform/Messages.h"
#include "reports/engine/SavedReport.h"
#include "reports/engine/frmPreview.h"

TfrmPreview* TrptView::Open(QWidget* parent) {
    TSavedReport probe;
    if (!QFileInfo(FFilename).isFile() || !probe.Load(FFilename)) {
        TMessages::Instance().MessageDlg(QStringLiteral("Unable to load : ") + FFilename, TMsgKind::Information,
                                         TMsgButtons::Ok);
        return nullptr;
    }
    auto* window = new TfrmPreview(parent);
    // Preview waits for the window's destroyed signal; without this attribute closing would only
    // hide the window and the wait would not end.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QStringLiteral("Loading report, please wait..."));
    window->SetCanPrint(false);
    window->show();
    window->LoadReport(FFilename);
    window->raise();
    window->activateWindow();
    return window;
}

void TrptView::Preview(QWidget* parent) {
    QPointer<TfrmPreview> window = Open(parent);
    if (!window)
        return;
    QEventLoop loop;
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    loop.exec();
}
