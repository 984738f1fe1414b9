/*
 * Shows a text in one shared modal dialog, created by the first caller and reused until it is
 * freed. Creation also registers a post routine, so the dialog is destroyed before the application
 * object.
 */
#include "viewhub/frmShowDlg.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>

namespace {
// The QPointer clears itself when the dialog is deleted, so a later Instance() can create a new
// one.
QPointer<TfrmShowDlg>& Shared() {
    static QPointer<TfrmShowDlg> dialog;
    return dialog;
}

// Widgets must go before the application object does.
void FreeBeforeApplicationEnds() { TfrmShowDlg::FreeInstance(); }
} // namespace

TfrmShowDlg::TfrmShowDlg(QWidget* parent) : QDialog(parent), FMemo(new QPlainTextEdit(this)) {
    setObjectName(QStringLiteral("frmShowDlg"));
    setWindowTitle(QStringLiteral("Data"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    FMemo->setObjectName(QStringLiteral("Memo1"));
    FMemo->setReadOnly(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FMemo);
    resize(640, 360);
}

TfrmShowDlg* TfrmShowDlg::Instance() {
    // Without a QApplication, no widget can exist, so the result stays null.
    if (!Shared() && qobject_cast<QApplication*>(QCoreApplication::instance())) {
        Shared() = new TfrmShowDlg;
        qAddPostRoutine(FreeBeforeApplicationEnds);
    }
    return Shared();
}

void TfrmShowDlg::FreeInstance() {
    if (!Shared())
        return;
    // Unregistering keeps Qt from calling into this library after it is unloaded.
    qRemovePostRoutine(FreeBeforeApplicationEnds);
    delete Shared().data();
}

void TfrmShowDlg::ShowDataText(const QString& text) {
    TfrmShowDlg* dialog = Instance();
    if (!dialog)
        return;
    dialog->FMemo->setPlainText(text);
    // A 640x360 dialog on a 1920x1040 area at 0,0 moves to 959-319, 519-179 = 640,340.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        dialog->move(screen->availableGeometry().center() - dialog->rect().center());
    dialog->exec();
}
