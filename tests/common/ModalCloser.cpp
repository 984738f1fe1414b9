#include "ModalCloser.h"

#include <QApplication>
#include <QMessageBox>
#include <QPlainTextEdit>

TModalCloser::TModalCloser(std::function<void(QWidget*)> inspect) : FInspect(std::move(inspect)) {
    connect(&FTimer, &QTimer::timeout, this, &TModalCloser::Check);
    FTimer.start(20);
}

void TModalCloser::Check() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible())
        return;
    QString text;
    if (auto* box = qobject_cast<QMessageBox*>(modal))
        text = box->text();
    else if (auto* memo = modal->findChild<QPlainTextEdit*>())
        text = memo->toPlainText();
    Seen << modal->windowTitle() + ": " + text;
    if (FInspect)
        FInspect(modal);
    modal->close();
}
