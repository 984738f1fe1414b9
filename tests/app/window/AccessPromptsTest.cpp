/*
 * Tests the daily support-access code, the dialog that asks for it and the logon prompt with its
 * limit on wrong passwords. The code tests compute numbers from a user name and a date, and the
 * dialog tests type those same numbers in. Since Execute blocks while a dialog is open, each of
 * those tests first registers a callback that fills in the edits and presses OK, then calls
 * Execute and checks its result and the recorded messages. Settings live in ini stores under a
 * temporary data root, opened and freed around every test.
 */
#include <QTest>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "../../common/TempRoot.h"
#include "common/ModalCloser.h"
#include "shell/Global.h"
#include "shell/MarlowIniFile.h"
#include "app/window/LogonDlg.h"
#include "app/window/LogonForm.h"
#include "shell/forms/PasswordDlg.h"
#include "shell/forms/SupportAccessCode.h"

namespace {
class AccessPromptsTest : public TTempRootTest {
protected:
    void SetUp() override {
        TTempRootTest::SetUp();
        QDir().mkpath(DataRoot() + "/Platewell");
        SetIniStoreFolders(DataRoot() + "/Platewell/", ProgramFolder());
    }
    void TearDown() override {
        // Undoes SetUp in reverse: the stores point into the data root, so they are freed before
        // the base class tears down its part.
        FreeIniStores();
        TTempRootTest::TearDown();
    }
};

// A fixed day keeps the expected numbers constant: 4441 for KELP and 8549 for other users. The
// checks that pass no date expect 8549 too, so the current day the program sees has to give that
// same code.
const QDate Today(2026, 12, 17);
} // namespace

// --- support-access code ----------------------------------------------------------------------

TEST_F(AccessPromptsTest, SupportCodeOfAFixedDateIsTheSupportToolsNumber) {
    const TSupportAccessCode rule;
    EXPECT_EQ(rule.CodeOfTheDay("KELP", Today), 4441);
    // Blanks around the name and its case make no difference.
    EXPECT_EQ(rule.CodeOfTheDay(" kelp ", Today), 4441);
    EXPECT_EQ(rule.CodeOfTheDay("JSMITH", Today), 8549);
    // An empty name gets the same general code as an ordinary user such as JSMITH.
    EXPECT_EQ(rule.CodeOfTheDay("", Today), 8549);
}

TEST_F(AccessPromptsTest, SupportCodeChangesEveryDayAndDiffersBetweenTheTwoRules) {
    const TSupportAccessCode rule;
    QDate day(2026, 1, 1);
    // 800 days run from January 2026 into March 2028, across two year ends and a 29 February.
    // ASSERT stops at the first bad day instead of reporting hundreds.
    for (int i = 0; i < 800; ++i, day = day.addDays(1)) {
        const int support = rule.CodeOfTheDay("KELP", day);
        const int user = rule.CodeOfTheDay("DEMO", day);
        ASSERT_GE(support, 0);
        ASSERT_LT(support, 10000);
        ASSERT_NE(support, user) << day.toString().toStdString();
        ASSERT_NE(support, rule.CodeOfTheDay("KELP", day.addDays(1)));
        ASSERT_NE(user, rule.CodeOfTheDay("DEMO", day.addDays(1)));
    }
}

TEST_F(AccessPromptsTest, SupportCodeRuleComesFromTheSettingWithTheSameDefault) {
    EXPECT_EQ(TSupportAccessCode::FromSettings(ConfigIni()).CodeOfTheDay("KELP", Today), 4441);
    ConfigIni().SetValue("SupportAccessRule", "1,0,3,0");
    const int day = int(Today.toJulianDay() % 10000);
    // With factor 1 and nothing added, the code is the day number itself: Julian day 2461392 gives
    // 1392.
    EXPECT_EQ(TSupportAccessCode::FromSettings(ConfigIni()).CodeOfTheDay("KELP", Today), day % 10000);
    // A factor that would repeat codes falls back to the standard rule.
    ConfigIni().SetValue("SupportAccessRule", "10,0,3,0");
    // Factor 10 shares divisors with 10000, so days 1392 and 2392 would both give 3920; the
    // expected 4441 shows that the default rule is used instead.
    EXPECT_EQ(TSupportAccessCode::FromSettings(ConfigIni()).CodeOfTheDay("KELP", Today), 4441);
}

TEST_F(AccessPromptsTest, EnteredCodeAcceptsOnlyDigits) {
    struct Case {
        // Refused text gives -1, which cannot match a code because codes run from 0 to 9999. The
        // text "-1" is refused for its sign and not read as a number.
        const char* Text;
        int Code;
    } cases[] = {{"0123", 123}, {"8549", 8549}, {"", -1}, {"12a", -1}, {" 12", -1}, {"-1", -1}, {"1.5", -1}};
    for (const Case& c : cases)
        EXPECT_EQ(TSupportAccessCode::EnteredCode(c.Text), c.Code) << c.Text;
}

TEST_F(AccessPromptsTest, IsSupportAccessCodeUsesTodaysGeneralCode) {
    EXPECT_TRUE(IsSupportAccessCode("8549"));
    // This is KELP's code for the day; without a user name only the general one counts.
    EXPECT_FALSE(IsSupportAccessCode("4441"));
    EXPECT_FALSE(IsSupportAccessCode("abc"));
    // Digits alone: blanks around them make it no code.
    for (const char* padded : {" 8549", "8549 ", "\t8549", "8549\r\n"})
        EXPECT_FALSE(IsSupportAccessCode(padded)) << padded;
}

// --- support-access dialog --------------------------------------------------------------------------

TEST_F(AccessPromptsTest, PasswordDlgClosesWithOkOnlyForTodaysCode) {
    // Must be set before the dialog is created below, which shows this name in its user box.
    TGlobal().SetUserId("DEMO");
    int rounds = 0;
    auto answer = TModalCloser::AnswerNext<TPasswordDlg>([&](TPasswordDlg& dlg) {
        EXPECT_EQ(dlg.UserID()->text(), "DEMO"); // taken from the setting
        EXPECT_FALSE(dlg.OKBtn()->isEnabled());
        dlg.Password()->setText("1234");
        EXPECT_TRUE(dlg.OKBtn()->isEnabled());
        // 1234 is not the code of the day: the dialog stays open, shows one message and empties
        // the box, so the next code starts from nothing.
        dlg.OKBtnClick();
        ++rounds;
        EXPECT_TRUE(dlg.Password()->text().isEmpty());
        dlg.Password()->setText("08549"); // leading zero counts as the number
        dlg.OKBtnClick();
    });
    TPasswordDlg dlg;
    EXPECT_EQ(dlg.Execute(), QDialog::Accepted);
    EXPECT_EQ(Messages.Texts(), QStringList{TPasswordDlg::InvalidText});
    EXPECT_EQ(rounds, 1);
}

// Enter in the user box moves on to the code; Enter after the code presses OK.
TEST_F(AccessPromptsTest, PasswordDlgEnterAfterTheCodePressesOk) {
    TGlobal().SetUserId("DEMO");
    auto answer = TModalCloser::AnswerNext<TPasswordDlg>([&](TPasswordDlg& dlg) {
        // Qt reports a focus widget only for the active window, so without this the focus check
        // below could fail.
        QApplication::setActiveWindow(&dlg);
        dlg.UserID()->setFocus();
        QTest::keyClick(dlg.UserID(), Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), dlg.Password());
        QTest::keyClick(dlg.Password(), Qt::Key_Return);  // no code yet: nothing to press
        // Still open and without a message: Return on an empty code neither closed the dialog nor
        // counted as a wrong code.
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_TRUE(Messages.Texts().isEmpty());
        dlg.Password()->setText("08549");
        dlg.Password()->setFocus();
        QTest::keyClick(dlg.Password(), Qt::Key_Return);
    });
    TPasswordDlg dlg;
    EXPECT_EQ(dlg.Execute(), QDialog::Accepted);
    EXPECT_TRUE(Messages.Texts().isEmpty());
}

TEST_F(AccessPromptsTest, PasswordDlgGivesUpAfterThreeWrongCodes) {
    auto answer = TModalCloser::AnswerNext<TPasswordDlg>([&](TPasswordDlg& dlg) {
        // Replaces the name in the user box, so the dialog now expects 4441 and refuses 8549. The
        // third refusal also shows its message, then closes the dialog as rejected without a
        // Cancel.
        dlg.UserID()->setText("KELP");
        for (int i = 0; i < 3; ++i) {
            dlg.Password()->setText("8549"); // the general code, not the support user's
            dlg.OKBtnClick();
        }
    });
    TPasswordDlg dlg;
    EXPECT_EQ(dlg.Execute(), QDialog::Rejected);
    EXPECT_EQ(dlg.WrongCodes(), 3);
    EXPECT_EQ(Messages.Texts().size(), 3);
}

TEST_F(AccessPromptsTest, PasswordDlgDropsSignsAndPunctuation) {
    for (QChar c : QStringLiteral("!\"$%'()*+,-./:;<=>?@[\\]^_`{|}~"))
        EXPECT_TRUE(TPasswordDlg::IsDroppedKey(c)) << QString(c).toStdString();
    // The number sign, the ampersand and the blank are kept, although they are no letters or
    // digits; so is the euro sign below.
    for (QChar c : QStringLiteral("09azAZ #&"))
        EXPECT_FALSE(TPasswordDlg::IsDroppedKey(c)) << QString(c).toStdString();
    EXPECT_FALSE(TPasswordDlg::IsDroppedKey(QChar(0x20AC)));

    TPasswordDlg dlg;
    dlg.Password()->setFocus();
    for (const QString& key : {QStringLiteral("1"), QStringLiteral("-"), QStringLiteral("."), QStringLiteral("2")}) {
        // The key code is 0 and only the text is filled in, so the character has to be judged by
        // its text. Typing 1, -, . and 2 leaves 12.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, key);
        QApplication::sendEvent(dlg.Password(), &press);
    }
    EXPECT_EQ(dlg.Password()->text(), "12");
}

// --- password prompt component -----------------------------------------------------------------------

struct RetryCase {
    const char* Name;
    // 0 means no limit, as the case with ten refusals shows.
    int MaxRetries;
    int Refusals;          // passwords refused before the runner gives up
    bool Accepted;         // Execute's result
    int Messages;          // information boxes shown
    const char* LastText;  // last box
};

// Joins the ini store set-up of the other prompt tests with the table of cases that GetParam
// reads.
class LogonDlgRetryTest : public AccessPromptsTest, public ::testing::WithParamInterface<RetryCase> {};

TEST_P(LogonDlgRetryTest, RefusedPasswordsCountAgainstTheLimit) {
    const RetryCase& c = GetParam();
    TLogonDlg prompt;
    prompt.MaxRetries = c.MaxRetries;
    prompt.OnPasswordVerify = [](const QString& password, bool& ok) { ok = password == "GOOD"; };
    auto answer = TModalCloser::AnswerNext<TLogonForm>([&](TLogonForm& form) {
        form.txtUserID->setText("USER");
        // The prompt closes itself when the limit is reached, so visibility is checked before each
        // click and again before the good password.
        for (int i = 0; i < c.Refusals && form.isVisible(); ++i) {
            form.txtPassword->setText("BAD");
            form.cmdOK->click();
        }
        if (form.isVisible() && c.Accepted) {
            form.txtPassword->setText("GOOD");
            form.cmdOK->click();
        }
    });
    EXPECT_EQ(prompt.Execute(), c.Accepted);
    EXPECT_EQ(Messages.Texts().size(), c.Messages);
    if (c.Messages > 0) {
        EXPECT_EQ(Messages.Texts().last(), QString::fromLatin1(c.LastText));
    }
    if (c.Accepted) {
        EXPECT_EQ(prompt.Password, "GOOD");
    } else {
        // A refused password is not handed back: the caller finds an empty field, not BAD.
        EXPECT_TRUE(prompt.Password.isEmpty());
    }
}

// With a limit of 3, the third refusal shows the third box, the one about the exceeded maximum,
// and ends the prompt; two refusals leave room for the good password. The names become part of the
// test names, so they must be unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(
    Limits, LogonDlgRetryTest,
    ::testing::Values(RetryCase{"ThirdRefusalEndsThePrompt", 3, 3, false, 3,
                                "Invalid password, maximum reties exceeded, please contact Marlow Customer Support."},
                      RetryCase{"TwoRefusalsThenGood", 3, 2, true, 2,
                                "Invalid password, please contact Marlow Customer Support."},
                      RetryCase{"NoLimitKeepsAsking", 0, 10, true, 10,
                                "Invalid password, please contact Marlow Customer Support."},
                      RetryCase{"FirstTryGood", 3, 0, true, 0, ""}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(AccessPromptsTest, LogonDlgStartsCountingAgainAtEveryPrompt) {
    TLogonDlg prompt;
    prompt.MaxRetries = 2;
    prompt.OnPasswordVerify = [](const QString&, bool& ok) { ok = false; };
    int clicks = 0;
    const auto refuse = [&](TLogonForm& form) {
        form.txtUserID->setText("USER");
        // The cap of 50 ends the loop if the prompt never closes, so a missing limit shows up as a
        // wrong count rather than a hang.
        while (form.isVisible() && clicks < 50) {
            form.txtPassword->setText("BAD");
            form.cmdOK->click();
            ++clicks;
        }
    };
    auto answer = TModalCloser::AnswerNext<TLogonForm>(refuse);
    EXPECT_FALSE(prompt.Execute());
    EXPECT_EQ(clicks, 2);
    clicks = 0;
    // The callback is registered anew for the second prompt. Had the first prompt's two refusals
    // still counted, this one would close after fewer than two clicks.
    answer = TModalCloser::AnswerNext<TLogonForm>(refuse);
    EXPECT_FALSE(prompt.Execute());
    EXPECT_EQ(clicks, 2); // the second prompt is limited too
}

TEST_F(AccessPromptsTest, LogonDlgWithoutPasswordRowClosesAtOnce) {
    TLogonDlg prompt;
    prompt.ShowPassword = false;
    prompt.UserID = "SUPPORT";
    bool verified = false;
    // Would refuse anything, so the accepted result below shows that no verification takes place
    // when the password is not asked for.
    prompt.OnPasswordVerify = [&](const QString&, bool& ok) {
        verified = true;
        ok = false;
    };
    auto answer = TModalCloser::AnswerNext<TLogonForm>([&](TLogonForm& form) {
        EXPECT_EQ(form.txtPassword, nullptr);
        EXPECT_EQ(form.txtUserID->text(), "SUPPORT");
        form.cmdOK->click();
    });
    EXPECT_TRUE(prompt.Execute());
    EXPECT_FALSE(verified);
    EXPECT_EQ(prompt.UserID, "SUPPORT");
}

TEST_F(AccessPromptsTest, LogonFormEnablesOkOnlyWhenEveryShownEditHasText) {
    TLogonForm form("Caption", "Company One", true, true, true);
    // Fills in the user name only; the password is still empty, so OK stays disabled until both
    // have text, and clearing either one disables it again.
    form.Prepare("USER");
    EXPECT_FALSE(form.cmdOK->isEnabled());
    form.txtPassword->setText("x");
    EXPECT_TRUE(form.cmdOK->isEnabled());
    form.txtUserID->clear();
    EXPECT_FALSE(form.cmdOK->isEnabled());
    EXPECT_EQ(form.width(), 322);
}
