#include "InquiryFixture.h"
#include "hostlink/inquiry/InqHost.h"
#include "hostlink/inquiry/NameInq.h"
#include "database/modules/RegRecord.h"

namespace {

const char* AccordVin = "1HGCM82633A004352";
const char* FordVin = "1FTFW1ET9DFC10312";

} // namespace

class InqHostTest : public TInquiryTest {};

TEST_F(InqHostTest, BatchStopsAtHostNotAvailableAndArchivesTheAnswered) {
    StartHost("TINQ:B0000002 Status=2|Msg1=HOST NOT AVAILABLE\n");
    AddInquiry("B0000001", "TINQ", "V", AccordVin);
    AddInquiry("B0000002", "TINQ", "V", FordVin);
    AddInquiry("B0000003", "TINQ", "V", FordVin);
    TTable& inq = Module().InqTbl;
    inq.Locate("Reference", "B0000003");
    inq.Edit();
    inq.FieldByName("Msg1").SetAsString("BEFORE");
    inq.Post();
    QStringList list{"B0000001", "B0000002", "B0000003"};

    EXPECT_TRUE(TInqHost::SendToHost(inq, list, false));

    TTable& archive = Module().InqArchTbl;
    EXPECT_FALSE(Holds(inq, "B0000001"));
    EXPECT_EQ(Column(archive, "B0000001", "Status"), "0");
    EXPECT_EQ(Column(archive, "B0000001", "VIN"), AccordVin);
    EXPECT_EQ(Column(inq, "B0000002", "Status"), "2");
    EXPECT_EQ(Column(inq, "B0000002", "Msg1"), "HOST NOT AVAILABLE");
    EXPECT_EQ(Column(inq, "B0000003", "Msg1"), "BEFORE") << "the row after the stop is not sent";
    ASSERT_EQ(Reports.size(), 1u);
    EXPECT_EQ(Reports[0].References, QStringList{"B0000001"});
    EXPECT_EQ(Reports[0].Destination, irShow);
    EXPECT_TRUE(Column(archive, "B0000001", "Marked").isEmpty()) << "reported, so the mark is cleared";
}

TEST_F(InqHostTest, RejectedRowKeepsItsMessagesAndReferencesNotHeldAreSkipped) {
    StartHost();
    AddInquiry("R0000001", "TINQ", "V", "1HGCM82633A004353");
    TTable& inq = Module().InqTbl;
    QStringList list{"NOTHERE", "R0000001"};
    EXPECT_TRUE(TInqHost::SendToHost(inq, list, false));
    EXPECT_EQ(Column(inq, "R0000001", "Status"), "1");
    EXPECT_EQ(Column(inq, "R0000001", "Msg1"), "NO RECORD FOUND");
    EXPECT_TRUE(Reports.empty());
    EXPECT_TRUE(Messages.Shown().isEmpty());
}

TEST_F(InqHostTest, AnsweredReferenceTakenInTheArchiveMovesToTheNextFreeLetter) {
    StartHost();
    AddInquiry("KT501234", "TINQ", "V", AccordVin, "N", {}, &Module().InqArchTbl);
    AddInquiry("KT50123A", "TINQ", "V", AccordVin, "N", {}, &Module().InqArchTbl);
    AddInquiry("KT501234", "TINQ", "V", AccordVin);
    QStringList list{"KT501234"};
    EXPECT_TRUE(TInqHost::SendToHost(Module().InqTbl, list, false));
    EXPECT_EQ(list, QStringList{"KT50123B"});
    EXPECT_EQ(Column(Module().InqArchTbl, "KT50123B", "Status"), "0");
    EXPECT_TRUE(Column(Module().InqArchTbl, "KT501234", "Status").isEmpty()) << "the older archive row is kept";
    EXPECT_FALSE(Holds(Module().InqTbl, "KT501234"));
}

// The link's error text is kept, an owner's number in it masked (its last four shown).
TEST_F(InqHostTest, LinkErrorTextGoesToMsg1AndTheBatchGoesOn) {
    StartHost("TINQ:E0000001 !ERROR TRANSMISSION ERROR 42\nTINQ:E0000003 !ERROR OWNER 123456780 NOT ON FILE\n");
    AddInquiry("E0000001", "TINQ", "V", AccordVin);
    AddInquiry("E0000003", "TINQ", "V", AccordVin);
    AddInquiry("E0000002", "TINQ", "V", AccordVin);
    QStringList list{"E0000001", "E0000003", "E0000002"};
    EXPECT_TRUE(TInqHost::SendToHost(Module().InqTbl, list, false));
    EXPECT_EQ(Column(Module().InqTbl, "E0000001", "Msg1"), "TRANSMISSION ERROR 42");
    EXPECT_EQ(Column(Module().InqTbl, "E0000003", "Msg1"), "OWNER *****6780 NOT ON FILE");
    EXPECT_TRUE(Holds(Module().InqArchTbl, "E0000002"));
}

TEST_F(InqHostTest, LinkDownSendsNothing) {
    Settings.SetValue("Host/Port", TChildServer::FreePort());
    AddInquiry("D0000001", "TINQ", "V", AccordVin, "O", "D0000001");
    QStringList list{"D0000001"};
    EXPECT_FALSE(TInqHost::SendToHost(Module().InqTbl, list, false));
    EXPECT_TRUE(Holds(Module().InqTbl, "D0000001"));
    EXPECT_TRUE(Column(Module().InqTbl, "D0000001", "Status").isEmpty());
    EXPECT_FALSE(Holds(Module().InqArchTbl, "D0000001"));
    EXPECT_TRUE(Reg("D0000001", "Control").isEmpty()) << "no registration is made";
    EXPECT_TRUE(Reports.empty());
}

struct TPrintCase {
    const char* Name;
    TInquiryRpt Print;
    bool Preload;
    bool Reported;
    bool Picked;
    const char* MarkAfter;
};

const TPrintCase PrintCases[] = {
    {"NoneNeitherReportsNorPicksAndKeepsMarks", irNone, false, false, false, "M"},
    {"NonePreloadSame", irNone, true, false, false, "M"},
    {"ShowReportsPicksAndClearsMarks", irShow, false, true, true, ""},
    {"ShowPreloadPicksWithoutReport", irShow, true, false, true, ""},
    {"PrintReportsToThePrinter", irPrint, false, true, true, ""},
};

class InqHostPrint : public InqHostTest, public ::testing::WithParamInterface<TPrintCase> {};

TEST_P(InqHostPrint, InqPrintAndPreloadDecideReportPickAndMarks) {
    const TPrintCase& c = GetParam();
    StartHost();
    Print = c.Print;
    AddInquiry("P0000001", "TINQ", "V", AccordVin);
    AddInquiry("P0000002", "NINQ", "C", "100200301");
    QStringList list{"P0000001", "P0000002"};
    EXPECT_TRUE(TInqHost::SendToHost(Module().InqTbl, list, c.Preload));
    EXPECT_EQ(Reports.size(), c.Reported ? 1u : 0u);
    if (c.Reported) {
        EXPECT_EQ(Reports[0].References, list);
        EXPECT_EQ(Reports[0].Destination, c.Print);
    }
    EXPECT_EQ(Picked.size(), c.Picked ? 1 : 0);
    for (const QString& ref : list)
        EXPECT_EQ(Column(Module().InqArchTbl, ref, "Marked"), c.MarkAfter) << ref.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Modes, InqHostPrint, ::testing::ValuesIn(PrintCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(InqHostTest, AcceptedDealComesBackIntoNewRegistrationsByItsVin) {
    StartHost();
    ASSERT_EQ(HostOpen("MC000001", false), 0);
    TMemoryDataset deal(rtTitle), reply(rtTitle);
    const QList<std::pair<const char*, const char*>> values = {
        {"StateCode", "QZ01"}, {"CompanyCode", "MC000001"}, {"TransType", "REGT"}, {"Control", "70000001"},
        {"VehVIN", "2T1BURHEXJC043821"}, {"PlateTagCode", "N"}, {"VehYear", "2018"}, {"VehMake", "TOYT"},
        {"VehBody", "4D"}, {"VehType", "PC"}, {"VehEmptyWeight", "2855"}, {"Own1Type", "I"},
        {"Own1FirstName", "MARIA"}, {"Own1LastName", "GOMEZ"}, {"Own1ID", "100200303"},
        {"OwnAddress1", "77 ELM ST"}, {"OwnCity", "LAKEVIEW"}, {"OwnState", "QZ"}, {"OwnZIP", "55501"}};
    for (const auto& [name, value] : values)
        deal.Row().SetText(name, value);
    QString errText;
    ASSERT_EQ(HostSendReceive(errText, &deal, &reply, nullptr, nullptr, rtTitle, rtTitle), 1) << errText.toStdString();
    ASSERT_EQ(reply.Row().GetText("TransStat"), "0R");
    HostClose();

    AddInquiry("T0000001", "TINQ", "V", "2T1BURHEXJC043821", "O", "80000001");
    AddInquiry("T0000002", "TINQ", "V", "2T1BURHEXJC043821", "V", "80000002");
    QStringList list{"T0000001", "T0000002"};
    EXPECT_TRUE(TInqHost::SendToHost(Module().InqTbl, list, false));

    EXPECT_EQ(Reg("80000001", "Own1FirstName"), "MARIA");
    EXPECT_EQ(Reg("80000001", "Own1LastName"), "GOMEZ");
    EXPECT_EQ(Reg("80000001", "Own1Type"), "I");
    EXPECT_EQ(Reg("80000001", "Own1ID"), "100200303");
    EXPECT_EQ(Reg("80000001", "OwnCity"), "LAKEVIEW");
    EXPECT_EQ(Reg("80000001", "PlateTagCode"), "T");
    EXPECT_TRUE(Reg("80000001", "VehVIN").isEmpty()) << "owner transfer copies no vehicle";
    EXPECT_EQ(Reg("80000002", "VehVIN"), "2T1BURHEXJC043821");
    EXPECT_EQ(Reg("80000002", "VehMake"), "TOYT");
    EXPECT_EQ(Reg("80000002", "VehYear"), "2018");
    EXPECT_EQ(Reg("80000002", "VehEmptyWeight"), "2855");
    EXPECT_EQ(Reg("80000002", "VehicleStatus"), "U");
    EXPECT_EQ(Reg("80000002", "TransactionStatus"), "I") << "a new two-step deal";
    EXPECT_TRUE(Reg("80000002", "Own1LastName").isEmpty());
}

TEST_F(InqHostTest, ExistingRegistrationReceivesTheOwner) {
    StartHost();
    Module().RegXfrTbl.Open();
    Module().RegXfrTbl2.Open();
    TRegRecord::InitRegRecord(Module().RegXfrTbl, Module().RegXfrTbl2, "81000001", 0, 0, 0);
    ASSERT_EQ(Reg("81000001", "TransactionStatus"), "J");
    AddInquiry("T1000001", "TINQ", "P", "QZT2002", "O", "81000001");
    QStringList list{"T1000001"};
    EXPECT_TRUE(TInqHost::SendToHost(Module().InqTbl, list, false));
    EXPECT_EQ(Reg("81000001", "Own1LastName"), "PUBLIC");
    EXPECT_EQ(Reg("81000001", "Own2LastName"), "GOMEZ");
    EXPECT_EQ(Reg("81000001", "Plate"), "QZT2002");
    EXPECT_EQ(Reg("81000001", "TransactionStatus"), "J") << "the deal keeps its letter";
}

TEST_F(InqHostTest, MixedBatchPicksFromTheFirstNameInquiryAndGivesTheNameOnlyToIt) {
    StartHost();
    AddInquiry("M0000001", "TINQ", "V", AccordVin, "O", "82000001");
    AddInquiry("M0000002", "NINQ", "C", "100200302", "O", "82000002");
    AddInquiry("M0000003", "NINQ", "C", "100200301", "O", "82000003");
    QStringList list{"M0000001", "M0000002", "M0000003"};
    EXPECT_TRUE(TInqHost::SendToHost(Module().InqTbl, list, false));
    ASSERT_EQ(Picked.size(), 1);
    EXPECT_TRUE(Picked[0].startsWith("100200302|I|JOHN|Q|PUBLIC|JR"));
    EXPECT_EQ(Reg("82000001", "Own1LastName"), "LEE") << "a title inquiry copies its own owner";
    EXPECT_EQ(Reg("82000002", "Own1LastName"), "PUBLIC");
    EXPECT_EQ(Reg("82000002", "Own1ID"), "100200302");
    EXPECT_EQ(Reg("82000003", "Control"), "82000003") << "the registration is made";
    EXPECT_TRUE(Reg("82000003", "Own1LastName").isEmpty()) << "but gets no owner it did not ask for";
}

TEST_F(InqHostTest, SendToHostHandsBackTheChosenName) {
    StartHost();
    PickIndex = 1;
    AddInquiry("N0000001", "NINQ", "P", "QZT2002");
    QStringList list{"N0000001"};
    TInqRec rec;
    rec.LastName = "OLD";
    bool chosen = false;
    EXPECT_TRUE(TInqHost::SendToHost(Module().InqTbl, list, rec, true, &chosen));
    EXPECT_TRUE(chosen);
    EXPECT_EQ(rec.LastName, "GOMEZ") << "the second owner of the plate";
    EXPECT_EQ(rec.FirstName, "MARIA");
    EXPECT_EQ(rec.CustNo, "100200303");
    EXPECT_EQ(rec.NameType, "I");
    EXPECT_EQ(rec.Addr1, "77 ELM ST");
    EXPECT_EQ(rec.Zip, "55501");

    PickIndex = -1;
    AddInquiry("N0000002", "NINQ", "P", "QZT2002");
    list = {"N0000002"};
    EXPECT_TRUE(TInqHost::SendToHost(Module().InqTbl, list, rec, true, &chosen));
    EXPECT_FALSE(chosen);
    EXPECT_EQ(rec, TInqRec{});
}

class NameInqTest : public InqHostTest {};

TEST_F(NameInqTest, CustomerNumberLookupReturnsTheChosenName) {
    StartHost();
    TInqRec rec;
    rec.InqType = "C";
    rec.CustNo = "100200304";
    EXPECT_TRUE(TNameInq::GetNameInquiry(rec));
    EXPECT_EQ(rec.LastName, "ACMEWORKS LLC");
    EXPECT_EQ(rec.NameType, "C");
    EXPECT_EQ(Asked, 0) << "a typed key needs no dialog";
    EXPECT_TRUE(Module().InqRegTbl.Active() == false);
    Module().InqRegTbl.Open();
    EXPECT_TRUE(Module().InqRegTbl.IsEmpty()) << "the answered inquiry went to the archive";
    Module().InqRegTbl.Close();
}

TEST_F(NameInqTest, PickerClosedLeavesTheRecordAsItWas) {
    StartHost();
    PickIndex = -1;
    TInqRec rec;
    rec.InqType = "D";
    rec.DL = "L1234567";
    rec.LastName = "KEEP";
    const TInqRec before = rec;
    EXPECT_FALSE(TNameInq::GetNameInquiry(rec));
    EXPECT_EQ(rec, before);
    ASSERT_EQ(Picked.size(), 1);
    EXPECT_TRUE(Messages.Shown().isEmpty());
}

TEST_F(NameInqTest, RejectedLookupShowsTheHostMessage) {
    StartHost();
    TInqRec rec;
    rec.InqType = "C";
    rec.CustNo = "999999999";
    const TInqRec before = rec;
    EXPECT_FALSE(TNameInq::GetNameInquiry(rec));
    EXPECT_EQ(rec, before);
    EXPECT_EQ(Messages.Texts(), QStringList{"NO RECORD FOUND"});
    Module().InqRegTbl.Open();
    EXPECT_TRUE(Module().InqRegTbl.IsEmpty()) << "the rejected row is removed";
}

TEST_F(NameInqTest, DialogAsksTypeAndKeyWhenNoneGiven) {
    StartHost();
    TInqRec rec;
    EXPECT_FALSE(TNameInq::GetNameInquiry(rec)) << "dialog cancelled";
    EXPECT_EQ(Asked, 1);
    AskedType = "S";
    AskedKey = "900113333";
    EXPECT_TRUE(TNameInq::GetNameInquiry(rec));
    EXPECT_EQ(rec.LastName, "PUBLIC");
}
