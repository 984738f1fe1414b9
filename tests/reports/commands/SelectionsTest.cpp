/*
 * Checks the SQL selections behind the reports by running them against filled test tables and
 * comparing which rows come back and in what order. Column points the shared Rpt->Query at a
 * database, lets the selection fill in its text and values, and collects one column.
 * CompleteSelectionTest adds current and purged deals in and around the range 12/01 to 12/17 to
 * test dates, status, kind and duplicates. The last test runs the report itself to show that its
 * narrower column list loses nothing.
 */
#include "CommandsFixture.h"

#include "database/modules/ModuleDatabases.h"
#include "reports/commands/ReportSelections.h"
#include "reports/forms/rptComplete.h"

namespace {

class SelectionsTest : public TCommandsTest {
protected:
    // The values of one column over the rows a selection gives, in order.
    QStringList Column(const TReportSelection& selection, const QString& column,
                       const QString& database = TModuleDatabases::CompanyName) {
        TEncQuery& q = Rpt->Query;
        // The query is shared and may still be open, so it is closed before its database and text
        // change.
        q.Close();
        q.SetDatabaseName(database);
        selection.ApplyTo(q);
        q.Open();
        QStringList values;
        for (q.First(); !q.Eof(); q.Next())
            values << q.FieldByName(column).AsString();
        q.Close();
        // Suspense rows live in the data database; the query goes back to the company one for
        // whatever runs next.
        q.SetDatabaseName(TModuleDatabases::CompanyName);
        return values;
    }
    void AddPurged(const QString& control, const TRow& overrides) { AddRow("QzRegtPg", Deal(control, overrides)); }
};

TEST_F(SelectionsTest, DealerNumberIsPaddedWithZerosToNineCharacters) {
    const struct {
        const char *Licence, *Dealer;
    } cases[] = {{"12345", "000012345"},          // five digits: four zeros in front
                 {"D1234", "0000D1234"},          // letters are padded the same way
                 {"123456789", "123456789"},      // nine: as it is
                 {"1234567890", "1234567890"},    // longer: kept whole
                 {"", "000000000"}};              // none
    for (const auto& c : cases)
        EXPECT_EQ(TReportSelections::DealerNumber(c.Licence), c.Dealer) << c.Licence;
}

TEST_F(SelectionsTest, SuspenseSelectsTheDealersRowsOfTheRangeBothEndsIncludedByEffectiveDate) {
    AddSuspense("000012345", "20261201", "A");  // first day
    AddSuspense("000012345", "20261130", "B");  // day before
    AddSuspense("000012345", "20261217", "C");  // last day
    AddSuspense("000012345", "20261218", "D");  // day after
    AddSuspense("000012345", "20261210", "E");
    AddSuspense("12345", "20261210", "F");      // unpadded number: another dealer
    AddSuspense("000054321", "20261210", "G");
    const auto s = TReportSelections::Suspense(QDate(2026, 12, 1), QDate(2026, 12, 17), "000012345");
    // C was added before E but comes after it, as 12/17 follows 12/10: the order is by date and
    // not by insertion.
    EXPECT_EQ(Column(s, "SuspenseCode", TModuleDatabases::DataName), QStringList({"A", "E", "C"}));
}

TEST_F(SelectionsTest, SuspenseDealerNumberIsAValueNeverSql) {
    AddSuspense("000012345", "20261210", "A");
    const auto s = TReportSelections::Suspense(QDate(2026, 12, 1), QDate(2026, 12, 17), "x' OR '1'='1");
    // Spliced into the SQL text, this value would make the condition true and return row A. As a
    // bound value it is just a dealer number that matches nothing, and the text holds no part of
    // it.
    EXPECT_TRUE(Column(s, "SuspenseCode", TModuleDatabases::DataName).isEmpty());
    EXPECT_FALSE(s.Sql.contains("x'"));
}

TEST_F(SelectionsTest, QAFeesOfTheRangeBothEndsIncludedByDateCompanyAndControl) {
    const struct {
        const char *Control, *Date, *Company;
    } rows[] = {{"Q5", "20261217", "B"}, {"Q4", "20261217", "A"}, {"Q3", "20261201", "A"},
                {"Q2", "20261130", "A"}, {"Q1", "20261218", "A"}, {"Q0", "20261217", "A"}};
    for (const auto& r : rows)
        AddRow("QzQADebitFee", {{"Control", r.Control}, {"DebitDate", r.Date}, {"CompanyCode", r.Company}});
    // Q3 comes first by date. On 12/17 company A precedes B, and within A Q0 precedes Q4, so Q5 is
    // last. Q2 and Q1 lie one day outside the range.
    EXPECT_EQ(Column(TReportSelections::QAFees(QDate(2026, 12, 1), QDate(2026, 12, 17)), "Control"),
              QStringList({"Q3", "Q0", "Q4", "Q5"}));
}

// Completed deals of 12/01..12/17: each kind, each station type, with and without purged rows.
class CompleteSelectionTest : public SelectionsTest {
protected:
    void SetUp() override {
        SelectionsTest::SetUp();
        AddDeal("C1", {{"MultiDate", "20261201"}, {"Dealer", "D2"}});
        // C1 and C2 share a day, so their order shows the sort by dealer: D1 puts C2 ahead of C1.
        AddDeal("C2", {{"MultiDate", "20261201"}, {"Dealer", "D1"}});
        AddDeal("C3", {{"MultiDate", "20261217"}, {"PlateTagCode", ""}});       // no code: a plate deal
        AddDeal("C4", {{"MultiDate", "20261130"}});                             // before
        AddDeal("C5", {{"MultiDate", "20261218"}});                             // after
        AddDeal("C6", {{"MultiDate", "20261210"}, {"TransactionStatus", "R"}}); // not completed
        AddDeal("T1", {{"MultiDate", "20261205"}, {"PlateTagCode", "X"}});
        AddPurged("P1", {{"MultiDate", "20261203"}});
        AddPurged("C2", {{"MultiDate", "20261202"}});                           // also current: left out
        AddPurged("P2", {{"MultiDate", "20261203"}, {"PlateTagCode", "X"}});
        AddPurged("P3", {{"MultiDate", "20261219"}});
    }
    QStringList Controls(TTicket kind, int station) {
        return Column(TReportSelections::Complete(kind, QDate(2026, 12, 1), QDate(2026, 12, 17), station), "Control");
    }
};

TEST_F(CompleteSelectionTest, SingleStationAddsPurgedDealsNotInTheCurrentTable) {
    // C2 appears once, from the current table at 12/01; its purged copy of 12/02 is dropped. P1
    // falls between the current deals by its date of 12/03, so both tables are sorted together and
    // not one after the other.
    EXPECT_EQ(Controls(ptOndemandC, 0), QStringList({"C2", "C1", "P1", "C3"}));
    EXPECT_EQ(Controls(ptOndemandT, 0), QStringList({"P2", "T1"}));
}

TEST_F(CompleteSelectionTest, OtherStationsReadOnlyTheCurrentTable) {
    for (int station : {1, 2, 3}) {
        EXPECT_EQ(Controls(ptOndemandC, station), QStringList({"C2", "C1", "C3"})) << station;
        EXPECT_EQ(Controls(ptOndemandT, station), QStringList({"T1"})) << station;
    }
}

TEST_F(CompleteSelectionTest, ACurrentRowWithoutControlNumberHidesNoPurgedDeal) {
    // In SQL, NOT IN over a list holding NULL is never true, so one row without a control number
    // could hide P1. Status R keeps the new row itself out of the result.
    CompanyDb().ExecSQL("INSERT INTO QzRegt (TransactionStatus, MultiDate) VALUES ('R', '20261201')");
    EXPECT_EQ(Controls(ptOndemandC, 0), QStringList({"C2", "C1", "P1", "C3"}));
}

TEST_F(CompleteSelectionTest, EncipheredColumnsReadInClearFromBothTables) {
    const auto s = TReportSelections::Complete(ptOndemandC, QDate(2026, 12, 1), QDate(2026, 12, 17), 0);
    const QStringList ids = Column(s, "Own1ID");
    // The four rows are C2, C1, P1 and C3, so the purged table is covered through P1.
    ASSERT_EQ(ids.size(), 4);
    for (const QString& id : ids)
        EXPECT_EQ(id, "C123456");
}

// The selection reads only the report's own columns; the report must print exactly what it
// printed over every column of both tables (trade-in, audit and certificate fields included).
TEST_F(CompleteSelectionTest, TheReportOverItsOwnColumnsPrintsAsOverEveryColumn) {
    AddDeal("C7", {{"MultiDate", "20261211"}, {"TradeYear", "2019"}, {"TradeVIN", "TVIN123"}, {"TradeBody", "SD"},
                   {"TradeModel", "CUST-0042"}, {"TradePlateType", "PC"}, {"VehWeightOverride", "W"}, {"Sticker", "12"},
                   {"UserId", "CLERK7"}, {"MotorHomeChassis", "STOCK7"}, {"EFTAmount", "123456"}});
    AddDeal("T2", {{"MultiDate", "20261212"}, {"PlateTagCode", "X"}, {"Warranty", "CERT88"}, {"Dealer", "D9"}});
    AddPurged("P4", {{"MultiDate", "20261213"}, {"TradeModel", "PCUST-9"}, {"Own1LastName", "PURGEDOWNER"}});
    auto preview = [this](const TReportSelection& selection, TTicket kind) {
        TEncQuery& q = Rpt->Query;
        q.Close();
        q.SetDatabaseName(TModuleDatabases::CompanyName);
        selection.ApplyTo(q);
        q.Open();
        // Cleared so that value(0) is this run's preview; if nothing was previewed it is empty,
        // which the assertion on pages catches.
        Previews.clear();
        EXPECT_EQ(Rpt->ProcessReports(kind, toWindow), rsSuccess);
        q.Close();
        return Previews.value(0);
    };
    const struct {
        const char* Name;
        TTicket Kind;
        int Station;
    } cases[] = {{"plates, single station (with purged deals)", ptOndemandC, 0},
                 {"temporary tags, single station", ptOndemandT, 0},
                 {"plates, central station", ptOndemandC, 1},
                 {"temporary tags, central station", ptOndemandT, 1}};
    for (const auto& c : cases) {
        const TReportSelection narrow = TReportSelections::Complete(c.Kind, QDate(2026, 12, 1), QDate(2026, 12, 17), c.Station);
        TReportSelection every = narrow;
        // The bound values are kept and the column list is replaced wherever it occurs, so both
        // selections find the same rows.
        every.Sql.replace(TrptComplete::SelectList(), QStringLiteral("*"));
        // If the list were not found in the text, the report would be compared with itself and the
        // test would prove nothing.
        ASSERT_NE(every.Sql, narrow.Sql) << c.Name;
        const QStringList pages = preview(narrow, c.Kind);
        ASSERT_FALSE(pages.isEmpty()) << c.Name;
        EXPECT_EQ(pages, preview(every, c.Kind)) << c.Name;
    }
    const QString plates = preview(TReportSelections::Complete(ptOndemandC, QDate(2026, 12, 1), QDate(2026, 12, 17), 0),
                                   ptOndemandC)
                               .join("\n");
    // Equal pages could both lack a field, so the values are looked for as well. EFTAmount 123456
    // has to print as $1234.56, PC and W as PCW, and PCUST-9 comes from the purged P4.
    for (const char* text : {"TVIN123", "CUST-0042", "PCW", "CLERK7", "STOCK7", "$1234.56", "PCUST-9"})
        EXPECT_TRUE(plates.contains(QLatin1String(text))) << text << "\n" << plates.toStdString();
    EXPECT_TRUE(preview(TReportSelections::Complete(ptOndemandT, QDate(2026, 12, 1), QDate(2026, 12, 17), 0), ptOndemandT)
                    .join("\n")
                    .contains("CERT88"));
}

} // namespace
