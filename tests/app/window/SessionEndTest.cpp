#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <csignal>
#include <gtest/gtest.h>

#include "app/window/SessionEnd.h"
#include "platform/TerminationSignal.h"
#include "shell/ExceptionHandling.h"

namespace {

// A child window that deletes itself on close, as the entry form does, with the flag its send
// writes after the send's pump.
class TSendingForm : public QWidget {
public:
    TSendingForm() { setAttribute(Qt::WA_DeleteOnClose); }
    bool InTransmit = false;
};

// The main window's close closes its child windows first, as the program's does.
class TProbeWindow : public QMainWindow {
public:
    QPointer<TSendingForm> Child;
    int Closes = 0;

protected:
    void closeEvent(QCloseEvent* event) override {
        ++Closes;
        if (Child)
            Child->close();
        QMainWindow::closeEvent(event);
    }
};

// A form whose cancel saves first and refuses when the record cannot be saved, telling why in
// a box of its own (the company set-up of a new station).
class TRefusingDialog : public QDialog {
public:
    int Refusals = 0;
    void reject() override {
        ++Refusals;
        QMessageBox box(QMessageBox::Critical, "Company Maintenance", "Required fields not entered - Record not saved.",
                        QMessageBox::Ok, this);
        box.exec();
    }
};

class SessionEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        Window.show();
        QObject::connect(&Signal, &TTerminationSignal::Received, &End, &TSessionEnd::Begin);
        QObject::connect(&Signal, &TTerminationSignal::Received, [this] { ++Received; });
    }
    // The program's main loop, run until the session's end quits it. Should it never quit, the
    // loop is left after a fixed number of turns at rest, so a fault fails instead of hanging.
    int RunMainLoop() {
        QTimer turns;
        int count = 0;
        QObject::connect(&turns, &QTimer::timeout, [&count] {
            if (++count == 500)
                QCoreApplication::exit(7);
        });
        turns.start(0);
        return QCoreApplication::exec();
    }
    void PumpUntilReceived() {
        for (int i = 0; i < 1000 && Received == 0; ++i)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

    TProbeWindow Window;
    TSessionEnd End{Window};
    TTerminationSignal Signal;
    int Received = 0;
};

// SIGTERM while a send pumps events between its deals: the close waits until the send's
// handler has returned, so the form it works on is still there when it writes its flag, and
// the program then closes and quits as the close box does.
TEST_F(SessionEndTest, TheSessionsEndDuringASendClosesOnceTheSendHasReturned) {
    Window.Child = new TSendingForm;
    Window.Child->show();
    QPointer<TSendingForm> form = Window.Child;
    bool formDuringSend = false, windowDuringSend = false, sendReturned = false;
    QTimer::singleShot(0, &Window, [&] {  // the Send button
        form->InTransmit = true;
        ASSERT_EQ(::raise(SIGTERM), 0);
        PumpUntilReceived();
        for (int deal = 0; deal < 3; ++deal)
            QCoreApplication::processEvents();  // the sender's pump between deals
        formDuringSend = !form.isNull();
        windowDuringSend = Window.isVisible();
        if (form)
            form->InTransmit = false;
        sendReturned = true;
    });
    EXPECT_EQ(RunMainLoop(), 0) << "the session's end quits the program";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Received, 1);
    EXPECT_TRUE(sendReturned);
    EXPECT_TRUE(formDuringSend) << "no window is deleted while its send is on the stack";
    EXPECT_TRUE(windowDuringSend);
    EXPECT_EQ(Window.Closes, 1);
    EXPECT_FALSE(Window.isVisible());
    EXPECT_TRUE(form.isNull()) << "the form closed (and went) with the main window afterwards";
}

// SIGTERM at a form whose cancel is refused (a new station's company set-up with its required
// fields empty): the form is asked once, its refusal box is answered, and the form is then
// closed outright; the program ends instead of showing the form again.
TEST_F(SessionEndTest, AFormThatRefusesItsCancelIsClosedAndTheProgramEnds) {
    TRefusingDialog dialog;
    int result = -1;
    bool afterExec = false;
    QTimer::singleShot(0, &Window, [&] {  // the first window opens it modally
        ASSERT_EQ(::raise(SIGTERM), 0);
        result = dialog.exec();
        afterExec = true;
    });
    EXPECT_EQ(RunMainLoop(), 0);
    EXPECT_TRUE(afterExec);
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_EQ(dialog.Refusals, 1) << "its own cancel is tried once";
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(Window.Closes, 1);
    EXPECT_FALSE(Window.isVisible());
}

// A dialog that opens while the program is on its way out (a handler going on after the first
// one was cancelled) is cancelled too, and the program still ends.
TEST_F(SessionEndTest, ADialogOpenedAfterTheSessionsEndIsCancelledToo) {
    QDialog first, second;
    int firstResult = -1, secondResult = -1;
    QTimer::singleShot(0, &Window, [&] {
        ASSERT_EQ(::raise(SIGTERM), 0);
        firstResult = first.exec();
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();  // the handler works on before its next dialog
        secondResult = second.exec();
    });
    EXPECT_EQ(RunMainLoop(), 0);
    EXPECT_EQ(firstResult, QDialog::Rejected);
    EXPECT_EQ(secondResult, QDialog::Rejected);
    EXPECT_FALSE(Window.isVisible());
}

} // namespace

// The program's own application class: it knows how deep the event dispatch is.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    ::testing::InitGoogleTest(&argc, argv);
    TGuardedApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
