/*
 * Drives the services of the Gatewire library the way the program does: a params record is filled,
 * mostly from the cached logon, a request function or method passes it to the installed library,
 * and the answer comes back in the record's status, result and message fields. GatewireIni is the
 * settings file both sides share; tests use it to switch failures on and to read the library's
 * call counts. Other tests go through the files the services read and write, the page server on
 * loopback and the admin tool. The last ones check that the shared settings survive unloading,
 * waiting and writes by another process.
 */
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpSocket>
#include <QUrl>

#include "WebServiceFixture.h"
#include "hostlink/webservices/DOCIMAGINGParams.h"
#include "hostlink/webservices/JEXParams.h"
#include "hostlink/webservices/NMVTISParams.h"
#include "hostlink/webservices/OrvinParams.h"
#include "hostlink/webservices/OstrelParams.h"
#include "hostlink/webservices/VinParams.h"
#include "platform/Process.h"

namespace {

const char* Accord = "1HGCM82633A004352";
// The check digit is right: the weighted sum is 271, remainder 7, the ninth character. The VIN can
// therefore fail only because its pattern is unknown.
const char* UnknownPattern = "1ZZZZ1237KA000001";

// Creates the parent folders and replaces an existing file, since WriteOnly alone truncates. The
// result is true only if all bytes were taken; the file closes on return, so the library can read
// it at once.
bool WriteFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A missing file and an empty one both give an empty array, so a check that some text is absent
// also passes when the file is not there.
QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// The stand-in library (libGatewire.so) reached through the program's records, as the program
// loads it.
class TGatewireStandInTest : public TWebServiceTest {
protected:
    // The library is loaded before it is installed, so the program never gets one that is not
    // ready. If loading fails, the fatal assertion ends SetUp and gtest skips the test body but
    // still runs TearDown.
    void SetUp() override {
        TWebServiceTest::SetUp();
        ASSERT_TRUE(Library.Load(BinFolder() + "/libGatewire.so")) << Library.ErrorText().toStdString();
        TGatewireLibrary::Install(&Library);
        CacheLogon();
    }
    // Uninstalled before it is unloaded, so that the program holds no pointer to a library that is
    // gone.
    void TearDown() override {
        TGatewireLibrary::Install(nullptr);
        Library.Unload();
        TWebServiceTest::TearDown();
    }
    // The library counts its calls under the service name in the settings file; a service not
    // called yet has no entry and gives 0.
    int Calls(const QString& service) const { return GatewireIni.Number("Calls/" + service, 0); }
    // One VIN request as the program makes it; the status it ends with.
    static QString RequestAccord() {
        TVinParams p(CacheValues());
        p.VIN = Accord;
        RequestVintelligence(p);
        return p.Status;
    }
    // Signs on with the password " pass word ", blanks included. The user must have been
    // configured first, by SetOstrelUser or the admin tool.
    void LinkDealer() {
        TOstrelParams p(CacheValues());
        FillSignOn(p, " pass word ");
        p.SignOn();
        ASSERT_TRUE(p.IsSuccessful) << p.ErrorMessage.toStdString() << p.ExceptionMessages.toStdString();
    }
    // The customer and user names differ in case from the configured "Acme Motors" and "jdoe". The
    // sign-on is still expected to work, so only the password has to match exactly. The dealer id
    // joins jurisdiction and CMF number as QZ_CMF01, and the user id adds CLERK to that.
    static void FillSignOn(TOstrelParams& p, const QString& password) {
        p.DealerId = "QZ_CMF01";
        p.OstrelUserId = "QZ_CMF01CLERK";
        p.EnterpriseId = "QZMARLOW01";
        p.StoreId = "CMF01";
        p.DMS = "Gen";
        p.OstrelCustomerName = "ACME MOTORS";
        p.OstrelUserName = "JDoe";
        p.OstrelPassword = password;
    }

    TGatewireLibrary Library;
};

TEST_F(TGatewireStandInTest, VinServiceDecodesKnownPatternsAndRefusesOthers) {
    TVinParams good(CacheValues());
    good.VIN = Accord;
    RequestVintelligence(good);
    EXPECT_EQ(good.Status, "0");
    EXPECT_TRUE(good.Result);
    EXPECT_EQ(good.Make, "HOND");
    EXPECT_EQ(good.Model, "ACCORD");
    EXPECT_EQ(good.Body, "4D");
    // Here a good VIN gives an empty VINError, while a fault gives the 20-character string with
    // its flag set.
    EXPECT_TRUE(good.VINError.isEmpty());
    EXPECT_EQ(good.ModelYear, "2003");
    EXPECT_EQ(good.TicketStatus, "VALID");
    EXPECT_TRUE(Messages.Shown().isEmpty());

    TVinParams unknown(CacheValues());
    unknown.VIN = UnknownPattern;
    RequestVintelligence(unknown);
    EXPECT_EQ(unknown.Status, "1");
    EXPECT_EQ(unknown.VINError, "00000100000000000000");
    EXPECT_TRUE(unknown.Make.isEmpty());
    // Fatal, because front() below must not run on an empty list.
    ASSERT_EQ(Messages.Texts().size(), 1);
    EXPECT_TRUE(Messages.Texts().front().startsWith("VIN pattern not found"));
}

// The sample deals of the direct import carry VINs this library decodes, so importing one in the
// demo is not met by "VIN pattern not found" for every deal.
TEST_F(TGatewireStandInTest, EverySampleDealsVinDecodes) {
    const QDir samples(QStringLiteral(PLATEWELL_SOURCE_DIR "/external/Gatewire/SampleDeals"));
    const QStringList names = samples.entryList({"*.deal"});
    // Without this check a moved or empty folder would let the test pass with no deal looked at.
    ASSERT_FALSE(names.isEmpty());
    for (const QString& name : names) {
        QFile file(samples.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        QString vin;
        // The VIN follows the four characters of "VIN="; trimming also drops the CR of a file with
        // CR LF. A deal without such a line leaves the VIN empty and fails the checks below.
        for (const QString& line : QString::fromUtf8(file.readAll()).split('\n'))
            if (line.startsWith("VIN="))
                vin = line.mid(4).trimmed();
        TVinParams p(CacheValues());
        p.VIN = vin;
        RequestVintelligence(p);
        EXPECT_TRUE(p.Result) << name.toStdString() << " " << vin.toStdString();
        EXPECT_EQ(p.Status.toStdString(), "0") << name.toStdString() << " " << vin.toStdString();
    }
    EXPECT_TRUE(Messages.Shown().isEmpty());
}

TEST_F(TGatewireStandInTest, VinTableFileAddsPatterns) {
    // The first column is matched against the eight characters before the check digit. The comment
    // line and the row with too few columns must not keep the good row from being used.
    ASSERT_TRUE(WriteFile(DataRoot() + "/Gatewire/VinTable.csv",
                          "# Prefix,VehicleType,Make,...\n"
                          "1ZZZZ123,P,ZEPHYR,Z1,S,Z1 S,2D COUPE,2,G,4,2.0,2600,21000,,4,,122\n"
                          "short,row\n"));
    TVinParams p(CacheValues());
    p.VIN = UnknownPattern;
    RequestVintelligence(p);
    EXPECT_EQ(p.Status, "0");
    EXPECT_EQ(p.Make, "ZEPHYR");
    EXPECT_EQ(p.Body, "2D COUPE");
    // The row holds no year, so it comes from the VIN: K in the tenth place stands for 1989 or
    // 2019, and 1989 is expected here.
    EXPECT_EQ(p.ModelYear, "1989");
}

TEST_F(TGatewireStandInTest, SwitchedServicesAnswerIneffectiveOrRefuseCredentials) {
    GatewireIni.SetValue("Vintelligence/Ineffective", 1);
    TVinParams off(CacheValues());
    off.VIN = Accord;
    RequestVintelligence(off);
    // Status 3 marks a service that is switched off; the user is shown no message for it.
    EXPECT_EQ(off.Status, "3");
    EXPECT_TRUE(Messages.Shown().isEmpty());
    GatewireIni.SetValue("Vintelligence/Ineffective", 0);

    // Count is how many calls the library refuses, with -1 for all of them. A refused ticket or
    // token is renewed and the request sent once more, so both kinds of case end at two calls:
    // refused once, the second call gives 0; refused always, the program gives up with 1.
    const struct {
        const char* Behaviour;
        const char* Switch;
        int Count, Calls;
        const char* Status;
    } cases[] = {
        {"TicketRefusedOnceIsRenewed", "RefuseTicket", 1, 2, "0"},
        {"TokenRefusedOnceIsRenewed", "RefuseToken", 1, 2, "0"},
        {"TicketAlwaysRefusedStopsAfterTwoCalls", "RefuseTicket", -1, 2, "1"},
        {"TokenAlwaysRefusedStopsAfterTwoCalls", "RefuseToken", -1, 2, "1"},
    };
    for (const auto& c : cases) {
        // The counter goes on from case to case, so it is set to 0 to compare Calls directly.
        GatewireIni.SetValue("Calls/Vintelligence", 0);
        GatewireIni.SetValue(QString("Vintelligence/") + c.Switch, c.Count);
        TVinParams p(CacheValues());
        p.VIN = Accord;
        RequestVintelligence(p);
        EXPECT_EQ(Calls("Vintelligence"), c.Calls) << c.Behaviour;
        EXPECT_EQ(p.Status, c.Status) << c.Behaviour;
        // A count of -1 does not run out by itself and would spoil the next case.
        GatewireIni.SetValue(QString("Vintelligence/") + c.Switch, 0);
    }
}

TEST_F(TGatewireStandInTest, TitleHistoryWritesTheReportIntoTheCurrentFolder) {
    const QString report = QDir::current().filePath("NMVTIS.PDF");
    // An old report must be gone before the request, or it could be taken for the answer to the
    // new one.
    WriteFile(report, "stale");
    TNMVTISParams p(Hublink.GetCMF(), "1.0", "QZ", "CLERK", "HW000001");
    EXPECT_FALSE(QFile::exists(report)) << "creating the record deletes an old report";
    EXPECT_TRUE(p.HublinkTicket.startsWith("NMVTIS-"));
    p.VIN = Accord;
    p.CompName = "Marlow";
    p.RequestedBy = "Platewell";
    CallNMVTIS(p);
    EXPECT_TRUE(p.Result);
    EXPECT_EQ(p.Status, "0");
    const QByteArray pdf = ReadFile(report);
    EXPECT_TRUE(pdf.startsWith("%PDF-1.4"));
    EXPECT_TRUE(pdf.contains(QByteArray("(VIN: ") + Accord + ")"));
    // The trailing line break is trimmed before the end mark is compared.
    EXPECT_TRUE(pdf.trimmed().endsWith("%%EOF"));

    // Creating this record deletes the report of the good request, so the last check shows that
    // the failed one wrote none.
    TNMVTISParams bad(Hublink.GetCMF(), "1.0", "QZ", "CLERK", "HW000001");
    bad.VIN = "1HGCM82643A004352";  // wrong check digit
    CallNMVTIS(bad);
    EXPECT_FALSE(bad.Result);
    EXPECT_EQ(bad.Status, "1");
    EXPECT_FALSE(QFile::exists(report));
}

TEST_F(TGatewireStandInTest, TitleHistoryAsksForASecondCallWhileTheReportIsPrepared) {
    // One call is answered with D009, report still in preparation, and no result. The same record
    // is then sent again through CallNMVTISSafe and gets the finished report.
    GatewireIni.SetValue("NMVTIS/Pending", 1);
    TNMVTISParams p(Hublink.GetCMF(), "1.0", "QZ", "CLERK", "HW000001");
    p.VIN = Accord;
    CallNMVTIS(p);
    EXPECT_EQ(p.Status, "D009");
    EXPECT_FALSE(p.Result);
    CallNMVTISSafe(p);
    EXPECT_EQ(p.Status, "0");
    EXPECT_TRUE(p.Result);
}

TEST_F(TGatewireStandInTest, PostingWritesTheReplyFromTheRequest) {
    const QString request = TempPath("exchange/AI_PST_START_Request.xml");
    const QString reply = TempPath("exchange/AI_PST_START_Reply.xml");
    // The reply has to carry the request's own record key, JV77, which shows that it was made from
    // this file.
    ASSERT_TRUE(WriteFile(request, "<Request><StoreNo>01</StoreNo><DMSRecKey>JV77</DMSRecKey>"
                                   "<CreditAmt>125.50</CreditAmt><DebitAmt>125.50</DebitAmt></Request>"));
    TJEXParams p(CacheValues());
    p.XMLPathNameRequest = request;
    p.XMLPathNameResponse = reply;
    RequestJEXPostRnR(p);
    EXPECT_TRUE(p.Result);
    EXPECT_EQ(p.Status, "0");
    const QByteArray text = ReadFile(reply);
    EXPECT_TRUE(text.contains("<Status>Success</Status>")) << text.constData();
    EXPECT_TRUE(text.contains("JV77"));

    // A request file that does not exist fails the posting with status 1 and one message to the
    // user.
    TJEXParams missing(CacheValues());
    missing.XMLPathNameRequest = TempPath("exchange/none.xml");
    missing.XMLPathNameResponse = TempPath("exchange/none-reply.xml");
    RequestJEXPostRnR(missing);
    EXPECT_FALSE(missing.Result);
    EXPECT_EQ(missing.Status, "1");
    ASSERT_EQ(Messages.Texts().size(), 1);
    EXPECT_TRUE(Messages.Texts().front().startsWith("Posting request not found"));
}

TEST_F(TGatewireStandInTest, DealImportAnswersFromTheDealFolder) {
    const QString deals = DataRoot() + "/Gatewire/Deals/";
    // This deal names no CMF, so it is delivered to whoever asks; the next one belongs to CMF77
    // and is not given to CMF01.
    ASSERT_TRUE(WriteFile(deals + "a.deal", "StockNumber=S100\nDealNumber=D1\nOwn1LastName=SMITH JR\nIsLeaseDeal=False\n"));
    ASSERT_TRUE(WriteFile(deals + "b.deal", "CMF=CMF77\nStockNumber=S200\n"));
    // A result list left by an earlier import; creating the record below must delete it.
    WriteFile(QDir::current().filePath("RESULTLIST.TXT"), "old\n");
    TOrvinParams p(CacheValues());
    EXPECT_FALSE(QFile::exists(QDir::current().filePath("RESULTLIST.TXT")));
    p.CMFNum = "CMF01";
    p.DealIdType = "StockNumber";
    p.dealIdsOrStockNumbers = "S100,S200";
    p.IsAsync = "True";
    RequestOrvinDealImport(p);
    // The import counts as successful although one of the two deals was not found; that one is
    // reported in DealExceptionList.
    EXPECT_TRUE(p.Result);
    EXPECT_EQ(p.Status, "0");
    // The lines of the deal file are joined with commas in their order. A field with a blank in it
    // is quoted as a whole, name included.
    EXPECT_EQ(p.ResultList, QStringList{"StockNumber=S100,DealNumber=D1,\"Own1LastName=SMITH JR\",IsLeaseDeal=False"});
    EXPECT_EQ(p.DealExceptionList, QStringList{"Stock number S200 was not found"})
        << "another customer's deal is not delivered";

    // An unknown id type fails the whole request, although a deal with number S100 exists.
    TOrvinParams bad(CacheValues());
    bad.DealIdType = "Bogus";
    bad.dealIdsOrStockNumbers = "S100";
    RequestOrvinDealImport(bad);
    EXPECT_FALSE(bad.Result);
    EXPECT_EQ(bad.Status, "1");
    EXPECT_TRUE(bad.ResultList.isEmpty());
    EXPECT_EQ(Messages.Texts().size(), 1);
}

// The demo start places the dealer systems of the direct import and the sample deals where the
// station and this library read them (they were missing on a fresh station, so every stock number
// was "not found"): a sample deal is then found by its stock number. What is there already stays.
TEST_F(TGatewireStandInTest, TheDemoStartPlacesTheSampleDealsWhereTheServiceReadsThem) {
    // Run twice, the second time over files already in place. A failed assertion leaves only the
    // lambda, not the test.
    const auto place = [] {
        const auto run = TProcess::Run("bash", {QStringLiteral(PLATEWELL_SOURCE_DIR "/tools/demo-samples.sh"), BinFolder()});
        ASSERT_TRUE(run.Started && !run.TimedOut);
        ASSERT_EQ(run.ExitCode, 0) << run.ErrorOutput.toStdString();
    };
    place();
    const QString list = DataRoot() + "/Platewell/TBLS/OrvinDirectImportExtn.txt";
    ASSERT_TRUE(QFile::exists(list));
    QFile listFile(list);
    ASSERT_TRUE(listFile.open(QIODevice::ReadOnly));
    EXPECT_TRUE(listFile.readAll().contains("OrvinDealImportType=KpxDirect"));
    // Qt's permission flags are hexadecimal groups, not octal digits. The mask drops the owner
    // group 0x7000 and keeps user, group and other, so 0x0600 means that only the user may read
    // and write; 0x0700 below adds entering the folder.
    EXPECT_EQ(QFileInfo(list).permissions() & 0x0777, QFileDevice::Permissions(0x0600));
    EXPECT_EQ(QFileInfo(DataRoot() + "/Gatewire/Deals").permissions() & 0x0777, QFileDevice::Permissions(0x0700));
    EXPECT_TRUE(QFile::exists(DataRoot() + "/MarlowImport/sample-deals.gen")) << "the XML route's sample export";

    TOrvinParams p(CacheValues());
    p.CMFNum = "CMF01";
    p.DealIdType = "StockNumber";
    p.dealIdsOrStockNumbers = "ST10021";
    p.IsAsync = "True";
    RequestOrvinDealImport(p);
    EXPECT_TRUE(p.Result);
    ASSERT_EQ(p.ResultList.size(), 1);
    EXPECT_TRUE(p.ResultList.front().contains("VIN=1FTFW1ET7RKD10021"));
    EXPECT_TRUE(p.DealExceptionList.isEmpty());

    // Replaces one of the placed sample deals with different content, so that a second run that
    // copied over it would be noticed.
    ASSERT_TRUE(WriteFile(DataRoot() + "/Gatewire/Deals/purchase-10021.deal", "StockNumber=MINE\n"));
    place();
    QFile mine(DataRoot() + "/Gatewire/Deals/purchase-10021.deal");
    ASSERT_TRUE(mine.open(QIODevice::ReadOnly));
    EXPECT_EQ(mine.readAll(), "StockNumber=MINE\n") << "a deal already there is kept";
}

TEST_F(TGatewireStandInTest, DocumentStoreSavesGetsReportsAndDeletesABundle) {
    const QString pages = TempPath("ImageData/C0000001/");
    ASSERT_TRUE(WriteFile(pages + "A.JPEG", "page-a"));
    ASSERT_TRUE(WriteFile(pages + "B.JPEG", "page-b"));
    QString bundleId;
    {
        // Each step uses its own record in its own block, so what a later step finds must come
        // from the store and not from fields left over.
        TDOCIMAGINGParams save(CacheValues());
        save.ControlNo = "C0000001";
        save.DocumentPath = pages;
        save.FileNames = "A.JPEG,B.JPEG";
        // The list of types may end in a comma on saving; Get returns it without one.
        save.DocumentTypes = "A,B,";
        save.Save();
        EXPECT_EQ(save.Status, "0");
        EXPECT_TRUE(save.Messages.isEmpty());
        EXPECT_EQ(save.DocumentIds.split(',').size(), 2);
        bundleId = save.BundleId;
        ASSERT_FALSE(bundleId.isEmpty());
    }
    {
        TDOCIMAGINGParams status(CacheValues());
        status.ControlNo = "C0000001";
        status.GetBundleStatus();
        EXPECT_EQ(status.BundleId, bundleId);
        EXPECT_EQ(status.NumberOfSavedDocuments, "2");
        // An ISO date such as 2026-12-17 takes ten characters, so the T before the time is at
        // index 10.
        EXPECT_EQ(status.LastUpdateDateTime.indexOf('T'), 10) << status.LastUpdateDateTime.toStdString();
    }
    {
        // This folder does not exist yet, so Get has to create it before it writes the pages.
        const QString elsewhere = TempPath("other/C0000001/");
        TDOCIMAGINGParams get(CacheValues());
        get.ControlNo = "C0000001";
        get.DocumentPath = elsewhere;
        get.Get();
        EXPECT_EQ(get.Status, "0");
        EXPECT_EQ(get.FileNames, "A.JPEG,B.JPEG");
        EXPECT_EQ(get.DocumentTypes, "A,B");
        EXPECT_EQ(ReadFile(elsewhere + "B.JPEG"), "page-b");
    }
    {
        TDOCIMAGINGParams again(CacheValues());
        again.ControlNo = "C0000001";
        again.BundleId = bundleId;
        again.Delete();
        EXPECT_EQ(again.Status, "0");
        // The record still carries the id used for Delete; the status request must empty it when
        // the store has no bundle.
        again.GetBundleStatus();
        EXPECT_TRUE(again.BundleId.isEmpty()) << "a deleted bundle is gone";
    }
    TDOCIMAGINGParams escape(CacheValues());
    escape.ControlNo = "C0000001";
    escape.DocumentPath = pages;
    // A name that leads out of the document folder is refused as a whole, and no page is saved for
    // it.
    escape.FileNames = "../secret.txt";
    escape.DocumentTypes = "A,";
    escape.Save();
    EXPECT_EQ(escape.Status, "1");
    EXPECT_TRUE(escape.Messages.startsWith("Invalid document file name"));
    EXPECT_EQ(Messages.Texts().size(), 1);
}

// The body of an HTTP GET on loopback; empty unless the answer is 200.
QByteArray HttpGet(const QString& address) {
    const QUrl url(address);
    QTcpSocket socket;
    socket.connectToHost(url.host(), quint16(url.port()));
    if (!socket.waitForConnected(3000))
        return {};
    // An HTTP/1.0 request without keep-alive lets the server close the connection after its
    // answer, which marks the end of the body.
    socket.write("GET " + url.path(QUrl::FullyEncoded).toLatin1() + " HTTP/1.0\r\n\r\n");
    QByteArray answer;
    // Reads until the server closes or stays silent for three seconds. Bytes still buffered after
    // the close keep the loop going, so the end of the page is not lost.
    while (socket.waitForReadyRead(3000) || socket.bytesAvailable() > 0)
        answer += socket.readAll();
    answer += socket.readAll();
    if (!answer.startsWith("HTTP/1.0 200"))
        return {};
    // The body starts after the four characters of the empty line that ends the headers.
    return answer.mid(answer.indexOf("\r\n\r\n") + 4);
}

TEST_F(TGatewireStandInTest, DocumentStoreSwitchesFailOneOperationAndNameAChosenFile) {
    const QString pages = TempPath("ImageData/C0000002/");
    ASSERT_TRUE(WriteFile(pages + "A.JPEG", "page-a"));
    TDOCIMAGINGParams save(CacheValues());
    save.ControlNo = "C0000002";
    save.DocumentPath = pages;
    save.FileNames = "A.JPEG";
    save.DocumentTypes = "A,";
    // The switch fails the operation without a bundle being made. It is cleared before the next
    // step, where FailGet is on and Save must still work.
    ASSERT_TRUE(GatewireIni.SetValue("DocImageService/FailSave", 1));
    save.Save();
    EXPECT_EQ(save.Status, "1");
    EXPECT_TRUE(save.BundleId.isEmpty());
    ASSERT_TRUE(GatewireIni.SetValue("DocImageService/FailSave", 0));
    ASSERT_TRUE(GatewireIni.SetValue("DocImageService/FailGet", 1));
    // The record is used again, so the messages of the failed save are removed first.
    save.Messages.clear();
    save.Save();
    ASSERT_EQ(save.Status, "0") << "only the switched operation fails";
    TDOCIMAGINGParams get(CacheValues());
    get.ControlNo = "C0000002";
    get.DocumentPath = TempPath("other/");
    get.Get();
    EXPECT_EQ(get.Status, "1");
    ASSERT_TRUE(GatewireIni.SetValue("DocImageService/FailGet", 0));
    // Makes the service answer with this file name instead of the stored one. The record hands it
    // on unchanged, path included.
    ASSERT_TRUE(GatewireIni.SetValue("DocImageService/GetFileName", "../outside.JPEG"));
    get.Messages.clear();
    get.Get();
    EXPECT_EQ(get.FileNames, "../outside.JPEG");
}

TEST_F(TGatewireStandInTest, ASaveNamingItsBundleAddsOrReplacesPagesAndOneWithoutStartsAfresh) {
    const QString pages = TempPath("ImageData/C0000003/");
    // Each file contains its own name.
    for (const char* name : {"A.JPEG", "B.JPEG", "COVER.JPEG"})
        ASSERT_TRUE(WriteFile(pages + name, name));
    TDOCIMAGINGParams first(CacheValues());
    first.ControlNo = "C0000003";
    first.DocumentPath = pages;
    first.FileNames = "A.JPEG,B.JPEG";
    first.DocumentTypes = "A,B,";
    first.Save();
    ASSERT_EQ(first.Status, "0");
    TDOCIMAGINGParams cover(CacheValues());
    cover.ControlNo = "C0000003";
    cover.DocumentPath = pages;
    // The bundle id makes this save add to the first bundle: two pages, plus COVER, with A
    // replaced and not counted twice, give 3.
    cover.BundleId = first.BundleId;
    cover.FileNames = "COVER.JPEG,A.JPEG";
    cover.DocumentTypes = "COVER,A,";
    cover.Save();
    ASSERT_EQ(cover.Status, "0");
    EXPECT_EQ(cover.BundleId, first.BundleId);
    EXPECT_EQ(cover.NumberOfSavedDocuments, "3") << "the cover sheet joins, A is replaced";
    // The control number is the same but no bundle id is given, so the new bundle holds only its
    // own page and not those saved before.
    TDOCIMAGINGParams fresh(CacheValues());
    fresh.ControlNo = "C0000003";
    fresh.DocumentPath = pages;
    fresh.FileNames = "B.JPEG";
    fresh.DocumentTypes = "B,";
    fresh.Save();
    EXPECT_EQ(fresh.NumberOfSavedDocuments, "1");
}

TEST_F(TGatewireStandInTest, OnlineDealServiceSignsOnAConfiguredUserAndReturnsTheDealPage) {
    ASSERT_TRUE(GatewireIni.SetOstrelUser("Acme Motors", "jdoe", " pass word "));
    TOstrelParams wrong(CacheValues());
    // Result and IsSuccessful answer different questions: the call itself worked, so Result is
    // true, but the sign-on was refused for the missing blanks.
    FillSignOn(wrong, "pass word");
    wrong.SignOn();
    EXPECT_TRUE(wrong.Result);
    EXPECT_FALSE(wrong.IsSuccessful) << "the password must match exactly, blanks included";
    EXPECT_FALSE(wrong.ErrorMessage.isEmpty());

    // No sign-on has succeeded for this dealer yet, so the service gives no page address.
    TOstrelParams unlinked(CacheValues());
    unlinked.DealerId = "QZ_CMF01";
    unlinked.TransactionFields = "{ \"DealNo\":\"D1\" }";
    unlinked.SendDeal();
    EXPECT_FALSE(unlinked.IsSuccessful);
    EXPECT_TRUE(unlinked.Url.isEmpty());

    // The link is kept by the service under the dealer id. The record below is a new one and sends
    // no password.
    LinkDealer();
    TOstrelParams send(CacheValues());
    send.DealerId = "QZ_CMF01";
    send.OstrelUserId = "QZ_CMF01CLERK";
    send.VIN = Accord;
    // After the C++ escapes, the note is valid JSON that contains both markup and quotation marks;
    // the page must show it as text.
    send.TransactionFields = "{ \"DealNo\":\"D1\", \"Note\":\"<b>\\\"quoted\\\"</b>\" }";
    send.SendDeal();
    EXPECT_TRUE(send.Result);
    ASSERT_TRUE(send.IsSuccessful) << send.ErrorMessage.toStdString();
    ASSERT_TRUE(send.Url.startsWith("http://127.0.0.1:")) << send.Url.toStdString();
    const QByteArray html = HttpGet(send.Url);
    EXPECT_TRUE(html.contains("Deal D1"));
    EXPECT_TRUE(html.contains("&lt;b&gt;")) << "deal values are escaped";

    // QUrl keeps the dot segments unless told to normalize them, so the server receives the path
    // as written and has to refuse it itself.
    QUrl outside(send.Url);
    outside.setPath("/../Gatewire.ini");
    EXPECT_TRUE(HttpGet(outside.toString(QUrl::None)).isEmpty()) << "only the page folder is served";

    // Text that is not JSON counts as a failed call: Result is false and the reason is in
    // ExceptionMessages, not in ErrorMessage as for a refused sign-on.
    TOstrelParams broken(CacheValues());
    broken.DealerId = "QZ_CMF01";
    broken.TransactionFields = "{ not json";
    broken.SendDeal();
    EXPECT_FALSE(broken.Result);
    EXPECT_FALSE(broken.ExceptionMessages.isEmpty());
}

TEST_F(TGatewireStandInTest, ARecordOfAnotherClassIsLeftUntouched) {
    // The record starts out all zero and names the posting class, but is passed to the VIN
    // service. Result and Messages still being zero shows that the library checked the class name
    // before writing, and the call is not counted either.
    GwJEXParams record{};
    record.ClassName = GW_CLASS_JEX;
    Library.Call("Vintelligence", &record);
    EXPECT_EQ(record.Result, 0);
    EXPECT_EQ(record.Messages, nullptr);
    EXPECT_EQ(Calls("Vintelligence"), 0);
}

TEST_F(TGatewireStandInTest, AdminToolConfiguresTheServiceUserWithoutStoringThePassword) {
    QProcess tool;
    // The password goes in through standard input, so it does not appear among the arguments of
    // the process.
    tool.start(BinFolder() + "/gatewireadmin",
               {"set-ostrel-user", "--customer", "Acme Motors", "--user", "jdoe", "--password-stdin", "--ini",
                GatewireIni.FilePath()});
    ASSERT_TRUE(tool.waitForStarted());
    // Only the line break ends the password; the blanks around it belong to it, as LinkDealer
    // confirms below.
    tool.write(" pass word \n");
    // Closing the channel gives the tool its end of input.
    tool.closeWriteChannel();
    ASSERT_TRUE(tool.waitForFinished());
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().constData();
    EXPECT_FALSE(ReadFile(GatewireIni.FilePath()).contains("pass word"));
    // Signing on proves that the tool did write a usable entry, which the absence of the password
    // alone would not show.
    LinkDealer();

    QProcess set;
    set.start(BinFolder() + "/gatewireadmin", {"set", "DocImageService/Fail", "1", "--ini", GatewireIni.FilePath()});
    ASSERT_TRUE(set.waitForFinished());
    EXPECT_EQ(set.exitCode(), 0);
    EXPECT_TRUE(GatewireIni.Switch("DocImageService", "Fail"));
}

// The call counter is held by the library's open settings file, not synced to disk per call;
// nothing of it may be lost for that.
TEST_F(TGatewireStandInTest, CallsCountedBeforeTheLibraryIsUnloadedAreKept) {
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(RequestAccord(), "0");
    // Taken out of the program before unloading, as in TearDown, and installed again after
    // loading.
    TGatewireLibrary::Install(nullptr);
    Library.Unload();
    ASSERT_TRUE(Library.Load(BinFolder() + "/libGatewire.so")) << Library.ErrorText().toStdString();
    TGatewireLibrary::Install(&Library);
    EXPECT_EQ(RequestAccord(), "0");
    // Three calls before the unload and one after it; a count that had not been written out would
    // leave fewer.
    EXPECT_EQ(Calls("Vintelligence"), 4);
    EXPECT_EQ(QFileInfo(GatewireIni.FilePath()).permissions() & 0x0777, QFileDevice::Permissions(0x0600));
}

TEST_F(TGatewireStandInTest, ACountHeldReachesTheDiskWhileTheProgramWaitsForEvents) {
    ASSERT_EQ(RequestAccord(), "0");
    // The bytes on disk, not another settings object of this process (which would write them).
    QElapsedTimer waited;
    waited.start();
    // Runs the event loop in slices of up to 50 ms, because the library writes its held count
    // while the program waits for events. The loop gives up after five seconds.
    while (!ReadFile(GatewireIni.FilePath()).contains("Vintelligence=1") && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_TRUE(ReadFile(GatewireIni.FilePath()).contains("Vintelligence=1")) << waited.elapsed() << " ms";
}

TEST_F(TGatewireStandInTest, ASwitchAnotherProcessWritesTakesEffectAtTheNextCallAndKeepsTheCount) {
    // Waits for the tool to finish, so the new value is in the file before the next call. A failed
    // assertion leaves only the lambda.
    auto admin = [this](const QString& key, const QString& value) {
        QProcess set;
        set.start(BinFolder() + "/gatewireadmin", {"set", key, value, "--ini", GatewireIni.FilePath()});
        ASSERT_TRUE(set.waitForFinished());
        ASSERT_EQ(set.exitCode(), 0) << set.readAllStandardError().constData();
    };
    // Each switch is turned on and off again. The status belongs to the call made after the write,
    // without the library being loaded anew.
    const struct {
        const char* Key;
        const char* Value;
        const char* Status;
    } steps[] = {
        {"Vintelligence/Fail", "1", "1"},
        {"Vintelligence/Fail", "0", "0"},
        {"Vintelligence/Ineffective", "1", "3"},
        {"Vintelligence/Ineffective", "0", "0"},
    };
    int calls = 0;
    for (const auto& step : steps) {
        // A count held when the other process rewrites the file.
        RequestAccord();
        admin(step.Key, step.Value);
        EXPECT_EQ(RequestAccord(), step.Status) << step.Key << "=" << step.Value;
        // Two calls for each step, so four steps must count 8. Failed and switched-off calls are
        // counted as well, and a rewrite of the file by the tool must not lose the count held
        // before it.
        calls += 2;
    }
    EXPECT_EQ(Calls("Vintelligence"), calls);
}

TEST_F(TGatewireStandInTest, ACallIsCountedInTheSettingsFileOfItsTime) {
    RequestAccord();
    const QString other = TempPath("other/Gatewire.ini");
    // The library must look at the variable for each call: the calls before and after this stretch
    // count in the usual file, the two inside it in the other one.
    qputenv("GATEWIRE_INI", other.toLocal8Bit());
    RequestAccord();
    RequestAccord();
    qunsetenv("GATEWIRE_INI");
    RequestAccord();
    // Both files end at 2, the first and last call here and the middle two there, so no held count
    // went to the wrong file at the change.
    EXPECT_EQ(Calls("Vintelligence"), 2);
    EXPECT_EQ(TGatewireSettings(other).Number("Calls/Vintelligence", 0), 2);
}
