/*
 * Checks the service through which the program shows boxes and asks for input. The fixture
 * installs a scripted one, which answers from queues and records what was asked; the last tests
 * swap in another service and drive real message boxes. Answers are consumed in the order they
 * were queued, and a question that finds its queue empty adds to Unanswered().
 */
#include "common/TempRoot.h"
#include "platform/Messages.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

class MessagesTest : public TTempRootTest {};

TEST_F(MessagesTest, QueuedAnswersAreReturnedInOrderAndTextsRecorded) {
    Messages.QueueAnswer(mrNo);
    Messages.QueueAnswer(mrYes);
    // Confirm turns the queued mrNo into false, while MessageDlg below returns the queued code
    // itself.
    EXPECT_FALSE(TMessages::Instance().Confirm("Delete this company?"));
    EXPECT_EQ(TMessages::Instance().MessageDlg("Save changes?", TMsgKind::Confirmation, TMsgButtons::YesNoCancel),
              mrYes);
    EXPECT_EQ(Messages.Texts(), QStringList({"Delete this company?", "Save changes?"}));
    EXPECT_EQ(Messages.Unanswered(), 0);
}

TEST_F(MessagesTest, UnscriptedBoxTakesItsDefaultOrFirstButtonAndIsCounted) {
    // No answer is queued for these, so Expected is the default if the box has that button, and
    // otherwise its first button.
    struct Case {
        TMsgButtons Buttons;
        int Default;
        int Expected;
    } cases[] = {
        {TMsgButtons::Ok, mrNone, mrOk},
        {TMsgButtons::YesNo, mrNone, mrYes},
        {TMsgButtons::YesNo, mrNo, mrNo},
        {TMsgButtons::AbortRetryIgnore, mrIgnore, mrIgnore},
        {TMsgButtons::RetryCancel, mrOk, mrRetry}, // a default outside the set is ignored
    };
    for (const Case& c : cases)
        EXPECT_EQ(Messages.MessageDlg("x", TMsgKind::Warning, c.Buttons, c.Default), c.Expected);
    // One for each of the five cases, those with a valid default included.
    EXPECT_EQ(Messages.Unanswered(), 5);
}

TEST_F(MessagesTest, InputQueryTakesQueuedValuesAndCancels) {
    Messages.QueueInput("JSMITH");
    Messages.QueueInputCancel();
    QString value = "old";
    EXPECT_TRUE(TMessages::Instance().InputQuery("Logon", "User id", value));
    EXPECT_EQ(value, "JSMITH");
    // A cancelled prompt must leave the caller's text as it was.
    EXPECT_FALSE(TMessages::Instance().InputQuery("Logon", "User id", value));
    EXPECT_EQ(value, "JSMITH");
    // The queue is empty by now, so the prompt counts as cancelled and is the one unanswered
    // question below.
    EXPECT_FALSE(TMessages::Instance().InputQuery("Logon", "Password", value, true));
    EXPECT_EQ(Messages.Prompts(), QStringList({"User id", "User id", "Password"}));
    EXPECT_EQ(Messages.Unanswered(), 1);
}

TEST_F(MessagesTest, InstallReturnsThePreviousServiceAndNullRestoresWidgets) {
    TScriptedMessages other;
    EXPECT_EQ(TMessages::Install(&other), &Messages);
    EXPECT_EQ(&TMessages::Instance(), &other);
    TMessages::Install(nullptr);
    EXPECT_NE(dynamic_cast<TWidgetMessages*>(&TMessages::Instance()), nullptr);
    // The fixture's service is put back in place of the widgets, which would wait for a user.
    TMessages::Install(&Messages);
}

TEST_F(MessagesTest, WidgetBoxReturnsTheButtonPressed) {
    TWidgetMessages widgets;
    struct Case {
        TMsgButtons Buttons;
        QMessageBox::StandardButton Press;
        int Expected;
    } cases[] = {
        {TMsgButtons::YesNo, QMessageBox::No, mrNo},
        {TMsgButtons::YesNoCancel, QMessageBox::Cancel, mrCancel},
        {TMsgButtons::OkCancel, QMessageBox::Ok, mrOk},
        {TMsgButtons::AbortRetryIgnore, QMessageBox::Retry, mrRetry},
    };
    for (const Case& c : cases) {
        // MessageDlg does not return until the box is closed, so the click is scheduled beforehand
        // and runs inside the box's own event loop. The loop variable can be captured by reference
        // because the call ends before the next case begins.
        QTimer::singleShot(0, [&c] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
                    box->button(c.Press)->click();
        });
        EXPECT_EQ(widgets.MessageDlg("question", TMsgKind::Confirmation, c.Buttons), c.Expected);
    }
}
