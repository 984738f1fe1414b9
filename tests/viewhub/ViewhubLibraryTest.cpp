/*
 * Tests the built shared library from outside, through its three exported functions and UTF-16
 * texts. Each test loads the library anew and unloads it at the end. As the functions' results
 * aren't read directly, the tests look at what they leave behind: the TIFF on disk, the addresses
 * caught by a URL handler, and the windows noted by a TModalCloser, which has to exist before a
 * call that shows one.
 */
#include "common/TempRoot.h"
#include "common/ModalCloser.h"
#include "TestPdf.h"
#include "TiffRead.h"
#include "viewhub/ViewhubApi.h"

#include <QDesktopServices>
#include <QDir>
#include <QUrl>
#include <QWidget>
#include <dlfcn.h>
#include <string>
#include <tiffio.h>

namespace {
// Records the addresses the library hands to the desktop.
class TUrlRecorder : public QObject {
    Q_OBJECT
public:
    QStringList Urls;
public slots:
    // QDesktopServices finds this slot by its name, given as a string, so renaming it breaks the
    // tests only at run time.
    void Open(const QUrl& url) { Urls << url.toString(QUrl::FullyEncoded); }
};

// In a call such as Wide(x).c_str() the temporary string lives until the call returns, so the
// pointer is good for the length of the call and no longer.
std::u16string Wide(const QString& text) { return text.toStdU16String(); }
} // namespace

// The library loaded the way the program loads it: dlopen by its full path.
class ViewhubLibraryTest : public TTempRootTest {
protected:
    void SetUp() override {
        TTempRootTest::SetUp();
        const QByteArray path = QFile::encodeName(BinFolder() + "/" VIEWHUB_LIBRARY_FILE);
        // RTLD_NOW resolves function symbols at load time, so an unresolved one fails here with a
        // message and not in the middle of a test. RTLD_LOCAL keeps the library's symbols from
        // serving other libraries.
        Handle = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(Handle, nullptr) << dlerror();
        // A name that isn't exported gives a null pointer, which each test checks before it calls.
        OpenPdf = reinterpret_cast<TOpenPDFProc>(dlsym(Handle, VIEWHUB_OPEN_PDF));
        Convert = reinterpret_cast<TConvertPDFToTiffProc>(dlsym(Handle, VIEWHUB_CONVERT_PDF_TO_TIFF));
        Connect = reinterpret_cast<TExecuteServiceConnectProc>(dlsym(Handle, VIEWHUB_EXECUTE_SERVICE_CONNECT));
    }
    void TearDown() override {
        // TearDown also runs when the assertion in SetUp failed, and then there is no handle to
        // close. After closing, the three function pointers no longer point to loaded code.
        if (Handle)
            dlclose(Handle);
        TTempRootTest::TearDown();
    }
    void* Handle = nullptr;
    TOpenPDFProc OpenPdf = nullptr;
    TConvertPDFToTiffProc Convert = nullptr;
    TExecuteServiceConnectProc Connect = nullptr;
};

TEST_F(ViewhubLibraryTest, ExportsOnlyItsThreeEntryPoints) {
    EXPECT_NE(OpenPdf, nullptr);
    EXPECT_NE(Convert, nullptr);
    EXPECT_NE(Connect, nullptr);
    // The library's own classes stay inside it.
    EXPECT_EQ(dlsym(Handle, "_ZN17TPdfTiffConverter16ConvertPDFToTiffERK7QStringS2_"), nullptr);
    // The mangled names have to follow the C++ declarations. After a rename or a changed parameter
    // the lookup finds nothing even if the symbol were exported, and the check would prove
    // nothing.
    EXPECT_EQ(dlsym(Handle, "_ZN9TMessages8InstanceEv"), nullptr);
}

TEST_F(ViewhubLibraryTest, ConvertsAPdfWithANonAsciiPathToAMultiPageTiff) {
    // Folder and file name both hold a blank and a non-ASCII letter, so the path must survive the
    // way from UTF-16 to the file system's encoding.
    const QString folder = TempPath(QString::fromUtf8("Dokumente \xc3\xbc"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString source = folder + QString::fromUtf8("/scan \xc3\xa9.pdf");
    ASSERT_TRUE(TestPdf::WritePages(source, {"One", "Two", "Three"}));
    const QString dest = folder + "/TEMP.TIFF";
    ASSERT_NE(Convert, nullptr);
    Convert(Wide(source).c_str(), Wide(dest).c_str());
    const QList<TTiffPage> pages = ReadTiffPages(dest);
    ASSERT_EQ(pages.size(), 3);
    for (const TTiffPage& page : pages)
        EXPECT_EQ(page.Compression, COMPRESSION_JPEG);
}

TEST_F(ViewhubLibraryTest, ConvertWithAMissingSourceOrNullArgumentsReturnsQuietly) {
    ASSERT_NE(Convert, nullptr);
    const QString dest = TempPath("TEMP.TIFF");
    Convert(Wide(TempPath("missing.pdf")).c_str(), Wide(dest).c_str());
    Convert(nullptr, nullptr);
    Convert(Wide(TempPath("missing.pdf")).c_str(), nullptr);
    // A failed conversion must not leave an empty or partial target behind.
    EXPECT_FALSE(QFile::exists(dest));
}

TEST_F(ViewhubLibraryTest, ServiceConnectOpensTheSignedAddress) {
    ASSERT_NE(Connect, nullptr);
    TUrlRecorder recorder;
    QDesktopServices::setUrlHandler("https", &recorder, "Open");
    Connect(Wide("URL=https://connect.example.test/sso?t=\r\nKEY=k\r\niat=46373\r\nexp=46374\r\nrole=Clerk").c_str());
    // The handler is registered for the whole process and points to a local object. It is removed
    // before the assertions, because a failing one returns from the test at once.
    QDesktopServices::unsetUrlHandler("https");
    ASSERT_EQ(recorder.Urls.size(), 1);
    const QString url = recorder.Urls[0];
    ASSERT_TRUE(url.startsWith("https://connect.example.test/sso?t="));
    // The prefix is cut off first because the host name has dots of its own; what is left splits
    // into header, claims and signature.
    const QStringList parts = url.mid(QString("https://connect.example.test/sso?t=").size()).split('.');
    ASSERT_EQ(parts.size(), 3);
    const QByteArray claims = QByteArray::fromBase64(parts[1].toLatin1(), QByteArray::Base64UrlEncoding);
    // The closing brace in the expected text shows that role is the last claim.
    EXPECT_TRUE(claims.endsWith(R"("role":"Clerk"})")) << claims.constData();
}

TEST_F(ViewhubLibraryTest, ServiceConnectWithABadDateShowsTheErrorAndOpensNothing) {
    ASSERT_NE(Connect, nullptr);
    TUrlRecorder recorder;
    QDesktopServices::setUrlHandler("https", &recorder, "Open");
    TModalCloser closer;
    Connect(Wide("URL=https://connect.example.test/?\nKEY=k\niat=later\nexp=46374").c_str());
    QDesktopServices::unsetUrlHandler("https");
    EXPECT_TRUE(recorder.Urls.isEmpty());
    ASSERT_EQ(closer.Seen.size(), 1);
    // Only the end is compared, since a caption stands in front of the message.
    EXPECT_TRUE(closer.Seen[0].endsWith("'later' is not a valid floating point value"));
}

TEST_F(ViewhubLibraryTest, ShowTokenShowsThreeDataDialogsBeforeOpening) {
    ASSERT_NE(Connect, nullptr);
    TUrlRecorder recorder;
    QDesktopServices::setUrlHandler("https", &recorder, "Open");
    TModalCloser closer;
    Connect(Wide("URL=https://x.example.test/?\nKEY=k\niat=1\nexp=2\nshowtoken=true").c_str());
    QDesktopServices::unsetUrlHandler("https");
    ASSERT_EQ(closer.Seen.size(), 3);
    EXPECT_EQ(closer.Seen[0], R"(Data: {"alg":"HS512","typ":"JWT"})");
    EXPECT_TRUE(closer.Seen[1].startsWith(R"(Data: {"iss":"")"));
    ASSERT_EQ(recorder.Urls.size(), 1);
    // mid(6) drops the six characters of "Data: " and leaves the bare token.
    EXPECT_EQ(recorder.Urls[0], "https://x.example.test/?" + closer.Seen[2].mid(6));
}

TEST_F(ViewhubLibraryTest, OpenPdfShowsTheManagerWindowUntilItIsClosed) {
    ASSERT_NE(OpenPdf, nullptr);
    const QString file = TempPath("three.pdf");
    ASSERT_TRUE(TestPdf::WritePages(file, {"One", "Two", "Three"}));
    QString status;
    // The status text is read while the window is still open, because the window is gone when
    // OpenPdf returns. The library's widget classes aren't known here, so the panel is found by
    // object name and read through its text property.
    TModalCloser closer([&](QWidget* window) {
        if (auto* panel = window->findChild<QWidget*>("StatusPanel1"))
            status = panel->property("text").toString();
    });
    OpenPdf(Wide(file).c_str());
    ASSERT_EQ(closer.Seen.size(), 1);
    EXPECT_EQ(closer.Seen[0], "Marlow - PDF: ");
    EXPECT_EQ(status, " Page 1 of 3");
}

TEST_F(ViewhubLibraryTest, OpenPdfOfAMissingFileShowsTheLoadErrorInTheWindow) {
    ASSERT_NE(OpenPdf, nullptr);
    TModalCloser closer;
    OpenPdf(Wide(TempPath("absent.pdf")).c_str());
    // The load error is seen first and the manager window second: a file that can't be loaded
    // doesn't keep the window from opening.
    ASSERT_EQ(closer.Seen.size(), 2);
    EXPECT_TRUE(closer.Seen[0].contains(": Error encountered loading PDF file: ")) << qPrintable(closer.Seen[0]);
    EXPECT_EQ(closer.Seen[1], "Marlow - PDF: ");
}

#include "ViewhubLibraryTest.moc"
