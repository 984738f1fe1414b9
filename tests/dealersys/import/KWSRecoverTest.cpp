/*
 * Tests how deals are fetched from a dealer system and turned into .kpx files that the KPX import
 * can read. The plain tests call static functions of TKWSRecover and TdlgKWSRecover directly:
 * requests, names, values, reply scanning, deal lines and key filtering. The KWSRun fixture joins
 * a module, a set of folders and a link of three callbacks; its Run adds deals to the module,
 * sends them over the link and reads their statuses back from the module. Replies come from canned
 * answers, or in one test from a simulator process over a socket. Written files are unscrambled
 * for comparison, and two tests also import them and check the resulting rows.
 */
#include <QDir>
#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>

#include "../../plugins/ImportFixture.h"
#include "common/ModalCloser.h"
#include "database/crypto/DealFileScrambler.h"
#include "database/crypto/EncBase.h"
#include "dealersys/import/KWSProtocol.h"
#include "dealersys/import/KWSRecover.h"
#include "dealersys/import/dmdKWS.h"
#include "dealersys/import/dlgKWSRecover.h"
#include "dealersys/import/fraKWSOptions.h"
#include "plugins/engine/Flavour.h"
#include "common/ChildServer.h"
#include <QTcpSocket>
#include <QElapsedTimer>

namespace {

using namespace CUImport;

// Order, CRLF line ends and the closing end-of-text byte are all part of the comparison. The
// namespace is taken from the shared constant, so a change to that constant passes here unnoticed.
TEST(KWSRequest, IsBuiltByteForByte) {
    const QByteArray expected =
        QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<eoapi:Request xmlns:eoapi=\"") + KWSProtocol::EoapiNamespace +
        "\" version=\"1.0\" ShowUnknownElementErrors=\"No\" TraceLevel=\"0\" PreserveControlSequences=\"No\" "
        "EliminateNamespace=\"Yes\">\r\n<Session>\r\n<Connection>\r\n<Product>Marlow</Product>\r\n<Server>SRV</Server>\r\n"
        "<Password>p&lt;w&amp;</Password>\r\n<Pooling>No</Pooling>\r\n</Connection>\r\n<GetSet>\r\n"
        "<Object>VehicleSales</Object>\r\n<Group>NORTH &amp; SOUTH</Group>\r\n"
        "<Selection>WITH ID = \"12#&amp;3\" ||1</Selection>\r\n</GetSet>\r\n</Session>\r\n</eoapi:Request>\r\n\x03";
    // The password p<w& must arrive as p&lt;w&amp; and the deal number's & as &amp;, while the
    // quotes around the deal number stay plain quotes. The canned answers of KWSRun search for
    // those quotes.
    EXPECT_EQ(TKWSRecover::DealRequest("12#&3", "NORTH & SOUTH", "Marlow", "SRV", "p<w&"), expected);
    // A deal is looked up with GetSet and a Selection, whereas a single record uses Get with an
    // ItemId such as 4*77.
    const QByteArray get = TKWSRecover::BuildRequest(TKWSRecover::qGet, "Customer", "G", "4*77", "P", "S", "W");
    EXPECT_TRUE(get.contains("<Get>\r\n<Object>Customer</Object>\r\n<Group>G</Group>\r\n<ItemId>4*77</ItemId>\r\n</Get>"));
    // Masking works on the finished request, where the password is already escaped. The
    // four-character password turns into eight asterisks, so the mask does not give away its
    // length.
    EXPECT_FALSE(TKWSRecover::MaskPassword(expected).contains("p&lt;w"));
    EXPECT_TRUE(TKWSRecover::MaskPassword(expected).contains("<Password>********</Password>"));
}

TEST(KWSNames, SplitIntoLastFirstAndMiddle) {
    struct TCase {
        const char* Name;
        QString Text, Last, First, Middle;
    };
    // The comma alone separates the last name from the rest, so a suffix stays with the last name
    // and a text without a comma goes there whole. After the comma the first word is the first
    // name and the next the middle name: "HARPER JR, ELLEN M" gives HARPER JR, ELLEN and M.
    const QList<TCase> cases = {
        {"surnameSuffixFirstMiddle", "HARPER JR, ELLEN M", "HARPER JR", "ELLEN", "M"},
        {"companyWithoutComma", "RIVERBEND FLORAL LLC", "RIVERBEND FLORAL LLC", "", ""},
        {"firstOnly", "LANE, ANN", "LANE", "ANN", ""},
        {"empty", "", "", "", ""},
    };
    for (const TCase& c : cases) {
        QString last, first, middle;
        TKWSRecover::SplitName(c.Text, last, first, middle);
        EXPECT_EQ(last, c.Last) << c.Name;
        EXPECT_EQ(first, c.First) << c.Name;
        EXPECT_EQ(middle, c.Middle) << c.Name;
    }
}

TEST(KWSValues, ConvertByTypeLetter) {
    struct TCase {
        const char* Name;
        char Type;
        QString In;
        // An empty optional means the value cannot be converted, which differs from a conversion
        // that yields an empty text.
        std::optional<QString> Out;
    };
    // N and A accept a number only if its fraction is zero: 1234.00 gives 1234, but 12.5 fails
    // instead of being rounded. Dropping just the point would turn 12.0 into 120. D writes a
    // four-digit year and d a two-digit one, and a date in another shape passes through unchanged.
    // S removes punctuation, while s keeps it except for commas, which would split the
    // comma-separated deal line.
    const QList<TCase> cases = {
        {"numberIsItsWholeNumber", 'N', "1234.00", QString("1234")},
        {"mileageOfOneDecimalIsNotTenfold", 'A', "12.0", QString("12")},
        {"aFractionIsNoWholeNumber", 'A', "12.5", std::nullopt},
        {"numberWithCommaFails", 'N', "1,234", std::nullopt},
        {"longDate", 'D', "2026-12-01", QString("12/01/2026")},
        {"shortDate", 'd', "2026-12-01", QString("12/01/26")},
        {"otherDateShapeStays", 'D', "12/01/2026", QString("12/01/2026")},
        {"stringLosesPunctuation", 'S', "O'NEIL-SMITH, J.", QString("ONEILSMITH J")},
        {"plainKeepsButCommaBlanked", 's', "A,B", QString("A B")},
        {"lineEndsBlanked", 's', "12 ELM ST\r\nAPT 4\rX\nY", QString("12 ELM ST  APT 4 X Y")},
        {"lineEndsBlankedInStrings", 'S', "LANE\nX", QString("LANE X")},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TKWSRecover::ConvertValue(QChar(c.Type), c.In), c.Out) << c.Name;
    // Recovered deals are written to files named after their number, such as 12345.kpx, so a
    // number holding path characters must be refused, and so must an empty one. The # and & signs
    // are allowed.
    EXPECT_TRUE(TKWSRecover::SafeDealNumber("12#&A"));
    EXPECT_FALSE(TKWSRecover::SafeDealNumber("../12"));
    EXPECT_FALSE(TKWSRecover::SafeDealNumber(""));
}

TEST(KWSReplies, ScanWithPrefixAndDealerPairs) {
    TKWSRecover::TTags tags;
    // The prefix is put before each tag name, so Name1 becomes Deal_Name1 and replies for
    // different records can share one map. An empty element leaves no entry, and the trailing
    // end-of-text byte does not upset the scan.
    ASSERT_TRUE(TKWSRecover::ScanReply("<R><ErrorCode>0</ErrorCode><Name1>DOE, JO</Name1><Empty></Empty></R>\x03", "Deal_", tags));
    EXPECT_EQ(tags.value("Deal_Name1"), "DOE, JO");
    EXPECT_FALSE(tags.contains("Deal_Empty"));
    // Dealer data comes as pairs of HostItemID and Contents. The key is built from the first two
    // characters of the identifier, so DNA9 stores its contents under
    // Dealer_HostItemID_DN_Contents.
    ASSERT_TRUE(TKWSRecover::ScanReply("<R><PRIVLIBFinanceInsurance><HostItemID>DNA9</HostItemID><Contents>DEALER ONE</Contents>"
                                       "</PRIVLIBFinanceInsurance></R>",
                                       "", tags));
    EXPECT_EQ(tags.value("Dealer_HostItemID_DN_Contents"), "DEALER ONE");
    // A reply that breaks off with open elements is reported as a failure.
    EXPECT_FALSE(TKWSRecover::ScanReply("<R><Open>", "X_", tags));
}

// A line end inside a reply value stays inside its field: the deal file keeps one record.
TEST(KWSReplies, ALineEndInAValueNeverSplitsTheDealLine) {
    TKWSRecover::TTags tags;
    // Covers the line end both as character references and as a raw newline, plus commas inside
    // the address, which threaten the field count in the same way.
    ASSERT_TRUE(TKWSRecover::ScanReply("<R><Name1>DOE,&#13;&#10;JO</Name1><Address>12 ELM ST\nX,Y,Z</Address>"
                                       "<City>ELM&#13;TOWN</City></R>\x03",
                                       "Deal_", tags));
    // The first row of a definition is a heading and gives no field. Each further row holds a
    // number, a type letter, a column name and the tag that supplies the value.
    const QByteArray definition = "header\n1,s,x,Deal_Name1\n2,s,x,Deal_Address\n3,S,x,Deal_City\n";
    const auto line = TKWSRecover::DealLine(definition, tags, QDate(2026, 12, 17));
    ASSERT_TRUE(line);
    EXPECT_FALSE(line->contains('\n'));
    EXPECT_FALSE(line->contains('\r'));
    // Three definition rows must give three fields. The two commas in "X,Y,Z" would raise the
    // count to five if they were not blanked.
    EXPECT_EQ(line->split(',').size(), 3) << line->toStdString();
}

// The deal file the KPX plug-in reads holds each value within its column's bound and each deal
// in one record: a deal beyond either is not written, with the reason.
TEST(KWSReplies, ADealBeyondTheBoundsIsNotWritten) {
    const QByteArray definition = "header\n1,S,Control,Deal_DealNo\n2,S,Lien1Amount,Deal_DealType\n"
                                  "3,S,Own1LastName,Deal_Name1\n";
    struct {
        const char* Name;
        int TypeLength, NameLength;
        QString Refusal;
    } cases[] = {{"withinBoth", 1024, 30, ""},
                 {"memoBeyondItsBound", 1025, 30,
                  "Deal D7: Lien1Amount holds 1025 characters, more than the 1024 an imported memo value may hold"},
                 {"lineBeyondARecord", 10, 9000,
                  "Deal D7: the deal line of 9014 bytes is longer than the 8192 a KPX deal file record holds"}};
    for (const auto& c : cases) {
        TKWSRecover::TTags tags{{"Deal_DealNo", "D7"},
                                {"Deal_DealType", QString(c.TypeLength, 'L')},
                                {"Deal_Name1", QString(c.NameLength, 'N')}};
        QString refusal;
        const auto line = TKWSRecover::DealLine(definition, tags, QDate(2026, 12, 17), &refusal);
        // A line is returned exactly when no refusal is expected, and the refusal text must stay
        // empty on success.
        EXPECT_EQ(line.has_value(), c.Refusal.isEmpty()) << c.Name;
        EXPECT_EQ(refusal, c.Refusal) << c.Name;
    }
}

// A dealer system answering from two fictional deals in group "EAST".
class KWSRun : public TImportFixture {
protected:
    void SetUp() override {
        TImportFixture::SetUp();
        Cipher.SetEncryptKey("station key");
        Module = std::make_unique<TdmdKWS>(TempPath("DATA/BASE"), &Cipher, TdmdKWS::TInstallation{"SRV1", "server secret"});
        Module->Open();
        // The groups are asked in the order they were added. WEST comes first and holds no deals,
        // so a successful run also shows that the search goes on to the next group.
        Module->AddGroup("WEST");
        Module->AddGroup("EAST");
        QDir().mkpath(DataRoot() + "/Hublink32");
        Folders = {DataRoot(), DataRoot() + "/Hublink32", ImportDir, "KPX", DefinitionFolder()};
        Link.Open = [this](const QString& address, const QString& port) {
            Opened << address + ":" + port;
            return Connect;
        };
        Link.Close = [this] { ++Closed; };
        // Each exchange is recorded with its timeout before it is answered, so tests can check the
        // number, order and contents of the requests.
        Link.Exchange = [this](const QByteArray& request, int timeout) -> std::optional<QByteArray> {
            Timeouts << timeout;
            Requests << request;
            return Answer(request);
        };
    }
    void TearDown() override {
        // The module works on the database in this folder, so it has to go before the database is
        // released, and both before the base class tears down.
        Module.reset();
        TDatabase::Release(TempPath("DATA/BASE"));
        TImportFixture::TearDown();
    }
    // Fills the reply with blanks up to the given size, not counting the end-of-text byte: the
    // tail has 9 bytes and 8 of them count. With size 325 the returned array therefore holds 326
    // bytes.
    static QByteArray Pad(QByteArray reply, int size) {
        const QByteArray tail = "</Reply>\x03";
        QByteArray body = reply;
        while (body.size() + tail.size() - 1 < size)
            body += ' ';
        return body + tail;
    }
    // Plays the dealer system by searching the request text. The deal reply carries the keys for
    // the later requests: CustNo 501 leads to item 4*501 for the buyer, and finance code 77 to
    // item 3*77 for the lienholder.
    std::optional<QByteArray> Answer(const QByteArray& request) {
        const bool east = request.contains("<Group>EAST</Group>");
        if (request.contains("VehicleSales")) {
            // No reply at all stands for a timeout, whichever group is asked.
            if (request.contains("\"TIMEOUT\""))
                return std::nullopt;
            if (east && request.contains("\"12345\""))
                return Pad("<Reply><ErrorCode>0</ErrorCode><ErrorMessage></ErrorMessage><DealNo>12345</DealNo>"
                           "<Name1>HARPER JR, ELLEN M</Name1><CoName1>HARPER, SAM</CoName1><CustNo>501</CustNo>"
                           "<FinanceSource>77</FinanceSource><FinInstituteCode>77</FinInstituteCode><Vin>1FTEX1EP5FKD00001</Vin>"
                           "<Year>2024.</Year><Make>FORD</Make><ContractDate>2026-12-01</ContractDate><DealType>P</DealType>",
                           900);
            if (east && request.contains("\"SMALL\""))
                return Pad("<Reply><ErrorCode>0</ErrorCode><DealNo>SMALL</DealNo>", SmallSize);
            // An unknown deal is still answered with error code 0. What marks it as not found is
            // the short reply of 200 bytes, not the code.
            return Pad("<Reply><ErrorCode>0</ErrorCode>", 200);
        }
        if (request.contains("PRIVLIBFinanceInsurance"))
            return QByteArray("<Reply><PRIVLIBFinanceInsurance><HostItemID>DN</HostItemID><Contents>EASTMOOR MOTORS</Contents>"
                              "</PRIVLIBFinanceInsurance></Reply>\x03");
        if (request.contains("<ItemId>4*501</ItemId>"))
            return QByteArray("<Reply><Address>114 ALDER RUN</Address><City>BRAMBLE FALLS</City><State>QZ</State>"
                              "<Zip>55410</Zip></Reply>\x03");
        if (request.contains("<ItemId>3*77</ItemId>"))
            return QByteArray("<Reply><Name>QUILL AUTO LEASING</Name><City>WEST QUILL</City></Reply>\x03");
        // A request that nobody foresaw looks like a timeout to the recovery, so a new kind of
        // request needs an answer here.
        return std::nullopt;
    }
    // The deals go through the module's list, and their statuses are read from there after Send.
    // The module stays open between calls, so a test that sends the same deal twice closes and
    // reopens it to empty the list first.
    QStringList Run(const QStringList& deals) {
        for (const QString& d : deals)
            Module->AddDeal(d);
        TKWSRecover recover(*Module, Folders, Link, [this](const QString& line) { ErrorLines << line; });
        recover.Send();
        QStringList statuses;
        for (const QString& d : deals)
            statuses << Module->Status(d);
        return statuses;
    }

    TEncBase Cipher;
    std::unique_ptr<TdmdKWS> Module;
    TKWSRecover::TFolders Folders;
    TKWSRecover::TLink Link;
    QStringList Opened, ErrorLines;
    QList<QByteArray> Requests;
    QList<int> Timeouts;
    int Closed = 0;
    bool Connect = true;
    int SmallSize = 325;
};

TEST_F(KWSRun, ADealIsRecoveredIntoAKpxFileTheKpxPluginImports) {
    EXPECT_EQ(Run({"12345"}), QStringList{TKWSRecover::StatusRecovered});
    // The connection has no host address yet, so the address part is empty and the port is the
    // preset 10224.
    EXPECT_EQ(Opened, QStringList{":10224"});
    EXPECT_EQ(Closed, 1);
    EXPECT_EQ(Timeouts.value(0), 30);
    // Deal in WEST (not found), EAST (found), dealer, buyer, one lienholder serving as lessor.
    ASSERT_EQ(Requests.size(), 5);
    // The password travels in the request itself but must not appear in the database column or in
    // the request file kept on disk.
    EXPECT_TRUE(Requests[0].contains("<Password>server secret</Password>"));
    const QByteArray stored = TDatabase::ForFolder(TempPath("DATA/BASE"))
                                  .SelectValue("SELECT ProductServerPassword FROM KpxWebSuite").toByteArray();
    EXPECT_FALSE(stored.contains("server secret"));
    EXPECT_FALSE(ReadAll(DataRoot() + "/XML_Last_Request.xml").contains("server secret"));
    EXPECT_TRUE(QFile::exists(DataRoot() + "/Hublink32/XML_Deal_Reply.xml"));
    EXPECT_TRUE(QFile::exists(DataRoot() + "/XML_Owner_Reply.xml"));

    QByteArray line = ReadAll(ImportDir + "/12345.kpx");
    // The file is stored scrambled; running the fixed-key scrambling over its bytes gives the
    // readable line.
    TDealFileScrambler().ScrambleFixedKey(line);
    EXPECT_FALSE(line.contains('\n'));
    // The buyer's name is spread over first, middle and last name, while the co-buyer has only
    // first and last. QUILL AUTO LEASING appears twice because the single reply for 77 fills both
    // the lienholder and the lessor.
    EXPECT_TRUE(line.startsWith("12345,I,ELLEN,M,HARPER JR,SAM,HARPER,114 ALDER RUN,BRAMBLE FALLS,QZ,55410,,QUILL AUTO LEASING,P,"
                                "QUILL AUTO LEASING,,WEST QUILL,"))
        << line.toStdString();

    TImportArgs args{Tables, Company, "DLR00042", ImportDir, "2.4.1", 1};
    // Feeds the written file to the real import, so a column out of step with what the plug-in
    // expects shows up as a wrong row.
    const TImportRun run = RunImportFiles(*TFlavour::Find("KPX"), args, DefinitionFolder(), Messages);
    EXPECT_EQ(run.Controls, QStringList{"12345"}) << ReadAll(ImportDir + "/ImpError.log").toStdString();
    const auto rows = Rows("QzRegt", {"Own1LastName", "Own1FirstName", "VehYear", "OwnCity"});
    EXPECT_EQ(rows["12345"]["Own1LastName"], "HARPER JR");
    EXPECT_EQ(rows["12345"]["Own1FirstName"], "ELLEN");
    // The dealer system sent the year as "2024." with a trailing point.
    EXPECT_EQ(rows["12345"]["VehYear"], "2024");
    EXPECT_EQ(rows["12345"]["OwnCity"], "BRAMBLE FALLS");
}

TEST_F(KWSRun, NotFoundTimeOutAndNoGroupsKeepTheirStatus) {
    EXPECT_EQ(Run({"99999"}), QStringList{TKWSRecover::StatusNotFound});
    // A timeout gives the problem status and an error line, so it can be told from a deal that no
    // group knows.
    EXPECT_EQ(Run({"TIMEOUT"}), QStringList{TKWSRecover::StatusProblem});
    EXPECT_TRUE(ErrorLines.contains("Timeout while waiting for XML reply."));
    Module->DeleteGroup("WEST");
    Module->DeleteGroup("EAST");
    // With both groups deleted there is nobody to ask, which has a status of its own.
    EXPECT_EQ(Run({"55555"}), QStringList{TKWSRecover::StatusNoGroups});
    EXPECT_TRUE(QDir(ImportDir).entryList({"*.kpx"}).isEmpty());
}

// Pins the size limit from both sides. The two replies differ by a single blank, so the size alone
// decides whether a reply counts as a deal.
TEST_F(KWSRun, ADealReplyOf325BytesIsEmpty326IsADeal) {
    SmallSize = 325;
    EXPECT_EQ(Run({"SMALL"}), QStringList{TKWSRecover::StatusNotFound});
    // Closing drops the deal with its earlier status, so the second run starts afresh.
    Module->Close();
    Module->Open();
    SmallSize = 326;
    EXPECT_EQ(Run({"SMALL"}), QStringList{TKWSRecover::StatusRecovered});
}

TEST_F(KWSRun, NoConnectionIsReportedAndLogged) {
    Connect = false;
    // The failure is shown as a message, and its answer has to be queued before the run starts.
    Messages.QueueAnswer(mrOk);
    // Without a connection no request goes out, so the deal keeps its unsent status and can be
    // sent later.
    EXPECT_EQ(Run({"12345"}), QStringList{"Unsent"});
    // The message ends in a blank because the host address that follows it is empty here.
    EXPECT_EQ(Messages.Texts(), QStringList{"Could not connect to Host DMS IP Address "});
    EXPECT_EQ(ErrorLines, QStringList{"Could not connect to Host DMS IP Address "});
}

TEST_F(KWSRun, AMissingDefinitionFileGivesNoSuccess) {
    Folders.ImportFolder = TempPath("nothing");
    Messages.QueueAnswer(mrOk);
    // The dealer system answers normally here; without QZ_KPX.CSV to lay out the columns, the deal
    // must still not count as recovered.
    EXPECT_EQ(Run({"12345"}), QStringList{TKWSRecover::StatusProblem});
    EXPECT_EQ(Messages.Texts(), QStringList{"File Not Found " + TempPath("nothing") + "/QZ_KPX.CSV"});
    EXPECT_FALSE(QFile::exists(ImportDir + "/12345.kpx"));
}

TEST_F(KWSRun, ClosingEmptiesTheDealList) {
    Module->AddDeal("1");
    EXPECT_EQ(Module->DealNumbers(), QStringList{"1"});
    Module->Close();
    Module->Open();
    EXPECT_TRUE(Module->DealNumbers().isEmpty());
    EXPECT_FALSE(Module->Enabled());
    Module->SetEnabled(true);
    EXPECT_TRUE(Module->Enabled());
    // The server name comes from the installation values given to the module's constructor in
    // SetUp.
    EXPECT_EQ(Module->Connection().ProductServerName, "SRV1");
}

// The recovery against the dealer-system simulator, over a plain socket.
TEST_F(KWSRun, AgainstTheSimulatorDealsBecomeKpxFiles) {
    TChildServer dms;
    ASSERT_TRUE(dms.Start(BinFolder() + "/dmshost", {"--port", "{port}"})) << dms.ErrorText().toStdString();
    TdmdKWS::TConnection c = Module->Connection();
    c.HostDmsIpAddress = "127.0.0.1";
    // The link takes the timeout in seconds. One second keeps the wait for the SLOW deal short.
    c.TimeOut = 1;
    Module->SaveConnection(c, QString());
    // The port is written straight into the table, and the run has to pick it up from there,
    // because the socket connects to whatever port Open receives.
    Module->Db().ExecSQL("UPDATE KpxWebSuite SET PortNumber = :p", {{"p", QString::number(dms.Port())}});
    QTcpSocket socket;
    // The callbacks refer to the local socket, so they may be called only while this test is
    // running.
    Link.Open = [&socket](const QString& address, const QString& port) {
        socket.connectToHost(address, quint16(port.toUInt()));
        return socket.waitForConnected(2000);
    };
    Link.Exchange = [&socket](const QByteArray& request, int timeout) -> std::optional<QByteArray> {
        socket.write(request);
        socket.waitForBytesWritten(1000);
        QByteArray reply;
        QElapsedTimer clock;
        clock.start();
        // TCP may deliver a reply in pieces, so reading goes on until the end-of-text byte
        // arrives.
        while (!reply.contains(KWSProtocol::EndOfText)) {
            // The timeout covers the whole reply, not each piece: after 400 ms of a one-second
            // limit, 600 ms remain. A slow trickle of data therefore cannot stretch the wait.
            const qint64 left = qint64(timeout) * 1000 - clock.elapsed();
            if (left <= 0 || !socket.waitForReadyRead(int(left)))
                return std::nullopt;
            reply += socket.readAll();
        }
        return reply;
    };
    Link.Close = [&socket] { socket.disconnectFromHost(); };
    // PAD325 and PAD326 repeat the size limit over a real connection. SLOW gives the problem
    // status, yet the deals around it keep their own results.
    const QStringList statuses = Run({"12345", "20001", "PAD325", "PAD326", "BIG", "SLOW", "99999"});
    EXPECT_EQ(statuses, (QStringList{TKWSRecover::StatusRecovered, TKWSRecover::StatusRecovered, TKWSRecover::StatusNotFound,
                                     TKWSRecover::StatusRecovered, TKWSRecover::StatusRecovered, TKWSRecover::StatusProblem,
                                     TKWSRecover::StatusNotFound}));
    QByteArray lease = ReadAll(ImportDir + "/20001.kpx");
    TDealFileScrambler().ScrambleFixedKey(lease);
    // Here the lienholder and the lessor are different firms, unlike the canned deal where one
    // firm is both.
    EXPECT_TRUE(lease.contains("QUILL BANK,L,QUILL AUTO LEASING,500 LEDGER WAY")) << lease.toStdString();
    // The financed deal's lien date travels as mm/dd/yy and the plug-in stores it as mmddyy.
    QByteArray purchase = ReadAll(ImportDir + "/12345.kpx");
    TDealFileScrambler().ScrambleFixedKey(purchase);
    EXPECT_TRUE(purchase.contains(",11/28/26,12/01/2026")) << purchase.toStdString();
    TImportArgs args{Tables, Company, "DLR00042", ImportDir, "2.4.1", 1};
    const TImportRun run = RunImportFiles(*TFlavour::Find("KPX"), args, DefinitionFolder(), Messages);
    QStringList controls = run.Controls;
    // Sorting makes the comparison independent of the order in which the files are imported. The
    // three deals without a file, PAD325, SLOW and 99999, must be missing.
    controls.sort();
    EXPECT_EQ(controls, (QStringList{"12345", "20001", "BIG", "PAD326"}));
    const auto rows = Rows("QzRegt", {"Lien1Date", "NotaryDate"});
    EXPECT_EQ(rows["12345"]["Lien1Date"], "112826");
    // The two dates are stored differently: 12/01/2026 becomes 20261201 with the year first, while
    // the lien date keeps month, day and a two-digit year.
    EXPECT_EQ(rows["12345"]["NotaryDate"], "20261201");
    // The leased deal has no lien date and must leave the column empty.
    EXPECT_EQ(rows["20001"]["Lien1Date"], "");
}

TEST(KWSTyping, DealNumbersAreCapitalsWithoutPunctuationButNumberSignAndAmpersand) {
    // A null character means the key is dropped. Lower-case letters are raised to capitals, and #
    // and & pass because deal numbers may contain them.
    const QList<std::pair<QChar, QChar>> cases = {{'a', 'A'}, {'z', 'Z'}, {'5', '5'}, {'#', '#'}, {'&', '&'},
                                                 {'-', QChar()}, {'!', QChar()}, {'/', QChar()}, {'~', QChar()}};
    for (const auto& [in, out] : cases)
        EXPECT_EQ(TdlgKWSRecover::FilterKey(in), out) << int(in.unicode());
    // Whole texts follow the same rule as single keys, so the dash and the point disappear.
    EXPECT_EQ(TdlgKWSRecover::FilterText("ab-12#&x."), "AB12#&X");
}

TEST_F(KWSRun, TheDialogEditsTheDealListAndSends) {
    Module->SetEnabled(true);
    // The answer has to be set up before the dialog opens, because ExecuteKWSRecover returns only
    // once the modal dialog has closed.
    auto answer = TModalCloser::AnswerNext<TdlgKWSRecover>([this](TdlgKWSRecover& dialog) {
        EXPECT_FALSE(dialog.SendAction()->isEnabled());
        dialog.NewAction()->trigger();
        ASSERT_EQ(dialog.Grid()->rowCount(), 1);
        dialog.Grid()->item(0, 0)->setText("12345-");
        // Text set straight into a cell is filtered too, so the dash is gone without any key being
        // pressed.
        EXPECT_EQ(dialog.Grid()->item(0, 0)->text(), "12345");
        EXPECT_TRUE(dialog.SendAction()->isEnabled());
        dialog.NewAction()->trigger();
        dialog.Grid()->item(1, 0)->setText("zz");
        dialog.Grid()->setCurrentCell(1, 0);
        // Deleting asks first, and the answer must be waiting before the action is triggered.
        Messages.QueueAnswer(mrYes);
        dialog.DeleteAction()->trigger();
        EXPECT_EQ(dialog.Grid()->rowCount(), 1);
        dialog.SendAction()->trigger();
        // Column 0 holds the deal number and column 1 its status, which is up to date as soon as
        // the send action returns.
        EXPECT_EQ(dialog.Grid()->item(0, 1)->text(), TKWSRecover::StatusRecovered);
    });
    TdlgKWSRecover::ExecuteKWSRecover(*Module, Folders, Link, {});
    EXPECT_EQ(Messages.Texts(), QStringList{"Delete selected deal number?"});
    EXPECT_TRUE(QFile::exists(ImportDir + "/12345.kpx"));
    EXPECT_TRUE(Module->DealNumbers().isEmpty()) << "closing the module empties the list";
}

TEST_F(KWSRun, TheOptionsFrameKeepsPasswordsProtected) {
    {
        TfraKWSOptions frame(*Module);
        EXPECT_EQ(frame.ProductName()->text(), "**********");
        frame.ToggleProductValues();
        EXPECT_EQ(frame.ProductName()->text(), "Marlow");
        // Toggling reveals the product name but leaves the server password masked.
        EXPECT_EQ(frame.ProductServerPassword()->text(), "**********");
        frame.ToggleProductValues();
        EXPECT_EQ(frame.ProductName()->text(), "**********");
        frame.LoginPassword()->setText("login secret");
        frame.HostAddress()->setText("127.0.0.1");
        EXPECT_EQ(frame.GroupList()->count(), 2);
        // Edits the first group in place; it must keep its position ahead of EAST.
        frame.GroupList()->item(0)->setText("NORTH");
    }
    // The frame is gone at this point and no save was called, so its edits must have reached the
    // module by themselves. Opening again checks stored values rather than those left in the
    // controls.
    Module->Open();
    EXPECT_EQ(Module->LoginPassword(), "login secret");
    EXPECT_EQ(Module->Connection().HostDmsIpAddress, "127.0.0.1");
    EXPECT_EQ(Module->Groups(), (QStringList{"NORTH", "EAST"}));
    const QString stored =
        TDatabase::ForFolder(TempPath("DATA/BASE")).SelectValue("SELECT LoginPassword FROM KpxWebSuite").toString();
    // The module returns the login password in clear text, but the database column must not
    // contain it.
    EXPECT_FALSE(stored.contains("login secret"));
}

} // namespace
