/*
 * Follows a cover sheet from the deal to the printer and to the document service. Dispatching
 * ptCoverSheet writes page one as a Base64 JPEG in a folder named after the control, hands it to
 * the service and prints the sheet; the tests decode the barcode from both outputs. SetUp has to
 * load both host libraries and sign in before any sheet is sent. Other tests cover a refused
 * upload, controls that cannot serve as a folder name, and where the bundle id comes from.
 */
#include "ReportsFixture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>

#include "common/QtPrinters.h"
#include "external/Gatewire/GatewireSettings.h"
#include "external/Hublink32/HublinkSettings.h"
#include "external/Hublink32/HublinkUsers.h"
#include "hostlink/webservices/CacheValues.h"
#include "hostlink/webservices/GatewireLibrary.h"
#include "hostlink/HublinkLibrary.h"

namespace {

// The cover sheet after a host send: its image goes to the stand-in document service.
class TCoverSheetTest : public TReportsTest {
protected:
    void SetUp() override {
        TReportsTest::SetUp();
        SetGroup(1, 0, 0);
        HublinkIni = THublinkSettings(DataRoot() + "/Hublink32/Hublink32.ini");
        // The user must exist before PreAuthenticate signs in with the same name and password
        // further down.
        ASSERT_TRUE(THublinkUsers(HublinkIni).AddUser("CMF01", "CLERK", "secret1"));
        GatewireIni = TGatewireSettings(DataRoot() + "/Gatewire/Gatewire.ini");
        ASSERT_TRUE(Hublink.Load(BinFolder() + "/libHublink32.so")) << Hublink.ErrorText().toStdString();
        // ResetValues fills the cache through this library, so it is installed first.
        TCacheValues::SetLibrary(&Hublink);
        ASSERT_TRUE(Gatewire.Load(BinFolder() + "/libGatewire.so")) << Gatewire.ErrorText().toStdString();
        TGatewireLibrary::Install(&Gatewire);
        ASSERT_TRUE(Hublink.PreAuthenticate("CMF01", "CLERK", "secret1", "1.0", "root"));
        ASSERT_TRUE(TCacheValues::ResetValues("1.0", "CLERK", "QZ", "CMF01", "", 0, "", "secret1", "root"));
        TCacheValues::ResetHublinkTicket(true);
        Rpt->IsPrintAfterUpdate2 = true;
    }
    void TearDown() override {
        // The cache was filled through the library, so it is freed while the library is still
        // installed and loaded; unloading comes after both pointers are cleared.
        FreeCacheValues();
        TCacheValues::SetLibrary(nullptr);
        TGatewireLibrary::Install(nullptr);
        Hublink.Unload();
        TReportsTest::TearDown();
    }
    QString ImageFile(const QString& control) const { return TempPath("station/IMAGEDATA/") + control + "/COV-1_1.JPEG"; }
    // The file holds Base64 text, not raw JPEG bytes. A file that cannot be opened or decoded
    // gives a null image.
    static QImage DecodeBase64Jpeg(const QString& file) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return QImage();
        QByteArray jpeg = QByteArray::fromBase64(f.readAll());
        // QBuffer keeps a pointer to the array, so the decoded bytes need a named variable that
        // outlives the read.
        QBuffer buffer(&jpeg);
        return QImageReader(&buffer, "JPEG").read();
    }
    // Looks one level down, in the bundle folders of the store, and returns bare file names; the
    // same name in two bundles is listed twice.
    QStringList StoredFiles() const {
        QStringList files;
        const QDir store(GatewireIni.DocStoreFolder());
        for (const QString& bundle : store.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            for (const QString& file : QDir(store.filePath(bundle)).entryList({"*.JPEG"}, QDir::Files))
                files << file;
        return files;
    }

    THublinkSettings HublinkIni;
    TGatewireSettings GatewireIni;
    THublinkLibrary Hublink;
    TGatewireLibrary Gatewire;
};

// Eleven fields between asterisks, the ninth empty, hence the two asterisks in a row. The deal's
// 20261130 becomes 11-30-2026, ACME and MOTORS are joined without a blank, the empty plate gives
// ONORDR!, and 24, ABC and 123 form one field.
const QByteArray CoverFields = "15 TTL APP - FRM 400*TL1*11-30-2026*D100*C123456*ACMEMOTORS*ONORDR!*24ABC123*"
                               "*1HGCM82633A004352*15";

TEST_F(TCoverSheetTest, ImageOfPageOneGoesToTheDocumentServiceAndDecodes) {
    AddDeal("C77", {{"Own1Type", "C"}, {"Own1LastName", "ACME"}, {"Own1MiddleName", "MOTORS"}, {"Plate", ""},
                    {"NotaryDate", "20261130"}, {"TradeYear", "24"}, {"TradeVIN", "ABC"}, {"TradeBody", "123"}});
    OpenDeals();
    ASSERT_EQ(Rpt->ProcessReports(ptCoverSheet, toPrinter), rsSuccess);
    const QImage page = DecodeBase64Jpeg(ImageFile("C77"));
    ASSERT_FALSE(page.isNull());
    const QList<QByteArray> symbols = DecodePdf417(page);
    ASSERT_EQ(symbols.size(), 1);
    EXPECT_EQ(symbols.front(), CoverFields);
    EXPECT_EQ(symbols.front().split('*').size(), 11);
    EXPECT_EQ(StoredFiles(), QStringList({"COV-1_1.JPEG"}));
    ASSERT_EQ(Jobs().size(), 1);
    const QString printed = Texts(Jobs().front()).join("");
    EXPECT_TRUE(printed.contains("TO BE MAILED")) << "the sheet shows the tag to be mailed, the symbol ONORDR!";
    EXPECT_TRUE(printed.contains("ACMEMOTORS"));
    // The symbol is read a second time from the printed job, so the image file and the paper must
    // carry the same fields.
    const QList<QByteArray> printedSymbols = DecodePdf417(RenderPdf(Jobs().front(), 0, 300));
    ASSERT_EQ(printedSymbols.size(), 1);
    EXPECT_EQ(printedSymbols.front(), CoverFields);
    EXPECT_TRUE(LogLines.isEmpty());
}

TEST_F(TCoverSheetTest, ARefusedUploadIsLoggedAndTheSheetStillPrints) {
    // Makes the service refuse the image. The dispatch must still succeed and print, leaving one
    // log line and nothing in the store.
    GatewireIni.SetValue("DocImageService/Fail", 1);
    AddDeal("C78");
    OpenDeals();
    ASSERT_EQ(Rpt->ProcessReports(ptCoverSheet, toPrinter), rsSuccess);
    EXPECT_EQ(Jobs().size(), 1);
    ASSERT_EQ(LogLines.size(), 1);
    EXPECT_TRUE(LogLines.front().startsWith("Cover sheet of C78 was not stored")) << LogLines.front().toStdString();
    EXPECT_TRUE(StoredFiles().isEmpty());
}

TEST_F(TCoverSheetTest, AControlThatIsNoPlainNameWritesNoImage) {
    // The control becomes a folder under IMAGEDATA: "../C9" would land in station/C9, "A/B" in a
    // nested folder and ".." in station itself.
    for (const char* control : {"../C9", "A/B", ".."}) {
        // The query is still open from the round before, so it is closed before a new deal is
        // added.
        Rpt->Query.Close();
        AddDeal(control);
        OpenQuery("SELECT * FROM QzRegt WHERE Control = :c", {{"c", control}});
        // Called directly as well, so the refusal must sit in the writing method and not only in
        // the dispatcher.
        EXPECT_FALSE(Rpt->SaveCoverSheetToBase64JPEGFile()) << "outside a dispatch";
        ASSERT_EQ(Rpt->ProcessReports(ptCoverSheet, toPrinter), rsSuccess) << control;
    }
    // The folder may be missing or may exist empty; both mean that no image was written.
    EXPECT_FALSE(QDir(TempPath("station/IMAGEDATA")).exists() &&
                 !QDir(TempPath("station/IMAGEDATA")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_FALSE(QFile::exists(TempPath("station/C9/COV-1_1.JPEG")));
    EXPECT_EQ(Jobs().size(), 3);
    EXPECT_TRUE(StoredFiles().isEmpty());
}

TEST_F(TCoverSheetTest, BundleIdComesFromTheIniTheDealOrTheService) {
    AddDeal("C1", {{"MarlowL2", "BUNDLE-DEAL"}});
    EXPECT_EQ(Rpt->GetBundleID("C1"), "BUNDLE-DEAL");
    QFile ini(TempPath("station/ImageData.Ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The section is the control. The ini wins over the id stored in the deal, and it takes effect
    // on the next call although the first lookup ran before the file existed.
    ini.write("[C1]\nBundleId=BUNDLE-INI\nBundleDT=20261201\n");
    ini.close();
    EXPECT_EQ(Rpt->GetBundleID("C1"), "BUNDLE-INI");
    EXPECT_EQ(Rpt->GetBundleID("UNKNOWN"), "") << "no bundle anywhere: empty";
}

} // namespace
