/*
 * Covers temporary tags from their deal's side: counting them against a limit, finding the parent
 * deal, choosing a plate type, creating and refreshing a tag row, and the work done after a deal
 * is recovered. Rows are put straight into the registration table QzRegt and the purge table
 * QzRegtPg, then a module call is made and the tables are read back. A tag points to its deal
 * through RegCertFee, a letter, an @ and the control number, as in N@DEAL0001. TransactionStatus
 * decides whether a row counts, is found or may be refreshed.
 */
#include "ModulesFixture.h"
#include "database/modules/TempTagRecords.h"

namespace {

class TempTagTest : public TModulesTest {
protected:
    // Code X marks the row as a temporary tag; the link is the text that ties it to its deal.
    void Tag(const QString& table, const QString& control, const QString& status, const QString& link) {
        Insert(CompanyDb(), table, {{"Control", control}, {"PlateTagCode", "X"}, {"TransactionStatus", status},
                                    {"RegCertFee", link}});
    }
};

struct TLimitCase {
    const char* Behaviour;
    int Issued;   // letter T in the registration table
    int Purged;   // any letter in the purge table
    int Waiting;  // letter O: not counted
    bool Crossing;
};

class TempTagLimit : public TempTagTest, public ::testing::WithParamInterface<TLimitCase> {};

TEST_P(TempTagLimit, MoreThanFiveTemporaryTagsCrossTheLimit) {
    const TLimitCase& c = GetParam();
    int n = 0;
    // Even rows get status T with an N link, odd rows status E with a Y link. Both kinds have to
    // count: in the case with six issued there are three of each. The number n runs on through the
    // three loops, so control numbers do not repeat.
    for (int i = 0; i < c.Issued; ++i)
        Tag("QzRegt", QStringLiteral("T%1").arg(++n), i % 2 ? "E" : "T", i % 2 ? "Y@DEAL0001" : "N@DEAL0001");
    for (int i = 0; i < c.Purged; ++i)
        Tag("QzRegtPg", QStringLiteral("T%1").arg(++n), "J", "Y@DEAL0001");
    for (int i = 0; i < c.Waiting; ++i)
        Tag("QzRegt", QStringLiteral("T%1").arg(++n), "O", "Y@DEAL0001");
    // A tag of another deal. If it were counted, the case with five issued would reach six and
    // cross.
    Tag("QzRegt", "OTHER", "T", "Y@DEAL0002");
    // The deal number is passed with blanks around it and must still match the links.
    EXPECT_EQ(Module().CrossingTempTagLimit(QStringLiteral(" DEAL0001 ")), c.Crossing);
}

// Five is the last number within the limit and six crosses it, whether the rows are issued, purged
// or split three and three. In the first case, counting the three waiting rows would give eight.
INSTANTIATE_TEST_SUITE_P(Counts, TempTagLimit,
                         ::testing::Values(TLimitCase{"five_is_within", 5, 0, 3, false},
                                           TLimitCase{"six_cross", 6, 0, 0, true},
                                           TLimitCase{"three_and_three_cross", 3, 3, 0, true},
                                           TLimitCase{"purged_alone_count", 0, 6, 0, true},
                                           TLimitCase{"none", 0, 0, 0, false}),
                         [](const auto& info) { return std::string(info.param.Behaviour); });

TEST_F(TempTagTest, EmptyDealNumberIsNeverFound) {
    // The link has nothing after the @, so a plain comparison with an empty deal number would
    // match it. The call must answer false before it gets that far.
    Tag("QzRegt", "T1", "T", "N@");
    EXPECT_FALSE(Module().CrossingTempTagLimit(QStringLiteral("  ")));
    EXPECT_FALSE(Module().IsTempTagParentControlIdFound(QString()));
}

TEST_F(TempTagTest, ParentFoundOnlyWhenCompletedPendingOrReady) {
    // Status J in the registration table does not make a parent, while T in the purge table does.
    Insert(CompanyDb(), "QzRegt", {{"Control", "DEAL0001"}, {"TransactionStatus", "J"}});
    Insert(CompanyDb(), "QzRegtPg", {{"Control", "DEAL0002"}, {"TransactionStatus", "T"}});
    EXPECT_FALSE(Module().IsTempTagParentControlIdFound("DEAL0001"));
    EXPECT_TRUE(Module().IsTempTagParentControlIdFound("DEAL0002"));
    // QzRegt holds the one row DEAL0001, so the update without a condition changes just that deal
    // from J to R.
    CompanyDb().ExecSQL("UPDATE QzRegt SET TransactionStatus = 'R'");
    EXPECT_TRUE(Module().IsTempTagParentControlIdFound("DEAL0001"));
}

struct TPlateCase {
    const char* Behaviour;
    const char* VehType;
    const char* Weight;
    const char* LienCheck;
    const char* OwnState;
    const char* Expected;
};

class TempPlateType : public ::testing::TestWithParam<TPlateCase> {};

TEST_P(TempPlateType, ChosenByVehicleTypeAndWeight) {
    const TPlateCase& c = GetParam();
    // The last argument is the deal's own plate type, which comes back for a vehicle type without
    // a rule, such as B.
    EXPECT_EQ(TTempTagRecords::TempPlateType(c.VehType, c.Weight, c.LienCheck, c.OwnState, "RP3"),
              QString::fromLatin1(c.Expected));
}

// The weight limit includes 26000: that weight still gives E45V, and 26001 gives E45T for an owner
// in QZ. The same weight with an owner in NY goes back to E45V.
INSTANTIATE_TEST_SUITE_P(
    Vehicles, TempPlateType,
    ::testing::Values(TPlateCase{"commercial_at_26000", "C", "26000", "Y", "QZ", "E45V"},
                      TPlateCase{"heavy_commercial_in_state", "C", "26001", "Y", "QZ", "E45T"},
                      TPlateCase{"heavy_commercial_out_of_state", "C", "26001", "Y", "NY", "E45V"},
                      TPlateCase{"passenger", "P", "", "", "", "E45V"},
                      TPlateCase{"motorcycle", "M", "", "", "", "E45M"},
                      TPlateCase{"other_keeps_its_type", "B", "", "", "", "RP3"}),
    [](const auto& info) { return std::string(info.param.Behaviour); });

TEST_F(TempTagTest, AddTempTagCopiesTheDealUnderAFreeControlNumber) {
    Insert(CompanyDb(), "QzRegt", {{"Control", "DEAL0001"}, {"VehType", "C"}, {"VehGrossWeight", "26001"},
                                   {"LienCheck", "Y"}, {"OwnState", "QZ"}, {"Own1LastName", "DOE"},
                                   {"Own1ID", "123-45-6789"}, {"Plate", "ABC123"}, {"UnUsed", "WERROR"},
                                   {"TransactionStatus", "T"}});
    Insert(CompanyDb(), "QzRegt2", {{"Control", "DEAL0001"}, {"Own_misc4", "THIRD"}});
    // The wanted number and its first replacement are both taken, and in the purge table alone, so
    // the search for a free number has to look there too. The last character is replaced by
    // letters in turn: TT123456, TT12345A, then TT12345B.
    Insert(CompanyDb(), "QzRegtPg", {{"Control", "TT123456"}});
    Insert(CompanyDb(), "QzRegtPg", {{"Control", "TT12345A"}});
    TRegDataModule& dm = Module();
    dm.RegTbl.Open();
    // The module's table must stand on the deal, because the current row is what gets copied.
    ASSERT_TRUE(dm.RegTbl.Locate("Control", "DEAL0001"));
    QString control = QStringLiteral("TT123456");
    // The control number goes in as the wanted one and is changed to the one used, which is also
    // the return value.
    const QString used = dm.AddTempTAG(dm.RegTbl, dm.RegtTbl2, QStringLiteral("N@DEAL0001"), control, QStringLiteral("R1"));
    EXPECT_EQ(used, QStringLiteral("TT12345B"));
    EXPECT_EQ(control, used);
    // The deal's own row is touched as well: its WERROR mark is cleared.
    EXPECT_EQ(CompanyDb().RowCount("QzRegt", "Control = 'DEAL0001' AND UnUsed = ''"), 1);

    TEncTable tag;
    tag.SetDatabase(&CompanyDb());
    tag.SetTableName("QzRegt");
    tag.Open();
    ASSERT_TRUE(tag.Locate("Control", used));
    auto text = [&](const char16_t* f) { return tag.FieldByName(f).AsString(); };
    // Warranty keeps the number first asked for, although the row itself is stored under TT12345B.
    EXPECT_EQ(text(u"Warranty"), QStringLiteral("TT123456"));
    EXPECT_EQ(text(u"VehGVW"), QStringLiteral("R1"));
    EXPECT_EQ(text(u"TransType"), QStringLiteral("REGT"));
    EXPECT_EQ(text(u"TransactionStatus"), QStringLiteral("O"));
    EXPECT_EQ(text(u"PlateTagCode"), QStringLiteral("X"));
    // The deal's plate is not carried over, and neither is its LienCheck further down, whereas the
    // owner's name and id are.
    EXPECT_EQ(text(u"Plate"), QString());
    EXPECT_EQ(text(u"RegCertFee"), QStringLiteral("N@DEAL0001"));
    EXPECT_EQ(text(u"PlateType"), QStringLiteral("E45T"));
    EXPECT_EQ(text(u"TradePlateType"), QStringLiteral("E45T"));
    EXPECT_EQ(text(u"LienCheck"), QString());
    EXPECT_EQ(text(u"Own1LastName"), QStringLiteral("DOE"));
    EXPECT_EQ(text(u"Own1ID"), QStringLiteral("123-45-6789"));
    // The companion row is copied too, under the number that was finally used.
    EXPECT_EQ(CompanyDb().RowCount("QzRegt2", QStringLiteral("Control = '%1' AND Own_misc4 = 'THIRD'").arg(used)), 1);
}

TEST_F(TempTagTest, WaitingTemporaryTagsAreRefreshedFromTheirDeal) {
    Insert(CompanyDb(), "QzRegt", {{"Control", "DEAL0001"}, {"Own1LastName", "NEWNAME"}, {"VehVIN", ""},
                                   {"Plate", "DEALPLT"}, {"TransactionStatus", "T"}, {"Own1ID", "555"}});
    // Status O makes this tag a waiting one that may be refreshed. TAG00002 below has the same
    // link but status T, so it keeps the old name.
    Insert(CompanyDb(), "QzRegt", {{"Control", "TAG00001"}, {"Own1LastName", "OLD"}, {"VehVIN", "VIN1"},
                                   {"PlateTagCode", "X"}, {"TransactionStatus", "O"}, {"RegCertFee", "Y@DEAL0001"}});
    Insert(CompanyDb(), "QzRegt", {{"Control", "TAG00002"}, {"Own1LastName", "OLD"}, {"PlateTagCode", "X"},
                                   {"TransactionStatus", "T"}, {"RegCertFee", "Y@DEAL0001"}});
    QStringList tags;
    // Written in lower case to show that the deal is found whatever the case of the number.
    const QStringList deals{"deal0001"};
    TRegDataModule& dm = Module();
    dm.UpdateTempTagRecordFromTnR(&tags, &deals);
    // The list returns the control numbers of the refreshed tags.
    EXPECT_EQ(tags, QStringList{"TAG00001"});
    EXPECT_FALSE(dm.RegTbl.Filtered());
    TEncTable t;
    t.SetDatabase(&CompanyDb());
    t.SetTableName("QzRegt");
    t.Open();
    ASSERT_TRUE(t.Locate("Control", "TAG00001"));
    EXPECT_EQ(t.FieldByName(u"Own1LastName").AsString(), QStringLiteral("NEWNAME"));
    EXPECT_EQ(t.FieldByName(u"Own1ID").AsString(), QStringLiteral("555"));
    EXPECT_EQ(t.FieldByName(u"VehVIN").AsString(), QStringLiteral("VIN1")) << "empty deal value is left";
    EXPECT_EQ(t.FieldByName(u"Plate").AsString(), QString()) << "protected column";
    EXPECT_EQ(t.FieldByName(u"TransactionStatus").AsString(), QStringLiteral("O"));
    ASSERT_TRUE(t.Locate("Control", "TAG00002"));
    EXPECT_EQ(t.FieldByName(u"Own1LastName").AsString(), QStringLiteral("OLD"));
}

TEST_F(TempTagTest, RecoveredDealGetsBundleIdAndQaDebitFeeRows) {
    // Stands in for the bundle lookup: the id goes to MarlowL2, while VehRecallInd is expected to
    // be 1 and not the 2 given here.
    Env.BundleStatus = [](const QString& control, QString& bundle, QString& saved) {
        bundle = QStringLiteral("B-") + control;
        saved = QStringLiteral("2");
    };
    TModuleEnvironment::Set(Env);
    // Section9 is packed: an @ encloses the QA part, semicolons separate its entries and bars
    // their fields. The second entry gives debit date 20261203 and fee 30. The third, "QAQ|x", is
    // too short and yields no row, which leaves two.
    Insert(CompanyDb(), "QzRegt", {{"Control", "DEAL0001"}, {"Own1ID", "111-22-3333"}, {"Own1LastName", "DOE"},
                                   {"Dealer2", "D2"}, {"CompanyCode", "CC"}, {"Fee4", "TX9"},
                                   {"Section9", "FEE|100;@QAQ|20261201|20261202|A|25;QAQ|20261203|20261204|P|30;QAQ|x@"}});
    TRegDataModule& dm = Module();
    dm.DoAfterRecover(QStringLiteral("DEAL0001"));
    // The second run must not add rows. They are keyed by control number, QAQ and position, as in
    // DEAL0001QAQ2, so the count stays two.
    dm.DoAfterRecover(QStringLiteral("DEAL0001"));
    EXPECT_EQ(CompanyDb().RowCount("QzRegt", "MarlowL2 = 'B-DEAL0001' AND VehRecallInd = '1'"), 1);
    EXPECT_EQ(CompanyDb().RowCount("QzQADebitFee"), 2);
    TEncTable fees;
    fees.SetDatabase(&CompanyDb());
    fees.SetTableName("QzQADebitFee");
    fees.Open();
    ASSERT_TRUE(fees.Locate("ControlQAQ", "DEAL0001QAQ2"));
    EXPECT_EQ(fees.FieldByName(u"DebitDate").AsString(), QStringLiteral("20261203"));
    EXPECT_EQ(fees.FieldByName(u"QAFee").AsString(), QStringLiteral("30"));
    // The company code of a fee row comes from Dealer2, not from the deal's own CompanyCode, which
    // is CC.
    EXPECT_EQ(fees.FieldByName(u"CompanyCode").AsString(), QStringLiteral("D2"));
    EXPECT_EQ(fees.FieldByName(u"TransactionId").AsString(), QStringLiteral("TX9"));
    EXPECT_EQ(fees.FieldByName(u"OwnerId").AsString(), QStringLiteral("111-22-3333"));
    // Plain SQL returns the column as it lies in the file, without the decoding that the encrypted
    // table applies when reading. The owner id must be in its stored form there.
    EXPECT_TRUE(TEncBase::IsStoredForm(CompanyDb().SelectValue("SELECT OwnerId FROM QzQADebitFee").toString()));
    EXPECT_FALSE(dm.QADebitFeeTbl.Active());

    dm.PurgeQADebitFeeDB();
    EXPECT_EQ(CompanyDb().RowCount("QzQADebitFee"), 0);
}

TEST_F(TempTagTest, RecoveredDealWithoutQaPartLeavesTheFeeTableAlone) {
    Insert(CompanyDb(), "QzQADebitFee", {{"ControlQAQ", "OTHERQAQ1"}});
    // Nothing follows the @, so there is no QA entry to turn into a row.
    Insert(CompanyDb(), "QzRegt", {{"Control", "DEAL0001"}, {"Section9", "FEE|100;@"}});
    Module().DoAfterRecover(QStringLiteral("DEAL0001"));
    // A control number without a row has to pass quietly, leaving the existing fee row alone.
    Module().DoAfterRecover(QStringLiteral("MISSING"));
    EXPECT_EQ(CompanyDb().RowCount("QzQADebitFee"), 1);
    EXPECT_EQ(CompanyDb().RowCount("QzRegt", "MarlowL2 = ''"), 1);
}

} // namespace
