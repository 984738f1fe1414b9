/*
 * Checks the sign-on that links a company to an Ostrel account: the refusal of blank entries, the
 * ids and password put into the request, the messages shown, and the dialog around it. Most
 * outcomes come from the loaded library, which finds the account that SetUp registers in
 * GatewireIni. To inspect the request itself, SignOnCapturing swaps in a scripted library for one
 * call and returns the fields it received. GatewireIni also holds the call counter and the stored
 * link, which tests read to see effects beyond the messages.
 */
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include "WebServiceFixture.h"
#include "hostlink/webservices/OstrelSignOn.h"
#include "hostlink/webservices/frmOstrelCustReg.h"
#include "shell/Global.h"
#include "platform/RegistryStore.h"
#include "shell/MarlowIniFile.h"

using GatewireText::Read;

// Global works on Config through a plain pointer and the library is installed by address, so
// TearDown withdraws the library first, then drops Global, then Config.
class TOstrelSignOnTest : public TWebServiceTest {
protected:
    void SetUp() override {
        TWebServiceTest::SetUp();
        Config = std::make_unique<TMarlowIniFile>(icConfig, TempPath("CONFIG.INI"));
        Global = std::make_unique<TGlobal>(Config.get());
        QFile::copy(BinFolder() + "/PlatewellSr.res", ProgramFolder() + "/PlatewellSr.res");
        TGlobalEnvironment environment;
        environment.StringLibrary = LoadStringLibrary(ProgramFolder() + "/", "PlatewellSr.DLL");
        ASSERT_NE(environment.StringLibrary, 0);
        Global->SetEnvironment(environment);
        Global->SetUserId("CLERK");
        CacheLogon();
        ASSERT_TRUE(Library.Load(BinFolder() + "/libGatewire.so")) << Library.ErrorText().toStdString();
        TGatewireLibrary::Install(&Library);
        // The blanks around and inside the password are deliberate test data: if the sign-on
        // trimmed them, the account would no longer match.
        ASSERT_TRUE(GatewireIni.SetOstrelUser("Acme Motors", "jdoe", " pass word "));
    }
    void TearDown() override {
        TGatewireLibrary::Install(nullptr);
        Global.reset();
        Config.reset();
        TWebServiceTest::TearDown();
    }
    TOstrelSignOnContext Context() {
        TOstrelSignOnContext context;
        context.Global = Global.get();
        context.CompanyCMF = [] { return QString("CMF01"); };
        return context;
    }
    // The sign-on record's request fields as the library received them.
    QMap<QString, QString> SignOnCapturing(const QString& password) {
        TScriptedGatewire scripted;
        QMap<QString, QString> seen;
        scripted.Script({[&seen](void* record) {
            auto& r = *static_cast<GwOstrelParams*>(record);
// Turns a field name into both the key and the member: for DMS it stores Read(r.DMS) under "DMS".
// The field lists apply it to each of their entries. Looking up a key that was not stored gives an
// empty string, so a missing field fails the comparison in the test.
#define PW_SEEN(name) seen[#name] = Read(r.name);
            GW_HEAD_TEXTS(PW_SEEN)
            GW_CREDENTIAL_TEXTS(PW_SEEN)
            GW_OSTREL_TEXTS(PW_SEEN)
#undef PW_SEEN
            r.Result = 1;
            r.IsSuccessful = 1;
        }});
        TGatewireLibrary::Install(&scripted);
        TOstrelSignOn(Context()).Link("Acme Motors", "jdoe", password);
        // The scripted library dies with this method, so the loaded one must be back in place
        // before the return.
        TGatewireLibrary::Install(&Library);
        return seen;
    }

    std::unique_ptr<TMarlowIniFile> Config;
    std::unique_ptr<TGlobal> Global;
    TGatewireLibrary Library;
};

TEST_F(TOstrelSignOnTest, BlankEntriesAreRefusedBeforeAnyCall) {
    // Each case leaves exactly one entry without visible characters; blanks alone count as empty.
    const struct {
        const char *Behaviour, *Customer, *User, *Password;
    } cases[] = {
        {"BlankCustomer", "   ", "jdoe", "pw"}, {"BlankUser", "Acme", " ", "pw"}, {"BlankPassword", "Acme", "jdoe", "  "}};
    for (const auto& c : cases) {
        Messages.Clear();
        EXPECT_FALSE(TOstrelSignOn(Context()).Link(c.Customer, c.User, c.Password)) << c.Behaviour;
        EXPECT_EQ(Messages.Texts(),
                  QStringList{"Ostrel Customer Name, Username and Password fields are mandatory to proceed."})
            << c.Behaviour;
    }
    // The counter is still zero after three attempts, which shows that the refusal came before the
    // library was reached.
    EXPECT_EQ(GatewireIni.Number("Calls/SSOInOstrel", 0), 0);
}

TEST_F(TOstrelSignOnTest, ACompanyWithoutDealerSystemSignsOnWithTheDefaults) {
    const auto seen = SignOnCapturing(" pass word ");
    EXPECT_EQ(seen["EnterpriseId"], OstrelDefaultEnterpriseId);
    EXPECT_EQ(seen["StoreId"], "CMF01");
    EXPECT_EQ(seen["DMS"], "Gen");
    EXPECT_EQ(seen["DealerId"], "QZ_CMF01");
    EXPECT_EQ(seen["OstrelUserId"], "QZ_CMF01CLERK");
    EXPECT_EQ(seen["StateCode"], "40");
    EXPECT_EQ(seen["CustomerType"], "Marlow");
    EXPECT_EQ(seen["ShowXML"], "0");
    EXPECT_EQ(seen["OstrelPassword"], " pass word ") << "sent exactly as typed";
    EXPECT_EQ(Messages.Texts(), QStringList{"Linkage has been established!"});
}

TEST_F(TOstrelSignOnTest, ACompanyWithoutDealerSystemTakesTheInstallationsEnterpriseId) {
    // The value is set after Global was built, and the assertion below makes sure that Global sees
    // it before the request is examined. Only the enterprise id changes; the dealer system stays
    // "Gen".
    Config->SetValue("OstrelEnterpriseId", "ENT42", "APPLICATION", itString);
    ASSERT_EQ(Global->OstrelDefaultEnterpriseId(), "ENT42");
    const auto seen = SignOnCapturing("pw");
    EXPECT_EQ(seen["EnterpriseId"], "ENT42");
    EXPECT_EQ(seen["DMS"], "Gen");
}

TEST_F(TOstrelSignOnTest, AConfiguredDealerSystemGivesItsIds) {
    // Saved ids for the company replace the defaults in the request.
    ASSERT_TRUE(Global->SaveOrvinConfigValues("CMF01", "ReynoldsDirect", "ENT7", "STORE9", "RR"));
    const auto seen = SignOnCapturing("pw");
    EXPECT_EQ(seen["EnterpriseId"], "ENT7");
    EXPECT_EQ(seen["StoreId"], "STORE9");
    EXPECT_EQ(seen["DMS"], "ReynoldsDirect");
}

TEST_F(TOstrelSignOnTest, DialogClosesOnlyWhenTheLinkHolds) {
    TfrmOstrelCustReg form(Context());
    EXPECT_EQ(form.windowTitle(), "Ostrel Customer Information");
    EXPECT_EQ(form.edtPassword->echoMode(), QLineEdit::Password);
    // The form is shown without a modal loop, so control stays here and the button can be clicked
    // from the test.
    form.show();
    form.edtCmpName->setText("Acme Motors");
    form.edtUsername->setText("jdoe");
    form.edtPassword->setText("wrong");
    form.btnOK->click();
    EXPECT_TRUE(form.isVisible()) << "a failed sign-on leaves the dialog open";
    EXPECT_EQ(Messages.Texts(), QStringList{"Invalid Ostrel customer name, user name or password"});

    Messages.Clear();
    // Only the password is typed again; the name and user must have survived the failed attempt
    // for this click to succeed.
    form.edtPassword->setText(" pass word ");
    form.btnOK->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(Messages.Texts(), QStringList{"Linkage has been established!"});
    // The link is stored under the dealer id, made of state and company, and not under the
    // customer name.
    EXPECT_FALSE(GatewireIni.Text("OstrelLinks/QZ_CMF01").isEmpty());
}

TEST_F(TOstrelSignOnTest, AServiceFailureShowsTheServiceMessageThenTheExceptionText) {
    // Makes the library fail a sign-on whose entries are correct. The error box comes first and
    // the information second, the reverse of the kinds the menu command shows.
    GatewireIni.SetValue("SSOInOstrel/Fail", 1);
    EXPECT_FALSE(TOstrelSignOn(Context()).Link("Acme Motors", "jdoe", " pass word "));
    ASSERT_EQ(Messages.Shown().size(), 2);
    EXPECT_EQ(Messages.Shown()[0].Kind, TMsgKind::Error);
    EXPECT_EQ(Messages.Shown()[1].Kind, TMsgKind::Information);
    EXPECT_EQ(Messages.Shown()[1].Text, "The online deal service is not available");
}
