#include <QFile>
#include <QUrl>

#include "../webservices/WebServiceFixture.h"
#include "hostlink/inquiry/TitleHistory.h"
#include "platform/ShellOpen.h"

namespace {

const char* Accord = "1HGCM82633A004352";

// The title-history request against the built web-service stand-in, with the desktop opener
// recording what it is asked to open.
class TitleHistoryTest : public TWebServiceTest {
protected:
    void SetUp() override {
        TWebServiceTest::SetUp();
        ASSERT_TRUE(Library.Load(BinFolder() + "/libGatewire.so")) << Library.ErrorText().toStdString();
        TGatewireLibrary::Install(&Library);
        CacheLogon();
        Previous = TShellOpen::InstallOpener([this](const QUrl& url) {
            Opened << (url.isLocalFile() ? url.toLocalFile() : url.toString());
            return true;
        });
        Context.CMF = "CMF01";
        Context.Version = "1.0";
        Context.UserId = "CLERK";
        Context.HardwareId = "ABCD1234";
        Context.LocalIP = "127.0.0.1";
        Context.AccessValue = "PERMITTRACELOOKUPBYHOSTRUN";
        Context.CopyFolder = DataRoot() + "/NMVTIS";
        Context.Now = QDateTime(QDate(2026, 12, 17), QTime(9, 5, 7));
    }
    void TearDown() override {
        TShellOpen::InstallOpener(Previous);
        TGatewireLibrary::Install(nullptr);
        Library.Unload();
        TWebServiceTest::TearDown();
    }
    int Calls() const { return GatewireIni.Number("Calls/NMVTIS", 0); }

    TGatewireLibrary Library;
    TShellOpen::TOpener Previous;
    QStringList Opened;
    TTitleHistoryContext Context;
};

} // namespace

TEST_F(TitleHistoryTest, ReportIsCopiedIntoTheFolderAndOpened) {
    const QString copy = TTitleHistory::Request(QString(" ") + Accord + " ", false, Context);
    EXPECT_EQ(copy, DataRoot() + "/NMVTIS/NMVTIS_17090507_4352.pdf");
    EXPECT_TRUE(QFile::exists(copy));
    EXPECT_FALSE(QFile::exists(WorkFolder() + "/NMVTIS.PDF")) << "the library's report is removed";
    EXPECT_EQ(Opened, QStringList{copy});
    EXPECT_EQ(Calls(), 1);
    EXPECT_TRUE(Messages.Shown().isEmpty());
}

TEST_F(TitleHistoryTest, AReportNothingCanShowNamesItsFile) {
    TShellOpen::InstallOpener([this](const QUrl& url) {
        Opened << url.toLocalFile();
        return false; // no viewer on this desktop
    });
    const QString copy = TTitleHistory::Request(Accord, false, Context);
    ASSERT_FALSE(copy.isEmpty());
    EXPECT_TRUE(QFile::exists(copy));
    EXPECT_EQ(Opened, QStringList{copy});
    ASSERT_EQ(Messages.Shown().size(), 1);
    EXPECT_EQ(Messages.Shown()[0].Text,
              "The title-history report could not be shown on this computer. It is saved as " + copy + ".");
    EXPECT_EQ(Messages.Shown()[0].Kind, TMsgKind::Information);
}

TEST_F(TitleHistoryTest, ReportBeingPreparedIsAskedOnceMore) {
    ASSERT_TRUE(GatewireIni.SetValue("NMVTIS/Pending", 1));
    const QString copy = TTitleHistory::Request(Accord, true, Context);
    EXPECT_EQ(Calls(), 2);
    EXPECT_FALSE(copy.isEmpty());
    EXPECT_EQ(Opened, QStringList{copy});
}

TEST_F(TitleHistoryTest, TakenNameGetsAFreeOneAndTheNewReportOpens) {
    const QString first = TTitleHistory::Request(Accord, false, Context);
    QFile(first).open(QIODevice::Append);
    const QString second = TTitleHistory::Request(Accord, false, Context);
    EXPECT_EQ(second, DataRoot() + "/NMVTIS/NMVTIS_17090507_4352_2.pdf");
    EXPECT_TRUE(QFile::exists(first));
    EXPECT_EQ(Opened, (QStringList{first, second}));
}

TEST_F(TitleHistoryTest, ConsentPageOpensWhenTheServiceAsksForIt) {
    ASSERT_TRUE(GatewireIni.SetValue("NMVTIS/ConsentRequired", 1));
    ASSERT_TRUE(GatewireIni.SetValue("NMVTIS/ConsentSiteURL", "https://consent.example/nmvtis?id=1"));
    EXPECT_TRUE(TTitleHistory::Request(Accord, false, Context).isEmpty());
    EXPECT_EQ(Opened, QStringList{"https://consent.example/nmvtis?id=1"});
    EXPECT_TRUE(Messages.Shown().isEmpty());
}

TEST_F(TitleHistoryTest, ConsentAddressThatIsNoWebPageIsNotOpened) {
    ASSERT_TRUE(GatewireIni.SetValue("NMVTIS/ConsentRequired", 1));
    ASSERT_TRUE(GatewireIni.SetValue("NMVTIS/ConsentSiteURL", "file:///etc/passwd"));
    EXPECT_TRUE(TTitleHistory::Request(Accord, false, Context).isEmpty());
    EXPECT_TRUE(Opened.isEmpty());
    EXPECT_EQ(Messages.Texts(), QStringList{"The customer's consent is required"});
}

TEST_F(TitleHistoryTest, FailureShowsTheServiceMessage) {
    ASSERT_TRUE(GatewireIni.SetValue("NMVTIS/Fail", 1));
    EXPECT_TRUE(TTitleHistory::Request(Accord, false, Context).isEmpty());
    EXPECT_TRUE(Opened.isEmpty());
    ASSERT_EQ(Messages.Shown().size(), 1);
    EXPECT_EQ(Messages.Shown().front().Kind, TMsgKind::Error);
    EXPECT_EQ(Messages.Shown().front().Text, "The title-history service is not available");
}
