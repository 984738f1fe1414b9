/*
 * Checks where the addresses of the program's links come from. LoadLinkURLs reads the [URL]
 * section of the ini file and uses a built-in default for a key that is absent; the static methods
 * build the token, chat and form addresses without any load. The ini file lies under the temporary
 * root, and a test that needs contents calls WriteLinkFile before it loads.
 */
#include <QFile>
#include <QUrl>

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
        // The stores are dropped and set up again so that nothing read earlier stands in for the
        // text written now.
        FreeIniStores();
        SetIniStoreFolders(DataRoot() + "/Platewell/", ProgramFolder());
        QFile file(MarlowIni().IniFileName());
        // A failed ASSERT leaves only this helper; the test that called it goes on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The file is closed, and its text written out, when the local QFile goes at the end of
        // the helper.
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
    // Support is present but empty, which is not the same as absent: it switches the link off
    // instead of bringing the default back. Remote stands under the wrong section on purpose.
    WriteLinkFile("[URL]\nSupport=\nContact=https://example.org/c\n[OTHER]\nRemote=https://example.org/r\n");
    TLinkURLs links;
    links.LoadLinkURLs(MarlowIni());
    EXPECT_EQ(links.GetSupportLinkURL(), "");
    EXPECT_EQ(links.GetContactLinkURL(), "https://example.org/c");
    // A key in another section is not seen.
    EXPECT_EQ(links.GetRemoteLinkURL(), TLinkURLs::DefaultOf("Remote"));
}

TEST_F(LinkURLsTest, TokenIsAppendedExceptToAnEmptyLink) {
    // The address already has a query, so the token is joined with "&".
    EXPECT_EQ(TLinkURLs::WithToken("https://x/Welcome.aspx?stateID=40", "ABC"),
              "https://x/Welcome.aspx?stateID=40&Token=ABC");
    EXPECT_EQ(TLinkURLs::WithToken("", "ABC"), "");
}

TEST_F(LinkURLsTest, LiveChatValuesAreTrimmedAndPercentEncoded) {
    // The customer number holds the characters that matter in a query: a bare "&" would begin
    // another parameter and a bare "#" would turn the rest into a fragment.
    const QString url = TLinkURLs::LiveChatURL(" QZ ", "J+Smith", " CMF&01=x#y ");
    const QString head = "/ChatNoQZ/servlet/AppMain?__lFILE=LaunchNoQZ.jsp&OriginalQueue=NA+DIV-Marlow+SPT-QZ+1+EN+CH"
                         "&custName=J+Smith&ChatNotAvailableURI=InternalChatNotAvailable.html&CRM=";
    EXPECT_TRUE(url.startsWith("https://")) << url.toStdString();
    EXPECT_TRUE(url.contains(head)) << url.toStdString();
    // A customer number cannot add a parameter nor cut the address short.
    EXPECT_TRUE(url.endsWith("&customerCMF=CMF%2601%3Dx%23y")) << url.toStdString();
    const QUrl parsed(url, QUrl::StrictMode);
    ASSERT_TRUE(parsed.isValid());
    // A "#" left as it is would show up here.
    EXPECT_TRUE(parsed.fragment().isEmpty());

    // Each word of the name is encoded; its "+" joints stay the query's word gaps.
    EXPECT_TRUE(TLinkURLs::LiveChatURL("QZ", "Ab&x+Cd", "C1").contains("&custName=Ab%26x+Cd&"));
    EXPECT_TRUE(TLinkURLs::LiveChatURL("QZ", "", "").endsWith("&customerCMF="));
}

TEST_F(LinkURLsTest, DmvFormsPageIsBuiltInWhateverTheLinkFileSays) {
    WriteLinkFile("[URL]\nDMVForm=https://elsewhere.example/forms\n");
    TLinkURLs links;
    links.LoadLinkURLs(MarlowIni());
    // The loaded link follows the file, while the static page address below keeps to the default.
    EXPECT_EQ(links.GetDMVFormLinkURL(), "https://elsewhere.example/forms");
    EXPECT_EQ(TLinkURLs::DMVFormsPageURL(), TLinkURLs::DefaultOf("DMVForm"));
    EXPECT_TRUE(TLinkURLs::DMVFormsPageURL().startsWith("https://"));
    EXPECT_TRUE(TLinkURLs::DMVFormsPageURL().endsWith("/Forms-And-Manuals"));
}
