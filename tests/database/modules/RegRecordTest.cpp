/*
 * Checks what a registration row, its companion row and an inquiry row hold right after they are
 * made: values that follow deal type and processing, values from stored template rows, and city
 * data looked up by zip. The fixture stores one zip row; tests add template rows and then make the
 * deal through the module's own tables. Results are read from the rows those tables still stand
 * on, so the order is defaults first, deal second, checks last.
 */
#include "ModulesFixture.h"
#include "database/engine/DatabaseError.h"
#include "database/modules/RegRecord.h"
#include "database/modules/TemplateDefaults.h"

namespace {

class RegRecordTest : public TModulesTest {
protected:
    void SetUp() override {
        TModulesTest::SetUp();
        Insert(TDatabase::ForFolder(Env.TblsPath), "ZipCodes",
               {{"ZipCode", "12345"}, {"City", "ELMTOWN"}, {"State", "QZ"}, {"County", "ELM"}});
    }
    // Stores one field of a template per row. TableName is the registration table even for fields
    // whose value ends up in the companion row, such as Own4MiddleName.
    void Default(int templateId, const QString& field, const QString& value) {
        Insert(CompanyDb(), "QzDefault", {{"TemplateId", QString::number(templateId)}, {"TableName", "QZREGT.DB"},
                                          {"FieldName", field}, {"DefaultValue", value}});
    }
    // A new deal through the module's tables; the registration table stays on it.
    void NewDeal(int dealType, int transProc, int templateId = 1) {
        // RegTbl is opened here before the row is added. A test that stores rows for a template
        // other than 1 has to pass that template's number as well.
        TRegDataModule& dm = Module();
        dm.RegTbl.Open();
        TRegRecord::InitRegRecord(dm.RegTbl, dm.RegtTbl2, QStringLiteral("N0000001"), templateId, dealType, transProc);
    }
    QString Reg(const char16_t* field) { return Module().RegTbl.FieldByName(field).AsString(); }
    QString Companion(const char16_t* field) { return Module().RegtTbl2.FieldByName(field).AsString(); }
};

struct TDealCase {
    const char* Behaviour;
    int RegProcType;
    int DealType;
    int TransProc;
    const char* Type;
    const char* Status;
    const char* TagCode;
};

class NewDealStatus : public RegRecordTest, public ::testing::WithParamInterface<TDealCase> {};

TEST_P(NewDealStatus, TypeStatusAndTagCodeFollowDealTypeAndProcessing) {
    const TDealCase& c = GetParam();
    // The station setting and the TransProc argument are varied separately, so a result that
    // followed the wrong one would show: the first case has 1 and 0, the second 0 and 1.
    RegProcType = c.RegProcType;
    NewDeal(c.DealType, c.TransProc);
    EXPECT_EQ(Reg(u"TransType"), QString::fromLatin1(c.Type));
    EXPECT_EQ(Reg(u"TransactionStatus"), QString::fromLatin1(c.Status));
    EXPECT_EQ(Reg(u"PlateTagCode"), QString::fromLatin1(c.TagCode));
}

// With TransProc 1, deal types 0 and 4 become PEND with status I, while types 2 and 3 keep status
// J. TransProc therefore does not split those last two deal types.
INSTANTIATE_TEST_SUITE_P(
    Deals, NewDealStatus,
    ::testing::Values(TDealCase{"title_and_registration_one_step", 1, 0, 0, "REGT", "J", "N"},
                      TDealCase{"title_and_registration_two_step", 0, 0, 1, "PEND", "I", "N"},
                      TDealCase{"duplicate_title", 1, 1, 0, "REGT", "J", "L"},
                      TDealCase{"title_only_whatever_processing", 1, 2, 1, "RENC", "J", "S"},
                      TDealCase{"temporary_tag_two_step_setting", 1, 3, 1, "REGT", "J", "X"},
                      TDealCase{"salvage_two_step", 0, 4, 1, "PEND", "I", "LS"}),
    [](const auto& info) { return std::string(info.param.Behaviour); });

TEST_F(RegRecordTest, NewDealHeaderValuesAndTemporaryTagExtras) {
    // No template rows are stored here, so the values below come from the code and the environment
    // alone. Fee4 and Dealer go with the temporary tag of deal type 3; Fee4 stays empty in the
    // next test, where the template turns the tag off.
    NewDeal(3, 0);
    EXPECT_EQ(Reg(u"Control"), QStringLiteral("N0000001"));
    EXPECT_EQ(Companion(u"Control"), QStringLiteral("N0000001"));
    EXPECT_EQ(Reg(u"UserID"), QStringLiteral("CLERK1"));
    EXPECT_EQ(Reg(u"CompanyCode"), QStringLiteral("MC000001"));
    EXPECT_EQ(Reg(u"RequestCode"), QStringLiteral("D12345"));
    EXPECT_EQ(Reg(u"StateCode"), QStringLiteral("QZ01"));
    EXPECT_EQ(Reg(u"PlateIssueDate"), QStringLiteral("20261217"));
    EXPECT_EQ(Reg(u"MsgInd"), QStringLiteral("MANM"));
    EXPECT_EQ(Reg(u"LienNames"), QStringLiteral("N"));
    EXPECT_EQ(Reg(u"Fee4"), QStringLiteral("00000000"));
    EXPECT_EQ(Reg(u"Dealer"), QStringLiteral("D12345"));
    EXPECT_EQ(CompanyDb().RowCount("QzRegt"), 1);
    EXPECT_EQ(CompanyDb().RowCount("QzRegt2"), 1);
}

TEST_F(RegRecordTest, TemplateValuesApplyAndMayTurnOffTheTemporaryTag) {
    Default(2, "PlateTagCode", "N");
    // The stored default carries a code and its description, and the part before the bar is what
    // reaches the row: RP3.
    Default(2, "PlateType", "RP3|REGULAR PLATE RP3");
    // The nine-digit zip still finds the row for 12345, which fills in the owner's city, state and
    // county.
    Default(2, "OwnZIP", "12345-6789");
    Default(2, "Own4MiddleName", "  Q ");
    Default(2, "Own3CustNo", "C3");
    Default(2, "Own3DL", "DL3");
    Default(2, "Own3FirstName", "ANN");
    Default(2, "ConsCMF", "BILL42");
    // This row belongs to template 1 and must not leak into a deal made from template 2.
    Default(1, "VehMake", "NOTTHIS");
    // Deal type 3 starts as a temporary tag, but the template's N replaces the X. TransProc 1 then
    // counts again and gives PEND and I, so type and status have to be settled after the template
    // is applied.
    NewDeal(3, 1, 2);
    EXPECT_EQ(Reg(u"PlateTagCode"), QStringLiteral("N"));
    EXPECT_EQ(Reg(u"TransType"), QStringLiteral("PEND"));
    EXPECT_EQ(Reg(u"TransactionStatus"), QStringLiteral("I"));
    EXPECT_EQ(Reg(u"Fee4"), QString());
    EXPECT_EQ(Reg(u"PlateType"), QStringLiteral("RP3"));
    EXPECT_EQ(Reg(u"OwnCity"), QStringLiteral("ELMTOWN"));
    EXPECT_EQ(Reg(u"OwnState"), QStringLiteral("QZ"));
    EXPECT_EQ(Reg(u"OwnCounty"), QStringLiteral("ELM"));
    EXPECT_EQ(Reg(u"VehMake"), QString());
    // The field is shared: the part before the bar is the deal's own, here empty, and the
    // template's value follows it. EmisStationNum below gets its bare bar although no SalvageBrand
    // is stored.
    EXPECT_EQ(Reg(u"MarlowL1"), QStringLiteral("|BILL42"));
    EXPECT_EQ(Reg(u"EmisStationNum"), QStringLiteral("|"));
    EXPECT_EQ(Companion(u"Own_misc9"), QStringLiteral("  Q "));
    // Values are packed by position, and empty places keep their bars. Split at the bars, this
    // text gives five places with C3 in the second and DL3 in the fourth; dropping an empty one
    // would shift the rest.
    EXPECT_EQ(Companion(u"Own_misc1"), QStringLiteral("|C3||DL3|"));
    EXPECT_EQ(Companion(u"Own_misc2"), QStringLiteral("ANN||"));
    EXPECT_EQ(Companion(u"Own_misc7"), QStringLiteral("||||"));
}

// A template saved before templates left the certificate out still holds one: a new deal
// never takes another deal's temporary tag number from it.
TEST_F(RegRecordTest, ATemplatesOldCertificateIsNotGivenToTheNewDeal) {
    Default(2, "VehTransmissionType", "Y");
    Default(2, "Warranty", "12345678");
    Default(2, "VehColor", "RED");
    NewDeal(0, 0, 2);
    // The colour shows that template 2 really was applied, so the empty Warranty below is a value
    // left out and not a template that was missed.
    EXPECT_EQ(Reg(u"VehColor"), QStringLiteral("RED"));
    EXPECT_EQ(Reg(u"Warranty"), QString());
}

TEST_F(RegRecordTest, DefaultsTwiceAddTheSeparatorOnceAndOnlyEmptyKeepsValues) {
    Default(1, "VehMake", "FORD");
    Default(1, "VehColor", "RED");
    Default(1, "SalvageBrand", "SB");
    // Rows exist for template 1 alone, while the calls name 5 and 9, so the RED and SB expected
    // below come from the rows of template 1.
    NewDeal(0, 0, 5);
    TRegDataModule& dm = Module();
    // The defaults are refused on a row that is not being edited, and the changes stay in the row
    // buffer until the Post at the end.
    dm.RegTbl.Edit();
    dm.RegTbl.FieldByName(u"VehMake").SetAsString(QStringLiteral("CHEV"));
    dm.RegTbl.FieldByName(u"MarlowL1").SetAsString(QStringLiteral("DEALER NAME"));
    // With true, a field that has a value keeps it, so CHEV stands against the template's FORD.
    // The second identical call must find the bar already there and leave "DEALER NAME|" without
    // another one.
    GetTemplateDefaults(CompanyPath, dm.RegTbl, &dm.RegtTbl2, true, 9);
    GetTemplateDefaults(CompanyPath, dm.RegTbl, &dm.RegtTbl2, true, 9);
    EXPECT_EQ(Reg(u"VehMake"), QStringLiteral("CHEV"));
    EXPECT_EQ(Reg(u"VehColor"), QStringLiteral("RED"));
    EXPECT_EQ(Reg(u"MarlowL1"), QStringLiteral("DEALER NAME|"));
    EXPECT_EQ(Reg(u"EmisStationNum"), QStringLiteral("|SB"));
    GetTemplateDefaults(CompanyPath, dm.RegTbl, nullptr, true, 9);
    EXPECT_EQ(Reg(u"EmisStationNum"), QStringLiteral("|SB")) << "nothing collected keeps the part";
    dm.RegTbl.Post();
}

TEST_F(RegRecordTest, DefaultsNeedAnEditingRow) {
    Module().RegTbl.Open();
    try {
        // The table is open but no row is being edited or inserted, which is the state the call
        // has to reject.
        GetTemplateDefaults(CompanyPath, Module().RegTbl, nullptr, false, 1);
        FAIL() << "no error";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Table must be in Edit or Insert mode to get defaults."));
    }
}

TEST_F(RegRecordTest, UnknownZipChangesNothing) {
    TRegDataModule& dm = Module();
    dm.RegTbl.Open();
    dm.RegTbl.Append();
    dm.RegTbl.FieldByName(u"LeaseCity").SetAsString(QStringLiteral("TYPED"));
    // 99999 is not in the zip table, so the typed city has to survive instead of being blanked.
    SetCityStateFromZip(dm.RegTbl, QStringLiteral("99999"), "LeaseCity", "LeaseState", "LeaseCounty");
    EXPECT_EQ(Reg(u"LeaseCity"), QStringLiteral("TYPED"));
    // Nine digits without a dash are looked up by the first five, 12345, and a hit does overwrite
    // the typed city. The county field may be left out.
    SetCityStateFromZip(dm.RegTbl, QStringLiteral("123456789"), "LeaseCity", "LeaseState");
    EXPECT_EQ(Reg(u"LeaseCity"), QStringLiteral("ELMTOWN"));
    dm.RegTbl.Cancel();
}

TEST_F(RegRecordTest, TransProcTakesIndexThenSettingThenRememberedChoice) {
    // Index 0 is taken as given; -1 stands for no choice and passes the decision on to the
    // setting.
    EXPECT_EQ(TRegRecord::TransProc(0), 0);
    RegProcType = 0;
    EXPECT_EQ(TRegRecord::TransProc(-1), 0);
    // Setting 2 hands the decision to NewTransProc, which answers 1 here. The changed environment
    // takes effect through Set, and the lambda reads the member at call time.
    RegProcType = 2;
    Env.NewTransProc = [] { return 1; };
    Env.RegProcType = [this] { return RegProcType; };
    TModuleEnvironment::Set(Env);
    EXPECT_EQ(TRegRecord::TransProc(-1), 1);
}

TEST_F(RegRecordTest, NewInquiryReplacesEveryRowOfItsReference) {
    Insert(CompanyDb(), "QzInq", {{"Reference", "R1"}, {"Request", "old"}});
    Insert(CompanyDb(), "QzInq", {{"Reference", "R1"}});
    Insert(CompanyDb(), "QzInq", {{"Reference", "R2"}});
    TRegDataModule& dm = Module();
    dm.InqTbl.Open();
    // Both R1 rows give way to one new row and R2 stays, so three rows become two.
    TRegRecord::InitInqRecord(dm.InqTbl, QStringLiteral("R1"), QStringLiteral("ORIG"));
    EXPECT_EQ(CompanyDb().RowCount("QzInq", "Reference = 'R1'"), 1);
    EXPECT_EQ(CompanyDb().RowCount("QzInq"), 2);
    ASSERT_TRUE(dm.InqTbl.Locate("Reference", "R1"));
    EXPECT_EQ(dm.InqTbl.FieldByName(u"MarlowRef").AsString(), QStringLiteral("ORIG"));
    EXPECT_EQ(dm.InqTbl.FieldByName(u"TranType").AsString(), QStringLiteral("TINQ"));
    EXPECT_EQ(dm.InqTbl.FieldByName(u"StateCode").AsString(), QStringLiteral("QZ02"));
    EXPECT_EQ(dm.InqTbl.FieldByName(u"CompCode").AsString(), QStringLiteral("MC000001"));
}

} // namespace
