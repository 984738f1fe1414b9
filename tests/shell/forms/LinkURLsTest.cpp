#include <QFile>

#include "../../common/TempRoot.h"
#include "shell/MarlowIniFile.h"
#include "shell/forms/LinkURLs.h"

namespace {
class LinkURLsTest : public TTempRootTest {
protected:
    void SetUp() override {
        TTempRootTest::SetUp();
        QDir().mkpath(DataRoot() + "/Platewell");
        SetIniStoreFolders(DataRoot() + "/Platewell/", ProgramFolder());
    }
    void TearDown() override {
        FreeIniStores();
        TTempRootTest::TearDown();
    }
    void WriteLinkFile(const QByteArray& text) {
        FreeIniStores();
        SetIniStoreFolders(DataRoot() + "/Platewell/", ProgramFolder());
        QFile file(MarlowIni().IniFileName());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
};
} // namespace

TEST_F(LinkURLsTest, WithoutTheFileEveryLinkHasItsDefault) {
    TLinkURLs links;
    links.LoadLinkURLs(MarlowIni());
    EXPECT_TRUE(links.GetSupportLinkURL().startsWith("https://"));
    EXPECT_TRUE(links.GetSupportLinkURL().endsWith("/Welcome.aspx?stateID=40"));
    EXPECT_EQ(links.GetNMVTISLinkURL(), links.GetSupportLinkURL());
    EXPECT_TRUE(links.GetContactLinkURL().endsWith("/contactus.asp"));
    EXPECT_TRUE(links.GetQZInsLinkURL().endsWith("/Eng/Public/Queries/CoLicSrch.aspx"));
    EXPECT_TRUE(links.GetQZDMVAddrLinkURL().endsWith("/Driver-Services/Drivers-License/Address-or-Name-Change"));
    EXPECT_TRUE(links.GetDMVFormLinkURL().endsWith("/Forms-And-Manuals"));
    for (const QString& url : {links.GetRemoteLinkURL(), links.GetReleaseLinkURL(), links.GetWebhelpLinkURL(),
                               links.GetStateLinkURL()})
        EXPECT_TRUE(url.startsWith("https://")) << url.toStdString();
    EXPECT_FALSE(QFile::exists(MarlowIni().IniFileName())); // never written
}

TEST_F(LinkURLsTest, FileValuesWinAndAnEmptyValueMakesAnEmptyLink) {
    WriteLinkFile("[URL]\nSupport=\nContact=https://example.org/c\n[OTHER]\nRemote=https://example.org/r\n");
    TLinkURLs links;
    links.LoadLinkURLs(MarlowIni());
    EXPECT_EQ(links.GetSupportLinkURL(), "");
    EXPECT_EQ(links.GetContactLinkURL(), "https://example.org/c");
    // A key in another section is not seen.
    EXPECT_EQ(links.GetRemoteLinkURL(), TLinkURLs::DefaultOf("Remote"));
}

TEST_F(LinkURLsTest, TokenIsAppendedExceptToAnEmptyLink) {
    EXPECT_EQ(TLinkURLs::WithToken("https://x/Welcome.aspx?stateID=40", "ABC"),
              "https://x/Welcome.aspx?stateID=40&Token=ABC");
    EXPECT_EQ(TLinkURLs::WithToken("", "ABC"), "");
}
