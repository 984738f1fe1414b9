/*
 * Drives the logon loop and the logon form with prepared answers and checks what comes out. A test
 * queues form answers in Host and pre-authentication answers in Link before it calls Run(),
 * because they are used up while the loop works. The loop turns to the host for companies, forms
 * and the daily run, and the host records the calls that matter in Events, Enabled and FormsShown
 * for the checks afterwards. The last tests leave the loop out and examine the name formatting,
 * the length limits and TLoginForm directly.
 */
#include <QLabel>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "../../common/TempRoot.h"
#include "ScriptedLogonLink.h"
#include "shell/Global.h"
#include "shell/MarlowIniFile.h"
#include "shell/forms/Combo2Box.h"
#include "app/window/LoginForm.h"
#include "app/window/LogonHost.h"
#include "app/window/LogonLoop.h"

namespace {
// One scripted logon-form closing: what is typed and how the form is closed.
struct TFormAnswer {
    // Holds a company name where the host has companies and a customer code where it has none.
    // Empty leaves the form's own entry alone, whereas User and Password are written even when
    // empty.
    QString Cmf;
    QString User;
    QString Password;
    int Result = TLoginForm::ResultLogon;
};

// The main window's side of the logon, recorded.
class TRecordingHost : public TLogonHost {
public:
    // Names, Ids and Cmfs are parallel: one index describes one company. With Current = 2,
    // Ids.indexOf gives 1 and the code is "SECOND2". An unknown id gives index -1, for which
    // value() returns an empty string instead of failing.
    QStringList Names{"First Motors", "Second Motors"};
    QList<int> Ids{1, 2};
    QStringList Cmfs{"FIRST1", "SECOND2"};
    // The company in use and the entry picked in the box are separate, so a test can tell
    // selecting from switching. 0 matches none of the ids.
    int Current = 1;
    int Selected = 1;
    bool Due = false;
    bool Failure = false;
    // Copied into Failure when the posted run executes, so the loop sees the failure only after it
    // has processed pending messages.
    bool FailOnDailyRun = false;
    QList<TFormAnswer> Answers;
    QStringList Events;
    QList<bool> Enabled;
    int FormsShown = 0;
    // The session ends while the form with this number (1 = the first) is shown.
    int EndSessionAtForm = 0;

    void EnableFunctions(bool enabled) override { Enabled << enabled; }
    void SetStatusText(int panel, const QString& text) override { Events << QStringLiteral("Status%1:%2").arg(panel).arg(text); }
    void ShowMessagePanel(bool) override {}
    bool CompanyRowsExist() override { return !Names.isEmpty(); }
    void CompanyNames(QStringList& names, QList<int>& ids) override {
        names = Names;
        ids = Ids;
    }
    QString CurrentCompanyName() override { return Names.value(Ids.indexOf(Current)); }
    int CurrentCompanyId() override { return Current; }
    QString CurrentMarlowCode() override { return Cmfs.value(Ids.indexOf(Current)); }
    QString CMFOfCompanyName(const QString& name) override { return Cmfs.value(Names.indexOf(name)); }
    QString CompanyBoxText() override { return Names.value(Ids.indexOf(Selected)); }
    bool SelectCompanyEntry(const QString& name) override {
        const int i = Names.indexOf(name);
        if (i < 0)
            return false;
        // An unknown name has returned before this and leaves Selected as it was. Ids must be as
        // long as Names, since operator[] does no fallback.
        Selected = Ids[i];
        return true;
    }
    void SelectFirstCompanyEntry() override { Selected = Ids.value(0); }
    int SelectedCompanyId() override { return Selected; }
    void MakeCompanyCurrent(int id) override {
        Current = id;
        Events << QStringLiteral("Current:%1").arg(id);
    }
    void SelectCurrentCompanyEntry() override { Selected = Current; }
    void RunCompanyAction() override { Events << "CompanyAction"; }
    bool DailyRunDue() override { return Due; }
    void EnableDailyTimer() override { Events << "DailyTimer"; }
    void PostDailyRun() override { Events << "PostDailyRun"; }
    bool OvernightFailure() override { return Failure; }
    // The run happens once, however often the loop calls this, because its own "DailyRun" entry
    // blocks a repeat. contains() compares whole entries, so "PostDailyRun" does not count as
    // "DailyRun".
    void ProcessPendingMessages() override {
        // A posted daily run runs here.
        if (Events.contains("PostDailyRun") && !Events.contains("DailyRun")) {
            Events << "DailyRun";
            Failure = FailOnDailyRun;
        }
    }
    void DoLogo() override { Events << "DoLogo"; }
    // Records the company current at the moment of the call, which lets a test prove that the
    // switch came before the reset.
    void ResetCompanyDatabases() override { Events << QStringLiteral("ResetDB:%1").arg(Current); }
    void CacheCredentials(const QString& user, const QString& cmf, const QString& password) override {
        Events << QStringLiteral("Cache:%1:%2:%3").arg(user, cmf, password);
    }
    QString Version() override { return "1.0.0"; }
    QString TerminalId() override { return "TERM0001"; }
    // Stays true once reached, also for a later Run(), because FormsShown is not set back between
    // runs.
    bool SessionEnding() override { return EndSessionAtForm > 0 && FormsShown >= EndSessionAtForm; }
    // Counts the form before anything else, so SessionEnding() already answers true when the form
    // returns. When the answers run out it cancels, which ends a loop that would otherwise keep
    // asking.
    int ShowLoginForm(TLoginForm& form) override {
        ++FormsShown;
        if (Answers.isEmpty())
            return TLoginForm::ResultCancel;
        const TFormAnswer a = Answers.takeFirst();
        if (!a.Cmf.isEmpty())
            form.SetLoginCMF(a.Cmf);
        form.SetLoginID(a.User);
        form.edtPassword->setText(a.Password);
        // Returned without going through CloseWith(), so the length limits are not applied here:
        // several tests log on with "PW", which LogonAllowed() refuses.
        return a.Result;
    }
};

// GoogleTest builds a new fixture for each test, so queues and records start out fresh.
class LogonLoopTest : public TTempRootTest {
protected:
    void SetUp() override {
        TTempRootTest::SetUp();
        QDir().mkpath(DataRoot() + "/Platewell");
        SetIniStoreFolders(DataRoot() + "/Platewell/", ProgramFolder());
        Settings = std::make_unique<TGlobal>();
    }
    // Undoes SetUp in reverse: Settings goes before the ini stores are freed, and the base class
    // comes last.
    void TearDown() override {
        Settings.reset();
        FreeIniStores();
        TTempRootTest::TearDown();
    }
    // Each call makes a new loop over the same Host, Link and Settings, so a second call goes on
    // with the remaining answers and counts. The two results are copied out because the loop ends
    // with this method.
    bool Run() {
        TLogonLoop loop(Host, Link, *Settings);
        const bool result = loop.RunLogon();
        MainCMF = loop.MainCMF();
        Formatted = loop.MainFormattedUserName();
        return result;
    }

    TRecordingHost Host;
    TScriptedLogonLink Link;
    std::unique_ptr<TGlobal> Settings;
    QString MainCMF, Formatted;
};
} // namespace

TEST_F(LogonLoopTest, AcceptedLogonEnablesFunctionsAndRepointsTheChosenCompany) {
    // Company 1 is current at the start, so choosing the second one forces a real switch, and its
    // name has to reach the link as the code SECOND2.
    Host.Answers << TFormAnswer{"Second Motors", "J SMITH", "SECRET"};
    Link.PreAuthAnswers << true << true;
    EXPECT_TRUE(Run());
    EXPECT_EQ(MainCMF, "SECOND2");
    EXPECT_EQ(Formatted, "J+Smith");
    EXPECT_EQ(Settings->UserId(), "J SMITH");
    EXPECT_EQ(Link.Calls.first(), "PreAuthenticate:SECOND2:J SMITH:SECRET");
    // The second confirmation uses the library's password and, with ghosting off, no terminal.
    EXPECT_EQ(Link.Calls.filter("PreAuthenticate").last(), "PreAuthenticate:SECOND2:J SMITH:PW1");
    EXPECT_TRUE(Link.Calls.contains("ClearToken"));
    EXPECT_EQ(Host.Enabled.first(), false);
    EXPECT_EQ(Host.Enabled.last(), true);
    EXPECT_EQ(Host.Current, 2);
    // The cached password is the library's PW1, not the typed SECRET. value(0) yields an empty
    // string if nothing was cached, so the check fails without an out-of-range access.
    EXPECT_EQ(Host.Events.filter("Cache").value(0), "Cache:J SMITH:SECOND2:PW1");
    EXPECT_TRUE(Host.Events.contains("DailyTimer"));
    EXPECT_EQ(Host.Events.last(), "ResetDB:2");
}

TEST_F(LogonLoopTest, RefusedCredentialsBringTheFormBackUntilCancel) {
    Host.Answers << TFormAnswer{"First Motors", "DEMO", "WRONG"} << TFormAnswer{"First Motors", "DEMO", "WRONG2"};
    Link.PreAuthAnswers << false << false;
    EXPECT_FALSE(Run());
    EXPECT_EQ(Host.FormsShown, 3); // two refusals, then Cancel
    // Functions are switched off once for the whole run, not once per form, and are not switched
    // on again.
    EXPECT_EQ(Host.Enabled, QList<bool>{false});
    EXPECT_TRUE(Host.Events.filter("Cache").isEmpty());
    EXPECT_FALSE(Host.Events.contains("ResetDB:1"));
}

TEST_F(LogonLoopTest, ClosingTheFormWithoutLogonShowsItAgain) {
    Host.Answers << TFormAnswer{"First Motors", "DEMO", "PW", QDialog::Rejected}
                 << TFormAnswer{"First Motors", "DEMO", "PW"};
    // Both answers belong to the second form; the closed one must not use any.
    Link.PreAuthAnswers << true << true;
    EXPECT_TRUE(Run());
    EXPECT_EQ(Host.FormsShown, 2);
}

// The session's end rejects the form as a close does; the loop then leaves instead of showing
// it again, and nothing is tried with what the form held. A logon asked for afterwards (the
// new station's first window runs one after the company set-up) is not shown at all.
TEST_F(LogonLoopTest, TheSessionsEndLeavesTheLogonInsteadOfShowingItAgain) {
    Host.EndSessionAtForm = 1;
    // The second answer and both pre-authentications would succeed, so a form shown again would
    // raise the count to 2 and turn the result true.
    Host.Answers << TFormAnswer{"First Motors", "DEMO", "PW", QDialog::Rejected}
                 << TFormAnswer{"First Motors", "DEMO", "PW"};
    Link.PreAuthAnswers << true << true;
    EXPECT_FALSE(Run());
    EXPECT_EQ(Host.FormsShown, 1);
    EXPECT_FALSE(Link.Calls.join(" ").contains("PreAuthenticate")) << Link.Calls.join("; ").toStdString();
    EXPECT_FALSE(Run());
    EXPECT_EQ(Host.FormsShown, 1) << "no logon form once the session ends";
}

TEST_F(LogonLoopTest, WithoutCompaniesTheCompanyListOpensAndTheTerminalCheckStillRuns) {
    Host.Names.clear();
    Host.Ids.clear();
    Host.Cmfs.clear();
    Host.Current = 0;
    // Without companies the entry is itself the customer code and goes to the link unchanged.
    Host.Answers << TFormAnswer{"DEMO01", "DEMO", "PW"};
    // The form's credentials pass and the second confirmation is refused.
    Link.PreAuthAnswers << true << false;
    EXPECT_FALSE(Run()) << "the second confirmation decides";
    EXPECT_TRUE(Host.Events.contains("CompanyAction"));
    EXPECT_FALSE(Host.Events.contains("DailyTimer"));
    EXPECT_EQ(Link.Calls.filter("PreAuthenticate").size(), 2);
    EXPECT_EQ(Link.Calls.first(), "PreAuthenticate:DEMO01:DEMO:PW");
}

TEST_F(LogonLoopTest, SecondConfirmationCarriesTheTerminalIdWhenGhosted) {
    ConfigIni().SetValue("GhostedSystemSecurity", true, QString(), itBoolean);
    Host.Answers << TFormAnswer{"First Motors", "DEMO", "PW"};
    Link.PreAuthAnswers << true << true;
    EXPECT_TRUE(Run());
    // One entry per confirmation, in call order: the check of the typed credentials carries no
    // terminal.
    EXPECT_EQ(Link.TerminalIds, (QStringList{"", "TERM0001"}));
}

TEST_F(LogonLoopTest, FailedDailyRunKeepsFunctionsDisabledAfterAcceptedLogon) {
    // A due run is posted, executes while messages are processed and sets Failure, which the loop
    // must read before it decides on enabling.
    Host.Due = true;
    Host.FailOnDailyRun = true;
    Host.Answers << TFormAnswer{"First Motors", "DEMO", "PW"};
    Link.PreAuthAnswers << true << true;
    EXPECT_TRUE(Run());
    EXPECT_TRUE(Host.Events.contains("DailyRun"));
    EXPECT_EQ(Link.Calls.filter("PreAuthenticate").size(), 2) << "the terminal check always runs";
    for (bool enabled : Host.Enabled)
        EXPECT_FALSE(enabled);
}

TEST_F(LogonLoopTest, DeclinedVerificationMethodStartsTheLogonOver) {
    Host.Answers << TFormAnswer{"First Motors", "DEMO", "PW"} << TFormAnswer{"First Motors", "DEMO", "PW"};
    // Two confirmations for each of the two passes through the logon.
    Link.PreAuthAnswers << true << true << true << true;
    Link.AuthPrefAnswers << false << false; // none before and after the library's dialog
    // Queued beforehand because the question comes up inside Run(); Cancel sends the user back to
    // the form.
    Messages.QueueAnswer(mrCancel);
    EXPECT_TRUE(Run());
    EXPECT_EQ(Host.FormsShown, 2);
    EXPECT_EQ(Messages.Texts(), QStringList{TLogonLoop::AuthPrefText});
    EXPECT_EQ(Link.Calls.count("MarlowAuthPref"), 1);
}

TEST_F(LogonLoopTest, ResetPasswordLinksNeedCustomerAndUser) {
    TLogonLoop loop(Host, Link, *Settings);
    // With no company rows, the customer argument is taken as a code. Blanks count as missing, so
    // the first two calls end in a message and only the third reaches the link.
    Host.Names.clear();
    loop.ResetPasswordLink("A", "  ", "DEMO");
    loop.ResetPasswordLink("P", "DEMO01", " ");
    loop.ResetPasswordLink("P", "DEMO01", "DEMO");
    EXPECT_EQ(Messages.Texts(), (QStringList{TLogonLoop::NoCompanyText, TLogonLoop::NoUserText}));
    EXPECT_EQ(Link.Calls.filter("ResetPassword"), QStringList{"ResetPassword:P:DEMO01:DEMO"});
}

TEST_F(LogonLoopTest, PasswordUpdateTellsTheLibrarysAnswer) {
    struct Case {
        int Result;
        const char* Text;
    } cases[] = {{0, "Password update successful."},
                 {3, "Password update aborted by user."},
                 {4, "Password update returned a failure."},
                 {7, "Password update returned an unrecognized error."}};
    TLogonLoop loop(Host, Link, *Settings);
    for (const Case& c : cases) {
        Link.UpdatePwResult = c.Result;
        EXPECT_EQ(loop.PasswordUpdate(), c.Text);
    }
    // The link would still answer 7 from the last case, so this text shows that the missing
    // company takes precedence over the library's answer.
    Host.Current = 0;
    EXPECT_EQ(loop.PasswordUpdate(), TLogonLoop::NoCompanyText);
}

// Letters form words in name case, and whatever lies between two words becomes a single plus:
// "AB12CD" gives "Ab+Cd". Digits, blanks or dots at either end leave no plus, so "12AB" gives
// "Ab".
TEST(FormattedUserName, NameCaseOfUserIds) {
    struct Case {
        const char* In;
        const char* Out;
    } cases[] = {{"JSMITH", "Jsmith"}, {"J SMITH", "J+Smith"}, {"AB12CD", "Ab+Cd"}, {"", ""},
                 {"12AB", "Ab"},       {"AB12", "Ab"},         {" j.doe ", "J+Doe"}};
    for (const Case& c : cases)
        EXPECT_EQ(TLogonLoop::FormattedUserName(c.In), c.Out) << c.In;
}

// Each refused row breaks one limit. The customer entry takes 2 to 30 characters, the password 3
// to 8; a user id of 2 passes, while 1 or 9 is refused.
TEST(LoginFormRule, LogonNeedsLengthsWithinLimits) {
    struct Case {
        const char* Cmf;
        const char* User;
        const char* Password;
        bool Allowed;
    } cases[] = {{"DE", "DE", "PWD", true},      {"D", "DEMO", "PWD", false},      {"DEMO01", "D", "PWD", false},
                 {"DEMO01", "DEMO", "PW", false}, {"DEMO01", "USERNAME9", "PWD", false},
                 {"DEMO01", "DEMO", "PASSWORD9", false},
                 {"123456789012345678901234567890", "DEMO", "PASSWORD", true},
                 {"1234567890123456789012345678901", "DEMO", "PASSWORD", false}};
    for (const Case& c : cases)
        EXPECT_EQ(TLoginForm::LogonAllowed(c.Cmf, c.User, c.Password), c.Allowed) << c.Cmf << "/" << c.User;
}

TEST_F(LogonLoopTest, LoginFormLabelsAndCloseRules) {
    TLoginForm none({}, QString());
    EXPECT_EQ(none.lblCMF->text(), "CMF");
    EXPECT_TRUE(none.cbCMF->isEditable());
    EXPECT_FALSE(none.CloseWith(TLoginForm::ResultLogon)) << "incomplete fields keep the form open";
    // Cancel closes the form whatever the fields hold; the length check applies to a logon.
    EXPECT_TRUE(none.CloseWith(TLoginForm::ResultCancel));

    TLoginForm some({"First Motors", "Second Motors"}, "Second Motors");
    EXPECT_EQ(some.lblCMF->text(), "Name");
    EXPECT_EQ(some.LoginCMF(), "Second Motors");
    // The preset company already satisfies the customer limit, so id and password complete the
    // form and the button follows without a further call.
    some.SetLoginID("DEMO");
    some.edtPassword->setText("PWD");
    EXPECT_TRUE(some.LogonBtn->isEnabled());
    EXPECT_TRUE(some.CloseWith(TLoginForm::ResultLogon));
}

// The user id is filled in after the form is made; the cursor goes to the first field to key.
TEST_F(LogonLoopTest, TheCursorStartsInTheFirstEmptyField) {
    TLoginForm first({"First Motors"}, "First Motors");
    first.SetLoginID("");
    first.show();
    // focusWidget() names the child that would get the focus, so the check does not depend on the
    // window being active.
    EXPECT_EQ(first.focusWidget(), first.edtUserId) << "no user id yet: the password cannot come first";
    first.hide();

    TLoginForm known({"First Motors"}, "First Motors");
    known.SetLoginID("CLERK");
    known.show();
    EXPECT_EQ(known.focusWidget(), known.edtPassword);
    known.hide();

    TLoginForm none({}, QString());
    none.show();
    // An editable combo box shares its focus with its inner line edit, so either one is correct.
    EXPECT_TRUE(none.focusWidget() == none.cbCMF || none.focusWidget() == none.cbCMF->lineEdit())
        << "without a company the customer number is keyed first";
}

TEST_F(LogonLoopTest, TypedUserIdAndCustomerNumberBecomeCapitalsAndStopAtEight) {
    TLoginForm none({}, QString());
    // Key events go through the typing path one character at a time: nine are sent and the ninth
    // is dropped.
    QTest::keyClicks(none.edtUserId, "demo12345");
    EXPECT_EQ(none.edtUserId->text(), "DEMO1234");
    QTest::keyClicks(none.cbCMF->lineEdit(), "demo01");
    EXPECT_EQ(none.cbCMF->lineEdit()->text(), "DEMO01");
}
