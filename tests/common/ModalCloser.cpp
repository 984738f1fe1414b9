/*
 * Answers modal windows from a timer, which keeps firing inside the event loop of a blocking exec.
 * Check finds the active modal window, asks FTakes whether this closer wants it and passes it to
 * FAnswer. The list of living closers lets a stray closer hold back while another would take the
 * window.
 */
#include "common/ModalCloser.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressDialog>

TModalCloser::TModalCloser(std::function<void(QWidget*)> inspect)
    : TModalCloser(
          [this, inspect](QWidget* modal) {
              QString text;
              if (auto* box = qobject_cast<QMessageBox*>(modal))
                  text = box->text();
              else if (auto* memo = modal->findChild<QPlainTextEdit*>())
                  text = memo->toPlainText();
              Seen << modal->windowTitle() + ": " + text;
              if (inspect)
                  inspect(modal);
              modal->close();
          },
          [](QWidget*) { return true; }, Each) {}

namespace {
// Holds plain pointers without owning them; the constructor adds a closer and the destructor must
// remove it, or TakenByAnother would read a destroyed one.
QList<TModalCloser*> Alive;
} // namespace

TModalCloser::TModalCloser(std::function<void(QWidget*)> answer, std::function<bool(QWidget*)> takes, TTimes times)
    : FAnswer(std::move(answer)), FTakes(std::move(takes)), FTimes(times) {
    Alive << this;
    connect(&FTimer, &QTimer::timeout, this, &TModalCloser::Check);
    FTimer.start(10);
}

TModalCloser::~TModalCloser() {
    Alive.removeAll(this);
}

std::unique_ptr<TModalCloser> TModalCloser::Stray() {
    auto closer = std::unique_ptr<TModalCloser>(new TModalCloser(
        [](QWidget* modal) {
            Unexpected(modal);
            CancelIfOpen(modal);
        },
        [](QWidget*) { return true; }, Each));
    // Setting the flag after construction is early enough, as the timer can fire only once control
    // returns to an event loop.
    closer->FStray = true;
    return closer;
}

bool TModalCloser::TakenByAnother(QWidget* modal) const {
    // A Once closer that has had its window has a stopped timer and no longer counts, so a second
    // window falls to the stray closer.
    for (const TModalCloser* other : Alive)
        if (other != this && !other->FStray && other->FTimer.isActive() && other->FTakes(modal))
            return true;
    return false;
}

void TModalCloser::Check() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || !FTakes(modal))
        return;
    if (FStray && TakenByAnother(modal))
        return;
    // Stopped before the answer, which may itself wait in an event loop.
    if (FTimes == Once)
        FTimer.stop();
    // Counts hand-overs: under Each, a window that the answer leaves open is counted again at the
    // next look.
    ++Closed;
    FAnswer(modal);
}

void TModalCloser::CloseLater(int ms) {
    QTimer::singleShot(ms, qApp, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
}

bool TModalCloser::IsProgress(QWidget* modal) { return qobject_cast<QProgressDialog*>(modal) != nullptr; }

void TModalCloser::Unexpected(QWidget* modal) {
    ADD_FAILURE() << "unexpected modal window " << modal->metaObject()->className() << " \""
                  << modal->windowTitle().toStdString() << "\"";
}

void TModalCloser::CancelIfOpen(QWidget* modal) {
    // The answer may already have ended the window, and rejecting it then could overwrite the
    // result it set.
    if (!modal->isVisible())
        return;
    // Rejecting a dialog makes its exec return as cancelled; other widgets can only be closed.
    if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
    else
        modal->close();
}
