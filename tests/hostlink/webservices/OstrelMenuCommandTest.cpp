// The main window's "&Ostrel" command: the request it fills for the region and the company, and
// what it does with the service's answer (through the stand-in and through a scripted library).
#include <QFile>
#include <QRegularExpression>
#include <QUrl>

#include "WebServiceFixture.h"
#include "hostlink/webservices/OstrelMenuCommand.h"
#include "hostlink/webservices/OstrelParams.h"
#include "hostlink/webservices/OstrelSignOn.h"
#include "shell/Global.h"
#include "platform/RegistryStore.h"
#include "shell/MarlowIniFile.h"

using GatewireText::Read;
using GatewireText::Write;

// Fixture with a cached logon, a loaded libGatewire.so and a recording callback in place of the
// browser. Global is built on a plain pointer to Config, so Config is created before it and
// released after it. The same care applies to the library, which is installed by address.
class TOstrelMenuTest : public TWebServiceTest {
protected:
    void SetUp() override {
        TWebServiceTest::SetUp();
        Config = std::make_unique<TMarlowIniFile>(icConfig, TempPath("CONFIG.INI"));
        Global = std::make_unique<TGlobal>(Config.get());
        // The string library is loaded from the program folder, so its resource file has to be
        // there first. QFile::copy does not overwrite an existing target, and its result is not
        // looked at; the check of the handle below is what stops the set-up.
        QFile::copy(BinFolder() + "/PlatewellSr.res", ProgramFolder() + "/PlatewellSr.res");
        TGlobalEnvironment environment;
        environment.StringLibrary = LoadStringLibrary(ProgramFolder() + "/", "PlatewellSr.DLL");
        ASSERT_NE(environment.StringLibrary, 0);
        Global->SetEnvironment(environment);
        Global->SetUserId("CLERK");
        CacheLogon();
        // A fatal assertion in SetUp skips the test body but not TearDown, so TearDown has to cope
        // with members that were never filled; resetting an empty unique_ptr does nothing.
        ASSERT_TRUE(Library.Load(BinFolder() + "/libGatewire.so")) << Library.ErrorText().toStdString();
        TGatewireLibrary::Install(&Library);
    }
    void TearDown() override {
        // The installed pointer refers to a member of this fixture and must be withdrawn before
        // the fixture is destroyed.
        TGatewireLibrary::Install(nullptr);
        Global.reset();
        Config.reset();
        TWebServiceTest::TearDown();
    }
    TOstrelMenuCommand::TContext Context(const QString& region = "TEST") {
        TOstrelMenuCommand::TContext context;
        context.Global = Global.get();
        context.CMF = "CMF01";
        context.StateCode = "QZ";
        context.Region = region;
        // Records the address before answering, so an attempt counts even when the answer is
        // false. The callback captures this and must not outlive the fixture.
        context.OpenUrl = [this](const QString& url) {
            Opened << url;
            return BrowserOpens;
        };
        return context;
    }
    // Runs the command against a library that answers with reply.
    void RunScripted(const TScriptedGatewire::TReply& reply) {
        TScriptedGatewire scripted;
        scripted.Script({reply});
        TGatewireLibrary::Install(&scripted);
        TOstrelMenuCommand(Context()).Execute();
        // The scripted library is local to this method; without putting the loaded one back, the
        // installed pointer would dangle after the return.
        TGatewireLibrary::Install(&Library);
    }

    std::unique_ptr<TMarlowIniFile> Config;
    std::unique_ptr<TGlobal> Global;
    TGatewireLibrary Library;
    QStringList Opened;
    // The answer OpenUrl gives the command; false plays a desktop that cannot open the page.
    bool BrowserOpens = true;
};

TEST_F(TOstrelMenuTest, TheRegionChoosesTestFlagAndQueue) {
    // Anchored at both ends, so braces, lower-case digits or stray blanks around the queue id fail
    // the match.
    const QRegularExpression guid("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$");
    // Blanks around the region do not count but case does: " PROD " gives flag "0" and the
    // production queue, while "prod" gives flag "1" and the test queue, as does any region here
    // other than PROD.
    const struct {
        const char *Behaviour, *Region, *TestRegion;
        bool Production;
    } cases[] = {{"ProductionRegion", "PROD", "0", true},
                 {"TestRegion", "TEST", "1", false},
                 {"RegionWithBlanks", " PROD ", "0", true},
                 {"AnyOtherRegion", "prod", "1", false}};
    for (const auto& c : cases) {
        TOstrelParams params(CacheValues());
        TOstrelMenuCommand(Context(c.Region)).FillParams(params);
        EXPECT_EQ(params.TestRegion, c.TestRegion) << c.Behaviour;
        EXPECT_EQ(params.OutputQueueGid, c.Production ? Global->OstrelOutputQueueProd() : Global->OstrelOutputQueueTest())
            << c.Behaviour;
        EXPECT_TRUE(guid.match(params.OutputQueueGid).hasMatch()) << c.Behaviour;
    }
    // If both queues were equal, the comparisons in the loop could not tell a right choice from a
    // wrong one.
    EXPECT_NE(Global->OstrelOutputQueueProd(), Global->OstrelOutputQueueTest());
}

TEST_F(TOstrelMenuTest, ACompanyWithoutDealerSystemOpensTheServiceWithTheDefaults) {
    TOstrelParams params(CacheValues());
    // FillParams is called alone, so no request goes out and only the filled record is examined.
    // The ids are composed: "QZ" and "CMF01" give the dealer "QZ_CMF01", and the user "CLERK" is
    // appended without a separator to give "QZ_CMF01CLERK".
    TOstrelMenuCommand(Context()).FillParams(params);
    EXPECT_EQ(params.EnterpriseId, OstrelDefaultEnterpriseId);
    EXPECT_EQ(params.StoreId, "CMF01");
    // Upper case here, whereas the sign-on request carries "Gen" for the same situation; the
    // comparison is case-sensitive, so the two must not be merged unnoticed.
    EXPECT_EQ(params.DMS, "GEN");
    EXPECT_EQ(params.CMF, "CMF01");
    EXPECT_EQ(params.UserId, "CLERK");
    EXPECT_EQ(params.OstrelUserId, "QZ_CMF01CLERK");
    EXPECT_EQ(params.DealerId, "QZ_CMF01");
    EXPECT_EQ(params.StateCode, "40");
    EXPECT_EQ(params.ShowXML, "0");
    EXPECT_EQ(params.CustomerType, "Marlow");
    EXPECT_EQ(params.ReturnUnchangedDeals, "True");
    EXPECT_TRUE(params.TransactionFields.isEmpty());
    EXPECT_TRUE(params.DirectOstrel);

    ASSERT_TRUE(Global->SaveOrvinConfigValues("CMF01", "ReynoldsDirect", "ENT7", "STORE9", "RR"));
    // A fresh record is used so that no default from the first fill can carry over; the saved ids
    // of CMF01 now win over the defaults.
    TOstrelParams configured(CacheValues());
    TOstrelMenuCommand(Context()).FillParams(configured);
    EXPECT_EQ(configured.EnterpriseId, "ENT7");
    EXPECT_EQ(configured.StoreId, "STORE9");
    EXPECT_EQ(configured.DMS, "ReynoldsDirect");
}

TEST_F(TOstrelMenuTest, TheStandInOpensTheBoardOfALinkedDealerOnly) {
    // No link exists yet, so the command shows the service's refusal and never reaches OpenUrl.
    TOstrelMenuCommand(Context()).Execute();
    EXPECT_TRUE(Opened.isEmpty());
    EXPECT_EQ(Messages.Texts(), QStringList{"Dealer QZ_CMF01 is not linked to Ostrel"});

    // The account must be known before the sign-on can link the dealer to it; the link is then
    // what lets the second Execute succeed.
    ASSERT_TRUE(GatewireIni.SetOstrelUser("Acme Motors", "jdoe", "pw"));
    TOstrelSignOnContext signOn;
    signOn.Global = Global.get();
    signOn.CompanyCMF = [] { return QString("CMF01"); };
    ASSERT_TRUE(TOstrelSignOn(signOn).Link("Acme Motors", "jdoe", "pw"));
    // A successful link shows a message of its own, which would otherwise spoil the check that the
    // command stays silent.
    Messages.Clear();
    TOstrelMenuCommand(Context()).Execute();
    EXPECT_TRUE(Messages.Texts().isEmpty()) << Messages.Texts().join("; ").toStdString();
    ASSERT_EQ(Opened.size(), 1);
    const QUrl url(Opened.first());
    EXPECT_TRUE(url.scheme() == "http" || url.scheme() == "file") << Opened.first().toStdString();
    // The page is read from the folder instead of through the address, so the check works for
    // either scheme accepted above.
    QFile board(GatewireIni.OstrelFolder() + "/QZ_CMF01/index.html");
    ASSERT_TRUE(board.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(board.readAll());
    EXPECT_TRUE(page.contains("Deals of QZ_CMF01"));
    // Context() defaults to region "TEST", so finding this queue in the page shows that the filled
    // request reached the board.
    EXPECT_TRUE(page.contains(Global->OstrelOutputQueueTest())) << "the test region's queue";
}

TEST_F(TOstrelMenuTest, OnlyWebPagesAreOpened) {
    // An address needs an http or https scheme and also a host: the last case has the right scheme
    // but an empty host and is refused like a script or a bare path.
    const struct {
        const char* Behaviour;
        QString Url;
        bool Opens;
    } cases[] = {{"HttpsPage", "https://ostrel.example/board", true},
                 {"HttpPage", "http://127.0.0.1:8080/QZ_CMF01/index.html", true},
                 {"LocalFile", "file:///etc/passwd", false},
                 {"Script", "javascript:alert(1)", false},
                 {"Program", "/usr/bin/xterm", false},
                 {"NoHost", "https:///board", false}};
    for (const auto& c : cases) {
        // Both lists grow through the whole test, so they are emptied to make the counts below
        // belong to one case.
        Opened.clear();
        Messages.Clear();
        RunScripted([&](void* record) {
            auto& r = *static_cast<GwOstrelParams*>(record);
            Write(r.Url, c.Url);
            // The reply reports success in every case, which leaves the address as the only reason
            // to refuse.
            r.Result = 1;
            r.IsSuccessful = 1;
        });
        EXPECT_EQ(Opened.size(), c.Opens ? 1 : 0) << c.Behaviour;
        if (!c.Opens) {
            ASSERT_EQ(Messages.Shown().size(), 1) << c.Behaviour;
            EXPECT_EQ(Messages.Shown()[0].Kind, TMsgKind::Warning) << c.Behaviour;
            EXPECT_TRUE(Messages.Shown()[0].Text.contains(c.Url)) << c.Behaviour;
        } else {
            EXPECT_TRUE(Messages.Texts().isEmpty()) << c.Behaviour;
        }
    }
    // A page the desktop cannot open is said, not passed over.
    BrowserOpens = false;
    Opened.clear();
    Messages.Clear();
    RunScripted([](void* record) { Write(static_cast<GwOstrelParams*>(record)->Url, "https://ostrel.example/b"); });
    // The callback was called and recorded the address before it returned false; the failure then
    // shows as one message that names the page.
    EXPECT_EQ(Opened.size(), 1);
    ASSERT_EQ(Messages.Texts().size(), 1);
    EXPECT_TRUE(Messages.Texts().first().contains("https://ostrel.example/b"));
}

TEST_F(TOstrelMenuTest, TheServiceTextsAreShownAsTheyCome) {
    RunScripted([](void* record) {
        auto& r = *static_cast<GwOstrelParams*>(record);
        // The two texts lead to separate boxes: the error message comes first as information, the
        // exception text second as an error.
        Write(r.ErrorMessage, "No deals for this dealer");
        Write(r.ExceptionMessages, "Queue unavailable");
        r.Result = 0;
        r.IsSuccessful = 0;
    });
    ASSERT_EQ(Messages.Shown().size(), 2);
    EXPECT_EQ(Messages.Shown()[0].Kind, TMsgKind::Information);
    EXPECT_EQ(Messages.Shown()[0].Text, "No deals for this dealer");
    EXPECT_EQ(Messages.Shown()[1].Kind, TMsgKind::Error);
    EXPECT_EQ(Messages.Shown()[1].Text, "Queue unavailable");
    EXPECT_TRUE(Opened.isEmpty());

    // A library that throws is reported, never taken for an answer.
    Messages.Clear();
    // The exception must not escape Execute; it ends as a single error box and no page is opened.
    RunScripted(Reply::Throws("library gone"));
    ASSERT_EQ(Messages.Shown().size(), 1) << Messages.Texts().join(" / ").toStdString();
    EXPECT_EQ(Messages.Shown()[0].Kind, TMsgKind::Error);
    EXPECT_TRUE(Opened.isEmpty());
}
