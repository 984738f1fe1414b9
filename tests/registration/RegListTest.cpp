/*
 * Tests the registration list from its rules up to its window. The first part calls the
 * RegListRules functions directly, with a fixed moment in place of the clock. The second part
 * writes deals into a company database, opens a real TfrmRegList over the data module and checks
 * what the model, the sort and filter proxy, the selection and the message boxes do. The window
 * reaches the rest of the program through sets of callbacks, which the fixtures fill with lambdas
 * that record calls, so a test that replaces a callback must install the set again before it acts.
 * The last part runs Get Deals along its routes (plug-in, spreadsheet, XML driver) and checks
 * which steps ran, in what order, and what they left in the tables, the log and the handed-over
 * selection.
 */
#include "hostlink/sender/Host.h"
#include <stdexcept>
#include <QLineEdit>
#include <QApplication>
#include <QTest>
#include <QComboBox>
#include "shell/forms/HoverHelp.h"
#include "common/HoverProbe.h"
#include <QToolBar>
#include <QToolButton>
#include <QCoreApplication>
#include <QEvent>
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProgressDialog>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>
#include <QToolBar>
#include <gtest/gtest.h>

#include "database/engine/Query.h"
#include "database/modules/ModulesFixture.h"
#include "database/modules/RegCalcFields.h"
#include "dealersys/import/DealImportServices.h"
#include "dealersys/import/GetDeals.h"
#include "registration/list/DealImport.h"
#include "registration/list/RegListModel.h"
#include "registration/list/RegListRules.h"
#include "registration/list/RegListServices.h"
#include "shell/forms/DmDevExpress.h"
#include "registration/list/frmRegList.h"
#include "reports/forms/ReportKinds.h"

using namespace RegListRules;

namespace {
// Day counts here run from this moment: a deal has 45 days, so a purchase on 2026-11-02 has 0 left
// and one on 2026-11-01 has -1. Moving this date means recalculating the purchase dates and
// expected counts throughout the tests.
const QDateTime Now(QDate(2026, 12, 17), QTime(9, 0));
}

// --- cell rules ----------------------------------------------------------------------------------

struct TDaysCase {
    // Becomes the suffix of the generated test's name, so it must be unique within the table and
    // hold only letters, digits and underscores, as googletest demands.
    const char* Name;
    int DaysAgo;
    // The status text as the list shows it, not the one-letter code stored in the table.
    const char* Status;
    const char* Days;
    TDaysStyle Style;
};

class DaysRemainingTest : public ::testing::TestWithParam<TDaysCase> {};

// Feeds the text that DaysRemaining returns straight into DaysStyle, as the two work in sequence
// on a deal. The null flag with true beside it means that the deal has no error flag; any other
// flag would turn the colouring off.
TEST_P(DaysRemainingTest, DaysAndStyle) {
    const TDaysCase& c = GetParam();
    const QString days = DaysRemaining(Now.date().addDays(-c.DaysAgo), Now);
    EXPECT_EQ(days, c.Days);
    EXPECT_EQ(DaysStyle(QString(), true, days, c.Status), c.Style);
}

// The count is 45 minus DaysAgo: 30 days ago gives 15, the highest value still styled as Within15,
// and 29 days ago gives 16, which stays plain. 45 and 46 days ago give 0 and -1, which share the
// ZeroOrLess style. A completed deal stays plain even at 0, so the status is consulted as well as
// the number.
INSTANTIATE_TEST_SUITE_P(
    Cases, DaysRemainingTest,
    ::testing::Values(TDaysCase{"Bought45DaysAgoReadyIsZero", 45, "READY", "0", TDaysStyle::ZeroOrLess},
                      TDaysCase{"Bought46DaysAgoIsOverdue", 46, "PEND", "-1", TDaysStyle::ZeroOrLess},
                      TDaysCase{"Bought30DaysAgoIsYellow", 30, "PEND", "15", TDaysStyle::Within15},
                      TDaysCase{"Bought29DaysAgoPlain", 29, "PEND", "16", TDaysStyle::None},
                      TDaysCase{"CompletedNeverStyled", 45, "COMPLT", "0", TDaysStyle::None},
                      TDaysCase{"TodayFull", 0, "INCOMP", "45", TDaysStyle::None}),
    [](const ::testing::TestParamInfo<TDaysCase>& info) { return std::string(info.param.Name); });

// A deal without a date gives an empty text rather than a number, so the cell stays blank. The
// second argument of DaysStyle tells a null flag from an empty one, and only a null flag lets the
// style through. IsErrorRow accepts WERROR, so the flag need not equal ERROR exactly, but the
// letter case does count.
TEST(RegListRulesTest, NoDateNoDaysAndErrorFlagSuppressesStyle) {
    EXPECT_EQ(DaysRemaining(QDate(), Now), "");
    EXPECT_EQ(DaysStyle("ERROR", false, "0", "READY"), TDaysStyle::None);
    EXPECT_EQ(DaysStyle("", false, "0", "READY"), TDaysStyle::None);  // an empty flag is not null
    EXPECT_TRUE(IsErrorRow(u"WERROR"));
    EXPECT_FALSE(IsErrorRow(u"error"));
}

// The arguments are the document code, the deal type and the status text. With an empty code only
// a temporary tag that is pending gets a text; a code that has a wording is translated whatever
// the type, and one without a wording, such as 0 or 9, shows as it stands.
TEST(RegListRulesTest, DocStatusTexts) {
    EXPECT_EQ(DocStatusText("", "TMPTAG", "PEND"), "PENDING");
    EXPECT_EQ(DocStatusText("", "TMPTAG", "INCOMP"), "");
    EXPECT_EQ(DocStatusText("", "NEW", "PEND"), "");
    EXPECT_EQ(DocStatusText("0", "TMPTAG", "PEND"), "0");
    EXPECT_EQ(DocStatusText("1", "NEW", "PEND"), "SAVED");
    EXPECT_EQ(DocStatusText("6", "NEW", "PEND"), "SENT TO DMV");
    EXPECT_EQ(DocStatusText("9", "NEW", "PEND"), "9");
}

TEST(RegListRulesTest, EmptyCellsSortLastBothWays) {
    // Ascending: empty is greater; descending: empty is smaller, which the reversal puts last.
    EXPECT_FALSE(LessThan("", "", true, false));
    EXPECT_FALSE(LessThan("", "", false, true));
    // An empty cell is never less than a filled one when ascending, which pushes it to the end.
    // The next two lines are the mirror cases: the filled cell goes first when ascending, and when
    // descending the empty one counts as smaller so that the reversed order still leaves it last.
    EXPECT_FALSE(LessThan("", "5", true, true));
    EXPECT_TRUE(LessThan("5", "", true, true));
    EXPECT_TRUE(LessThan("", "5", false, true));
    EXPECT_TRUE(LessThan("-3", "12", true, true));  // numbers, not texts
    // Compared as texts, 9 stands after 12 because of its first character; compared as numbers it
    // stands before. The two answers must differ, which shows that the last argument really
    // switches the comparison.
    EXPECT_FALSE(LessThan("9", "12", true, false) == LessThan("9", "12", true, true));
}

// One selection and whether the temporary tag command should be enabled for it. The strings of a
// row are, in order, the control number, the status letter, the status text, the deal type and the
// purchase date as MM/DD/YYYY.
struct TSelCase {
    const char* Name;
    QList<TSelRow> Rows;
    bool TempTag;
};

class TempTagEnablingTest : public ::testing::TestWithParam<TSelCase> {};

TEST_P(TempTagEnablingTest, Enabled) { EXPECT_EQ(TempTagEnabled(GetParam().Rows, Now), GetParam().TempTag); }

// The command needs exactly one selected deal, a status that permits it and a purchase no more
// than 45 days back. Counted from 12/17/2026, 11/02 is 45 days and passes while 11/01 is 46 and
// fails. The NoDate row carries the bare separators of an empty date, which must not be read as a
// date.
INSTANTIATE_TEST_SUITE_P(
    Cases, TempTagEnablingTest,
    ::testing::Values(TSelCase{"Pending45DaysAgo", {{"A", "P", "PEND", "NEW", "11/02/2026"}}, true},
                      TSelCase{"Pending46DaysAgo", {{"A", "P", "PEND", "NEW", "11/01/2026"}}, false},
                      TSelCase{"OfflineRecent", {{"A", "F", "OFFLINE", "NEW", "12/01/2026"}}, true},
                      TSelCase{"IncompleteRefused", {{"A", "I", "INCOMP", "NEW", "12/01/2026"}}, false},
                      TSelCase{"NoDate", {{"A", "P", "PEND", "NEW", "  /  /    "}}, false},
                      TSelCase{"TwoRows",
                               {{"A", "P", "PEND", "NEW", "12/01/2026"}, {"B", "P", "PEND", "NEW", "12/01/2026"}},
                               false}),
    [](const ::testing::TestParamInfo<TSelCase>& info) { return std::string(info.param.Name); });

// An empty letter also sorts below "P", so a deal that has no status yet may still be renumbered.
TEST(RegListRulesTest, ChangeControlEnabling) {
    // By the status letter's code order: below "P" only, and never offline (E, F).
    for (const char* yes : {"", "C", "I", "J", "N", "O"})
        EXPECT_TRUE(ChangeControlEnabled(yes)) << yes;
    for (const char* no : {"E", "F", "P", "R", "T", "V", "W", "X", "Y"})
        EXPECT_FALSE(ChangeControlEnabled(no)) << no;
}

TEST(RegListRulesTest, DeletePlanAndEnabling) {
    // Walks the selection from its end: J1 is taken, P1 is refused as pending, then E1, which has
    // no letter, and I1 are taken. One refused row sets Refused but does not keep the others out
    // of the plan.
    const TDeletePlan plan = PlanDelete({{"I1", "I", "INCOMP", "NEW", ""}, {"E1", "", "", "NEW", ""},
                                         {"P1", "P", "PEND", "NEW", ""}, {"J1", "J", "INCMP1", "NEW", ""}});
    EXPECT_EQ(plan.Controls, (QStringList{"J1", "E1", "I1"}));  // last selected first
    EXPECT_TRUE(plan.Refused);
    // Delete is off when the selection is nothing but a completed temporary tag. A completed deal
    // of another type leaves it on, and so does one deletable deal beside the tag; the plan then
    // sorts out what really goes.
    EXPECT_FALSE(DeleteEnabled({{"T1", "T", "COMPLT", "TMPTAG", ""}}));
    EXPECT_TRUE(DeleteEnabled({{"T1", "T", "COMPLT", "NEW", ""}}));
    EXPECT_TRUE(DeleteEnabled({{"T1", "T", "COMPLT", "TMPTAG", ""}, {"I1", "I", "INCOMP", "NEW", ""}}));
    // Any selected temporary tag disables Reg Card and Cover Sheet.
    EXPECT_FALSE(RegCardEnabled({{"I1", "I", "INCOMP", "NEW", ""}, {"T1", "T", "COMPLT", "TMPTAG", ""}}));
    EXPECT_TRUE(RegCardEnabled({{"I1", "I", "INCOMP", "NEW", ""}}));
}

TEST(RegListRulesTest, OrderByComesFromTheFixedMap) {
    // Column captions and table fields differ, so captions are looked up and not passed through. A
    // caption outside the map, including the empty one and the one that carries SQL, yields
    // TransactionStatus, so its own text does not end up in the ORDER BY.
    const std::pair<const char*, const char*> map[] = {
        {"Control", "Control"}, {"Name", "Own1LastName"}, {"Title", "TradeVIN"}, {"Purchase Date", "NotaryDate"},
        {"Plate", "Plate"},     {"Sticker", "Sticker"},   {"Type", "PlateTagCode"}, {"Fees", "EFTAmount"},
        {"VIN", "TransactionStatus"}, {"", "TransactionStatus"}, {"Name; DROP TABLE QzRegt", "TransactionStatus"}};
    for (const auto& [caption, field] : map)
        EXPECT_EQ(OrderByField(caption), field) << caption;
    EXPECT_EQ(ListReportSql("QzRegtPg", "Sticker", true), "SELECT * FROM QzRegtPg ORDER BY Sticker DESC");
    EXPECT_EQ(ListReportSql("QzRegt", "", false), "SELECT * FROM QzRegt ORDER BY TransactionStatus");
    // The cut-off lies 30 days before the given day: 2026-12-17 gives 2026-11-17. It is written as
    // yyyyMMdd, the form in which the table keeps its dates, so the two compare correctly as
    // texts.
    EXPECT_EQ(OldDealCutOff(QDate(2026, 12, 17)), "20261117");
}

// --- the window over a company ------------------------------------------------------------------

class RegListTest : public TModulesTest {
protected:
    // The clock is set before a list exists, since the model works out Days Remaining while it
    // reads the deals. The callbacks only note that they were called, so a test can compare Calls
    // with the expected sequence. Set comes last because it hands over the filled set; a test that
    // changes Services later calls Set once more.
    void SetUp() override {
        TModulesTest::SetUp();
        Clock.Set(Now);
        Module();
        Services.ShowRegEntryForm = [this](bool docs) { Calls << QStringLiteral("ShowRegEntryForm(%1)").arg(docs); };
        Services.EntryTransmit = [this] { Calls << "Transmit"; };
        Services.EntryNew = [this] { Calls << "New"; };
        // Keeps the call and then really runs the SQL with its parameters against the company
        // tables. A statement with a wrong field or an unbound value therefore shows up here, and
        // ReportRows tells how many deals the report would have printed.
        Services.ProcessReports = [this](int kind, int dest, const QString& sql, const QVariantMap& params) {
            Reports << TReport{kind, dest, sql, params};
            TQuery q;  // the dispatcher runs the SQL as given
            q.SetDatabase(&CompanyDb());
            q.SetSQL(sql);
            q.SetParams(params);
            q.Open();
            ReportRows << q.RecordCount();
            // The list reacts to this result: no rows must lead to its message that nothing was
            // selected to print.
            return q.IsEmpty() ? int(rsNoneToPrint) : int(rsSuccess);
        };
        // Joins the three values into one text, so a test sees at once which item was marked, with
        // what type and under which control number.
        Services.ReserveItem = [this](const QString& serial, const QString& type, const QString& control) {
            Reserved << serial + "/" + type + "/" + control;
        };
        TRegListServices::Set(Services);
    }
    // The list goes first, while the data module and the callbacks it may use still exist. The
    // callbacks capture this fixture, so both sets are then replaced by empty ones; left in place
    // they would point to a destroyed object when the next test runs.
    void TearDown() override {
        delete List;
        TRegListServices::Set(TRegListServices());
        TRegImportServices::Set(TRegImportServices());
        TModulesTest::TearDown();
    }

    // Stores a deal the way the program keeps it, as one row in QzRegt and a companion row with
    // the same control number in QzRegt2. The values go into the first table only. Fields that are
    // not named stay unset, which many tests rely on for a deal without a status letter or a date.
    void Deal(const QString& control, const QList<std::pair<QString, QString>>& values) {
        for (const char* name : {"QzRegt", "QzRegt2"}) {
            TEncTable t;
            t.SetDatabase(&CompanyDb());
            t.SetTableName(name);
            t.Open();
            t.Append();
            t.FieldByName("Control").SetAsString(control);
            if (QLatin1String(name) == u"QzRegt")
                for (const auto& [k, v] : values)
                    t.FieldByName(k).SetAsString(v);
            t.Post();
        }
    }
    // The table name is put into the text because SQL cannot bind a name as a parameter; the
    // control number is bound, so a number with a quote, such as NEW'0001, is counted correctly
    // too.
    qint64 Count(const char* table, const QString& control) {
        TQuery q;
        q.SetDatabase(&CompanyDb());
        q.SetSQL(QStringLiteral("SELECT count(*) AS n FROM %1 WHERE Control = :c").arg(QLatin1String(table)));
        q.SetParam("c", control);
        q.Open();
        return q.FieldByName("n").AsInteger();
    }
    // Deals must be in the tables before this call if the list is to show them at once. The
    // pointer is overwritten without freeing what it held, so a test that opens a second list
    // deletes the first one itself.
    TfrmRegList& Open() {
        List = new TfrmRegList(Module());
        return *List;
    }

    // The list opened as the active child window of the MDI area of a shown main window, beside
    // another child window; the selection its activation handed over is cleared. The fixture
    // still frees the list.
    struct TInMdiArea {
        // The order matters: both child windows are shown first and the list's frame is activated
        // afterwards, so the list is the active one whatever showing the windows did. Clearing
        // RegSelList at the end gives the test an empty start, so whatever it finds there later
        // was handed over by its own steps.
        explicit TInMdiArea(RegListTest& test) : List(test.Open()) {
            Area->resize(800, 600);
            Frame = Area->addSubWindow(&List);
            // A plain widget is enough here: its only use is to take the activation away from the
            // list.
            Other = Area->addSubWindow(new QWidget);
            Main.show();
            Frame->show();
            Other->show();
            QApplication::setActiveWindow(&Main);
            Area->setActiveSubWindow(Frame);
            test.Module().RegSelList.clear();
        }
        ~TInMdiArea() {
            // Deleting Frame also deletes the widgets inside it, and the fixture's TearDown would
            // then free the list a second time. Without a parent the list outlives the frame. Area
            // and Other need no such step, as they go with Main.
            List.setParent(nullptr);  // the fixture frees the list
            delete Frame;
        }
        QWidget Main;
        // Created with Main as its parent, so Main has to stay declared above it: members are
        // initialised in the order of their declaration.
        QMdiArea* Area = new QMdiArea(&Main);
        TfrmRegList& List;
        QMdiSubWindow* Frame = nullptr;
        QMdiSubWindow* Other = nullptr;
    };

    struct TReport {
        int Kind, Dest;
        QString Sql;
        QVariantMap Params;
    };
    TRegListServices Services;
    QStringList Calls, Reserved;
    QList<TReport> Reports;
    // Runs in step with Reports: entry i is the number of rows that the SQL of Reports[i]
    // returned.
    QList<int> ReportRows;
    // Owned by the fixture and freed in TearDown. A test that deletes the list earlier must set
    // this to null, or it would be freed twice.
    TfrmRegList* List = nullptr;
};

TEST_F(RegListTest, ModelShowsCalculatedColumnsColoursAndDays) {
    // Three deals for three kinds of row. This one was bought 45 days before the fixed clock, so
    // it shows 0 days left and takes the zero-days colour.
    Deal("R0000001", {{"TransactionStatus", "R"}, {"NotaryDate", "20261102"}, {"Own1Type", "I"},
                      {"Own1LastName", "SMITH"}, {"Own1FirstName", "ANN"}, {"PlateTagCode", "N"}});
    Deal("E0000001", {{"TransactionStatus", "P"}, {"UnUsed", "ERROR"}, {"NotaryDate", "20261201"}});
    // No purchase date is stored, so the date and days cells must be empty. The PlateTagCode X
    // makes it a temporary tag, which matters again when the report mode filters the rows.
    Deal("T0000001", {{"TransactionStatus", "T"}, {"PlateTagCode", "X"}});
    TfrmRegList& list = Open();
    TRegListModel& m = *list.Model();
    ASSERT_EQ(m.rowCount(), 3);
    const int r = m.RowOf("R0000001");
    EXPECT_EQ(m.Text(r, TRegListModel::colName), "SMITH, ANN");
    EXPECT_EQ(m.Text(r, TRegListModel::colStatus), "READY");
    EXPECT_EQ(m.Text(r, TRegListModel::colPurchaseDate), "11/02/2026");
    EXPECT_EQ(m.Text(r, TRegListModel::colDaysRemaining), "0");
    // The same column is asked for its background in both rows, so the difference in colour comes
    // from the deals: zero days left here, the error flag in E0000001 below.
    EXPECT_EQ(m.data(m.index(r, 3), Qt::BackgroundRole).value<QColor>(), TRegListModel::ZeroDaysColor);
    const int e = m.RowOf("E0000001");
    EXPECT_EQ(m.data(m.index(e, 3), Qt::BackgroundRole).value<QColor>(), TRegListModel::ErrorColor);
    const int t = m.RowOf("T0000001");
    EXPECT_EQ(m.Text(t, TRegListModel::colPurchaseDate), "");
    EXPECT_EQ(m.Text(t, TRegListModel::colDaysRemaining), "");
    // The deal has no VehRecallInd, so the text comes from its type and status instead of from a
    // document code.
    EXPECT_EQ(m.Text(t, TRegListModel::colDocStatus), "PENDING");
    // Report mode keeps P, R and T deals that are not temporary tags.
    list.SetUseAsReport(true);
    // T0000001 drops out as a temporary tag and the two others stay, the one with the error flag
    // included. The list reads its rows again on this switch, so the row numbers fetched above are
    // no longer valid.
    EXPECT_EQ(m.rowCount(), 2);
    EXPECT_TRUE(list.RegToolBar()->isHidden());
}

// A deal whose host answer is not known says so beside its status (its rules read the plain status).
TEST_F(RegListTest, ADealWaitingForRecoveryIsShownSo) {
    Deal("N0000001", {{"TransactionStatus", "N"}, {THost::MarkColumn, THost::RecoverMark}});
    Deal("N0000002", {{"TransactionStatus", "N"}});
    TfrmRegList& list = Open();
    TRegListModel& m = *list.Model();
    // Rows are looked up by control number, so the test does not depend on the order in which the
    // model lists them.
    const int waiting = m.RowOf("N0000001"), plain = m.RowOf("N0000002");
    // Only the displayed value carries the extra words. Text, checked two lines below, must go on
    // returning the plain status, since the rules compare it with fixed words and would not
    // recognise the longer one.
    EXPECT_EQ(m.data(m.index(waiting, TRegListModel::colStatus)).toString(), "IPEND - AWAITING RECOVERY");
    EXPECT_EQ(m.data(m.index(waiting, TRegListModel::colStatus), Qt::ToolTipRole).toString(), THost::RecoverText);
    EXPECT_EQ(m.Text(waiting, TRegListModel::colStatus), "IPEND");
    EXPECT_EQ(m.data(m.index(plain, TRegListModel::colStatus)).toString(), "IPEND");
    // Its words read whole in the list's designed layout.
    list.show();
    QApplication::processEvents();
    QTableView* view = list.findChild<QTableView*>("tvRegiList");
    ASSERT_NE(view, nullptr);
    const QString shown = m.data(m.index(waiting, TRegListModel::colStatus)).toString();
    // The column has to hold the drawn text plus 6 pixels. The width is measured with the view's
    // own font, so the check follows the platform the test runs on.
    EXPECT_GE(view->columnWidth(TRegListModel::colStatus), view->fontMetrics().horizontalAdvance(shown) + 6)
        << shown.toStdString() << " is cut";
}

// Against 12/17/2026, A1 was bought 16 days ago and has 29 left, A3 was bought 37 days ago and has
// 8, and A2 has no date. Ascending gives 8, 29, empty; descending gives 29, 8, empty. Plainly
// reversing the first order would put A2 at the top.
TEST_F(RegListTest, SortByDaysPutsEmptiesLastBothWays) {
    Deal("A1", {{"NotaryDate", "20261201"}});
    Deal("A2", {});
    Deal("A3", {{"NotaryDate", "20261110"}});
    TfrmRegList& list = Open();
    // Reads the control numbers through the proxy, so they come in the order and number the user
    // sees, not as the model stores them.
    auto order = [&] {
        QStringList controls;
        for (int i = 0; i < list.Proxy()->rowCount(); ++i)
            controls << list.Proxy()->index(i, TRegListModel::colControl).data().toString();
        return controls;
    };
    list.Proxy()->sort(TRegListModel::colDaysRemaining, Qt::AscendingOrder);
    EXPECT_EQ(order(), (QStringList{"A3", "A1", "A2"}));
    list.Proxy()->sort(TRegListModel::colDaysRemaining, Qt::DescendingOrder);
    EXPECT_EQ(order(), (QStringList{"A1", "A3", "A2"}));
}

// The keys made once before a sort order the rows exactly as the cell rule orders their texts.
TEST_F(RegListTest, SortOrdersAsTheCellRuleBothWays) {
    const QList<QList<std::pair<QString, QString>>> deals{
        {{"Own1Type", "B"}, {"Own1LastName", "smith"}, {"Plate", "b2"}, {"NotaryDate", "20261201"}},
        {{"Own1Type", "B"}, {"Own1LastName", "Adams"}, {"Plate", "B1"}},
        {{"Own1Type", "B"}, {"Plate", "a9"}, {"NotaryDate", "20261110"}},
        {{"Own1Type", "B"}, {"Own1LastName", "ADAMS B"}, {"NotaryDate", "20261201"}},
        {{"Own1Type", "B"}, {"Own1LastName", "adams"}, {"Plate", "b1"}, {"NotaryDate", "20261105"}},
        {{"Own1Type", "B"}, {"Own1LastName", "Zed"}, {"Plate", "A10"}, {"NotaryDate", "20261217"}},
        {{"Own1Type", "B"}, {"Own1LastName", "\u00c9MILE"}, {"Plate", "\u00e9"}},
        {{"Own1Type", "B"}, {"Own1LastName", "\u00e9mile b"}, {"Plate", "z\u0130"}}};
    for (int i = 0; i < deals.size(); ++i)
        Deal(QStringLiteral("S%1").arg(i), deals[i]);
    TfrmRegList& list = Open();
    const TRegListModel& m = *list.Model();
    // Two text columns and the one numeric column, so both ways of comparing are covered in both
    // directions.
    for (int column : {int(TRegListModel::colName), int(TRegListModel::colPlate), int(TRegListModel::colDaysRemaining)})
        for (Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
            QList<int> expected;
            for (int r = 0; r < m.rowCount(); ++r)
                expected << r;
            // Descending, the proxy asks the rule with the two rows swapped.
            const bool ascending = order == Qt::AscendingOrder;
            // A stable sort leaves deals with equal cells in table order, so the expected list is
            // well defined. It starts from the model's row numbers and calls the same rule that
            // the cell tests check.
            std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
                return RegListRules::LessThan(m.Text(ascending ? a : b, column), m.Text(ascending ? b : a, column),
                                              ascending, column == TRegListModel::colDaysRemaining);
            });
            list.Proxy()->sort(column, order);
            QStringList shown, wanted;
            for (int i = 0; i < m.rowCount(); ++i) {
                shown << list.Proxy()->index(i, column).data().toString();
                wanted << m.Text(expected[i], column);
            }
            // Compares the texts of the sorted column and not the control numbers, so deals whose
            // cells read alike may stand either way round.
            EXPECT_EQ(shown, wanted) << TRegListModel::Caption(column).toStdString() << " " << int(order);
        }
}

// A deal without a purchase or process date shows empty cells there, not the bare separators;
// a date shows as MM/DD/YYYY.
TEST_F(RegListTest, ADealWithoutDatesShowsEmptyDateCells) {
    // The third case holds eight blanks, as long as a real stored date. It must show as empty just
    // like a date that was never filled in.
    const struct {
        const char* Notary;
        const char* Process;
        const char* PurchaseShown;
        const char* ProcessShown;
    } cases[] = {{"", "", "", ""},
                 {"20261102", "20261105", "11/02/2026", "11/05/2026"},
                 {"        ", "        ", "", ""}};
    int n = 0;
    for (const auto& c : cases)
        Deal(QStringLiteral("D%1").arg(n++), {{"TransactionStatus", "N"}, {"Own1LastName", "SMITH"},
                                               {"NotaryDate", c.Notary}, {"EmisInsExpDate", c.Process}});
    TfrmRegList& list = Open();
    const TRegListModel& m = *list.Model();
    ASSERT_EQ(m.rowCount(), n);
    // The model lists the deals in the order they were stored, so row r belongs to cases[r].
    for (int r = 0; r < n; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(m.index(r, TRegListModel::colPurchaseDate).data().toString(), cases[r].PurchaseShown);
        EXPECT_EQ(m.index(r, TRegListModel::colProcessDate).data().toString(), cases[r].ProcessShown);
    }
}

// The list works each deal's cells out once while it reads the table; they must read as the
// full calculation of the deal's row reads them.
// A long owner's name reads whole in the list's designed layout.
TEST_F(RegListTest, TheNameColumnShowsAWholeName) {
    // The name is long on purpose: last name, comma, first names, as the column shows them joined.
    Deal("K0", {{"TransactionStatus", "I"}, {"Own1Type", "I"}, {"Own1LastName", "ASHDOWN-WHITFIELD"},
                {"Own1FirstName", "MARGARET ELIZABETH"}});
    TfrmRegList& list = Open();
    list.show();
    QApplication::processEvents();
    const TRegListModel& m = *list.Model();
    ASSERT_EQ(m.rowCount(), 1);
    const QString name = m.data(m.index(0, TRegListModel::colName)).toString();
    // Makes sure the measured text is the full name. An empty or shortened cell would fit any
    // column and let the width check below pass without proving anything.
    ASSERT_TRUE(name.startsWith("ASHDOWN-WHITFIELD, MARGARET")) << name.toStdString();
    QTableView* view = list.findChild<QTableView*>("tvRegiList");
    ASSERT_NE(view, nullptr);
    EXPECT_GE(view->columnWidth(TRegListModel::colName), view->fontMetrics().horizontalAdvance(name) + 6)
        << name.toStdString() << " is cut";
}

TEST_F(RegListTest, CellsReadAsTheFullCalculationOfTheDeal) {
    // Besides ordinary owners and lessees, the rows hold values that a shortcut could treat
    // differently from the full calculation: a date one digit short, a date with month 13 and day
    // 45, a bare year, a negative fee, a fee between blanks, letters outside ASCII, an unknown
    // status letter and a deal with no values at all.
    const QList<QList<std::pair<QString, QString>>> deals{
        {{"TransactionStatus", "R"}, {"Own1Type", "I"}, {"Own1LastName", "SMITH"}, {"Own1FirstName", "ANN"},
         {"NotaryDate", "20261102"}, {"EmisInsExpDate", "20261105"}, {"PlateTagCode", "N"}, {"EFTAmount", "123456"},
         {"LeaseMail", "44"}, {"VehRecallInd", "3"}},
        {{"TransactionStatus", "P"}, {"Own1Type", "I"}, {"Own1FirstName", "BOB"}, {"EFTAmount", "-5"}},
        {{"TransactionStatus", "T"}, {"Own1Type", "L"}, {"Own1LastName", "DOE"}, {"LeaseNameType", "I"},
         {"LeaseName", "ROE"}, {"LeaseFirstName", "ANN"}, {"PlateTagCode", "X"}, {"NotaryDate", "20261217"}},
        {{"TransactionStatus", "N"}, {"Own1Type", "L"}, {"Own1LastName", "DOE"}, {"LeaseNameType", "B"},
         {"LeaseName", "ACME LEASING"}, {"PlateTagCode", "ZZ"}, {"NotaryDate", "2026111"}, {"VehRecallInd", "Q"}},
        {{"TransactionStatus", "Q"}, {"Own1Type", "B"}, {"Own1LastName", "\u00c9MILE \u0141\u00d3D\u0179"},
         {"NotaryDate", "20261345"}, {"EmisInsExpDate", "2026"}, {"EFTAmount", " 99999 "}, {"LeaseMail", "x"}},
        {{"Own1Type", "L"}, {"Own1LastName", "DOE"}, {"LeaseName", "ROE"}, {"UnUsed", "ERROR"}, {"EFTAmount", "0"}},
        {},
    };
    for (int i = 0; i < deals.size(); ++i)
        Deal(QStringLiteral("K%1").arg(i), deals[i]);
    TfrmRegList& list = Open();
    const TRegListModel& m = *list.Model();
    ASSERT_EQ(m.rowCount(), deals.size());
    TQuery reg;
    reg.SetDatabase(&CompanyDb());
    // Sorting by rowid gives the order in which the deals were stored, which is also the model's
    // order. Only so can the counter r name the same deal in the query and in the model.
    reg.SetSQL("SELECT * FROM QzRegt ORDER BY rowid");
    reg.Open();
    int r = 0;
    for (reg.First(); !reg.Eof(); reg.Next(), ++r) {
        // Works out the calculated fields from the query's current row alone, independently of the
        // model, and so serves as the reference for the cells.
        const TRegCalcFields calc = TRegCalcFields::Compute(reg);
        const QString control = reg.FieldByName("Control").AsString();
        SCOPED_TRACE(control.toStdString());
        EXPECT_EQ(m.Text(r, TRegListModel::colControl), control);
        EXPECT_EQ(m.Text(r, TRegListModel::colName), calc.cName);
        EXPECT_EQ(m.Text(r, TRegListModel::colStatus), calc.cStatus);
        EXPECT_EQ(m.Text(r, TRegListModel::colType), calc.cType);
        EXPECT_EQ(m.Text(r, TRegListModel::colFees), calc.cFees);
        EXPECT_EQ(m.Text(r, TRegListModel::colProcessDate), calc.cProcessDate);
        // The calculation delivers the purchase date as a date value. Its text and the days left
        // are made from it by the rule functions, so the cells are checked against the very same
        // rules.
        EXPECT_EQ(m.Text(r, TRegListModel::colPurchaseDate), PurchaseDateText(calc.cPurchaseDate1));
        EXPECT_EQ(m.Text(r, TRegListModel::colDaysRemaining), DaysRemaining(calc.cPurchaseDate1, Now));
        EXPECT_EQ(m.Text(r, TRegListModel::colDocStatus),
                  DocStatusText(reg.FieldByName("VehRecallInd").AsString(), calc.cType, calc.cStatus));
        EXPECT_EQ(m.Text(r, TRegListModel::colUnused), reg.FieldByName("UnUsed").AsString());
        // The single values alone give what the whole calculation gives.
        auto text = [&](const char* name) { return reg.FieldByName(name).AsString(); };
        // The model may use these functions for one value at a time instead of calculating the
        // whole row, so each must agree with Compute for the same stored fields, malformed dates
        // included.
        EXPECT_EQ(TRegCalcFields::Name(text("Own1Type"), text("Own1LastName"), text("Own1FirstName"),
                                       text("LeaseNameType"), text("LeaseName"), text("LeaseFirstName")),
                  calc.cName);
        EXPECT_EQ(TRegCalcFields::PurchaseDate(text("NotaryDate")), calc.cPurchaseDate1);
    }
    // Confirms that the loop really went through the whole table; an empty query would otherwise
    // pass without a single comparison.
    EXPECT_EQ(r, deals.size());
}

// Any-column matching searches every row's cells at once; it finds what a cell-by-cell search
// finds: never a text that runs from one cell into the next, the calculated cells and Days
// Remaining included, case folded beyond ASCII, for short texts and long ones.
TEST_F(RegListTest, FilterFindsWhatACellByCellSearchFinds) {
    // The twelve deals differ in each searched field. The purchase dates run back from 12/01, so
    // Days Remaining falls from 29 for M0 to 18 for M11. M3 alone has the accented name, and the
    // status alternates between two letters.
    for (int i = 0; i < 12; ++i)
        Deal(QStringLiteral("M%1").arg(i),
             {{"TransactionStatus", i % 2 ? "R" : "P"}, {"Own1Type", "B"},
              {"Own1LastName", i == 3 ? QStringLiteral("\u00c9MILE HOLT") : QStringLiteral("OWNER %1").arg(i)},
              {"Plate", QStringLiteral("AB%1").arg(i)}, {"Sticker", QStringLiteral("CD%1").arg(i)},
              {"VehVIN", QStringLiteral("1HGCM8263%1").arg(i, 8, 10, QLatin1Char('0'))},
              {"NotaryDate", QDate(2026, 12, 1).addDays(-i).toString("yyyyMMdd")},
              {"EFTAmount", QString::number(100000 + i * 1111)}});
    TfrmRegList& list = Open();
    const TRegListModel& m = *list.Model();
    const QStringList texts{"b1",     "1cd",  "ab1",   "\u00e9mile", "emile",   "ready", "$1,0",  "11/2",
                            "16",     "-",    "m1",    "owner 1",     "8263000", "x",     "0000011", "m11",
                            "\u00c9", "ab11", "OWNER 11", "19", "b1cd1", "1 cd"};
    for (const QString& text : texts)
        for (int column = -1; column < TRegListModel::colCount; ++column) {
            list.ApplyFilter(text, column);
            QStringList shown, wanted;
            for (int i = 0; i < list.Proxy()->rowCount(); ++i)
                shown << list.Proxy()->index(i, TRegListModel::colControl).data().toString();
            for (int r = 0; r < m.rowCount(); ++r) {
                // The plain reference search: it looks into one cell after another and ignores
                // case, so it cannot find a text that runs across a border between cells.
                bool found = false;
                for (int c = 0; c < TRegListModel::colCount; ++c)
                    if (column < 0 || c == column)
                        found = found || m.Text(r, c).contains(text, Qt::CaseInsensitive);
                if (found)
                    wanted << m.Text(r, TRegListModel::colControl);
            }
            // The two sides may come in different orders and only the set of deals found matters,
            // so both are sorted before the comparison.
            shown.sort();
            wanted.sort();
            EXPECT_EQ(shown, wanted) << text.toStdString() << " in column " << column;
        }
    list.ApplyFilter("b1cd1");  // "AB1" and "CD1" sit side by side, in two cells
    EXPECT_EQ(list.Proxy()->rowCount(), 0);
}

// Sorting keeps the current deal and the selection on the same deals, and sorting on no
// column gives the rows back in table order.
TEST_F(RegListTest, SortKeepsTheCurrentDealAndUnsortedIsTableOrder) {
    for (const char* name : {"DELTA", "ALPHA", "CHARLIE", "BRAVO"})
        Deal(QStringLiteral("N%1").arg(QLatin1String(name)), {{"Own1Type", "B"}, {"Own1LastName", name}});
    TfrmRegList& list = Open();
    QTableView* grid = list.Grid();
    // Before any sort the proxy shows table order, so row 2 is the third deal stored, CHARLIE.
    const QModelIndex charlie = list.Proxy()->index(2, TRegListModel::colControl);
    grid->selectionModel()->setCurrentIndex(charlie, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    auto order = [&] {
        QStringList controls;
        for (int i = 0; i < list.Proxy()->rowCount(); ++i)
            controls << list.Proxy()->index(i, TRegListModel::colControl).data().toString();
        return controls;
    };
    // The sort indicator is not used here; the proxy is sorted directly. The current index and the
    // selection must both follow the deal to its new row, which is row 2 in ascending order and
    // row 1 in descending order.
    for (Qt::SortOrder direction : {Qt::AscendingOrder, Qt::DescendingOrder}) {
        list.Proxy()->sort(TRegListModel::colName, direction);
        EXPECT_EQ(order(), direction == Qt::AscendingOrder
                               ? QStringList({"NALPHA", "NBRAVO", "NCHARLIE", "NDELTA"})
                               : QStringList({"NDELTA", "NCHARLIE", "NBRAVO", "NALPHA"}));
        EXPECT_EQ(grid->currentIndex().siblingAtColumn(TRegListModel::colControl).data().toString(), "NCHARLIE");
        const QModelIndexList selected = grid->selectionModel()->selectedRows(TRegListModel::colControl);
        ASSERT_EQ(selected.size(), 1);
        EXPECT_EQ(selected[0].data().toString(), "NCHARLIE");
    }
    // Column -1 takes the sort away in a Qt sort proxy. The rows must return to the order in which
    // they were stored, not stay in the last sorted one.
    list.Proxy()->sort(-1);
    EXPECT_EQ(order(), (QStringList{"NDELTA", "NALPHA", "NCHARLIE", "NBRAVO"}));
}

// The filter bar's text is found as typed: no character of it is an expression.
TEST_F(RegListTest, FilterTakesItsTextLiterally) {
    for (const char* plate : {"A.B", "AXB", "(1)", "O'NEIL", "a*b", "AAB"})
        Deal(QStringLiteral("L%1").arg(QLatin1String(plate)), {{"Plate", plate}});
    TfrmRegList& list = Open();
    // As a regular expression a.b would also match AXB, (1 would not be a valid expression at all,
    // and as a wildcard A*B would also match AAB. Taken literally, each finds only its own plate.
    // The two xb cases differ in the column alone: the control number contains the plate, the name
    // is empty.
    const struct {
        const char* Text;
        int Column;
        QStringList Plates;
    } cases[] = {{"a.b", TRegListModel::colPlate, {"A.B"}},
                 {"(1", -1, {"(1)"}},
                 {"o'n", TRegListModel::colPlate, {"O'NEIL"}},
                 {"A*B", -1, {"a*b"}},
                 {"ab", TRegListModel::colPlate, {"AAB"}},
                 {"xb", TRegListModel::colControl, {"AXB"}},
                 {"xb", TRegListModel::colName, {}}};
    for (const auto& c : cases) {
        list.ApplyFilter(c.Text, c.Column);
        QStringList plates;
        for (int i = 0; i < list.Proxy()->rowCount(); ++i)
            plates << list.Proxy()->index(i, TRegListModel::colPlate).data().toString();
        plates.sort();
        EXPECT_EQ(plates, c.Plates) << c.Text;
    }
}

// A filter the saved layout brings back shows in the filter bar and matches as the bar does
// (without regard to case), also through a factory reset to a layout without one.
TEST_F(RegListTest, FilterOfASavedLayoutShowsInTheBarAndMatchesAsTheBar) {
    // The letter F shows as an offline status, so the search for offline in any column finds S1,
    // while the second case finds S2 by its plate in one chosen column.
    Deal("S1", {{"TransactionStatus", "F"}});
    Deal("S2", {{"TransactionStatus", "P"}, {"Plate", "A.B"}});
    TdmDevExpress prefs(TempPath("prefs"));
    // Loading and saving go through a real preferences object on a temporary folder, so the layout
    // passes through a file between one list and the next and is not simply kept in memory.
    Services.LoadUserPref = [&prefs](QTableView* tv, const QString& view, const QString& file) {
        return prefs.LoadUserPref(tv, view, file);
    };
    Services.SaveUserPref = [&prefs](QTableView* tv, const QString& view, const QString& file) {
        return prefs.SaveUserPref(tv, view, file);
    };
    TRegListServices::Set(Services);
    const struct {
        const char* Text;
        int Column;
        QString Control;
    } cases[] = {{"offline", -1, "S1"}, {"a.b", TRegListModel::colPlate, "S2"}};
    for (const auto& c : cases) {
        {
            TfrmRegList& first = Open();
            first.show();  // the layout is read when the list is first shown
            first.ApplyFilter(c.Text, c.Column);
            ASSERT_EQ(first.Proxy()->rowCount(), 1) << c.Text;
            // Saved explicitly, so the test does not depend on what the list itself does when it
            // is closed. The assertion stops here when nothing was written, before a later check
            // fails for a less obvious reason.
            ASSERT_TRUE(prefs.SaveUserPref(first.Grid(), "REGILIST", "userprefs.ini"));
            delete List;
            List = nullptr;
        }
        TfrmRegList& list = Open();
        list.show();
        ASSERT_EQ(list.Proxy()->rowCount(), 1) << c.Text;
        EXPECT_EQ(list.Proxy()->index(0, TRegListModel::colControl).data().toString(), c.Control);
        // Both boxes are found by object name. FilterColumn keeps the column number as the data of
        // its entries, with -1 for any column, which is why the check below reads the data and not
        // the caption.
        auto* box = list.findChild<QComboBox*>("FilterBox");
        auto* column = list.findChild<QComboBox*>("FilterColumn");
        ASSERT_TRUE(box && column);
        EXPECT_EQ(box->currentText(), c.Text);
        EXPECT_EQ(column->currentData().toInt(), c.Column);
        delete List;
        List = nullptr;
    }
    // The preferences still hold the filter of the second case, so the reset has something to take
    // away. Both deals must then be visible and the box empty; a box that still showed the old
    // text would claim a filter that is not in force.
    TfrmRegList& list = Open();
    list.show();
    list.FactoryReset();
    EXPECT_EQ(list.Proxy()->rowCount(), 2) << "the designed layout has no filter";
    EXPECT_TRUE(list.findChild<QComboBox*>("FilterBox")->currentText().isEmpty());
}

// A saved layout that sorts and filters: once the filter is taken off, every deal stands in
// the sort order, those the filter hid as well as those it showed.
TEST_F(RegListTest, DealsAFilterOfASavedLayoutHidStandInItsSortOrderOnceItIsCleared) {
    // Eight deals with mixed letters, three of them F. The offline filter therefore shows three
    // and hides five, and those five are the ones whose place in the sort order is at stake.
    int n = 0;
    for (const char* status : {"P", "F", "R", "I", "F", "P", "R", "F"})
        Deal(QStringLiteral("A%1").arg(++n), {{"TransactionStatus", status}});
    TdmDevExpress prefs(TempPath("prefs"));
    Services.LoadUserPref = [&prefs](QTableView* tv, const QString& view, const QString& file) {
        return prefs.LoadUserPref(tv, view, file);
    };
    TRegListServices::Set(Services);
    auto statuses = [](TfrmRegList& list) {
        QStringList shown;
        for (int i = 0; i < list.Proxy()->rowCount(); ++i)
            shown << list.Proxy()->index(i, TRegListModel::colStatus).data().toString();
        return shown;
    };
    {
        TfrmRegList& first = Open();
        first.show();
        // The sort is set before the filter and both are saved together, so the next list gets
        // them back in one load.
        first.Grid()->sortByColumn(TRegListModel::colStatus, Qt::AscendingOrder);
        first.ApplyFilter("offline", -1);
        ASSERT_EQ(first.Proxy()->rowCount(), 3);
        ASSERT_TRUE(prefs.SaveUserPref(first.Grid(), "REGILIST", "userprefs.ini"));
        delete List;
        List = nullptr;
    }
    TfrmRegList& list = Open();
    list.show();
    ASSERT_EQ(list.Proxy()->rowCount(), 3);
    // Brings the five hidden deals back. Nothing sorts the list again here, so they must already
    // take their place in the order that the saved layout restored.
    list.ApplyFilter("", -1);
    QStringList sorted = statuses(list);
    ASSERT_EQ(sorted.size(), 8);
    // Compares the shown order with a sorted copy of itself. Deals with the same status may stand
    // in any order among themselves, so their control numbers are left out.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(statuses(list), sorted);
}

// Opening shares one read of the rows, but the list set to its mode later reads them again.
TEST_F(RegListTest, ModeSetAfterEventsReadsTheDealsAgain) {
    Deal("A1", {});
    TfrmRegList& list = Open();
    // Called directly after opening, this can use the rows just read. One deal is expected either
    // way, as nothing has been stored in between.
    list.SetUseAsReport(false);
    EXPECT_EQ(list.Model()->rowCount(), 1);
    Deal("A2", {});
    // Lets the pending events run, which ends the span in which opening and setting the mode share
    // a read. Without it the next call could still be answered from the old rows and A2 would not
    // appear.
    QCoreApplication::processEvents();
    list.SetUseAsReport(false);
    EXPECT_EQ(list.Model()->rowCount(), 2);
}

TEST_F(RegListTest, FilterKeepsTheLastFive) {
    Deal("F1", {{"Plate", "ABC"}});
    Deal("F2", {{"Plate", "XYZ"}});
    TfrmRegList& list = Open();
    // The lower-case text must find the plate ABC. It also enters the recent list as its oldest
    // item.
    list.ApplyFilter("abc");
    EXPECT_EQ(list.Proxy()->rowCount(), 1);
    for (const char* f : {"1", "2", "3", "4", "5", "6"})
        list.ApplyFilter(f);
    // Seven filters were applied: abc and then 1 to 6. The newest comes first and only five are
    // kept, so abc and 1 have dropped out.
    EXPECT_EQ(list.RecentFilters(), (QStringList{"6", "5", "4", "3", "2"}));
    // An empty text removes the filter and shows both deals again.
    list.ApplyFilter("");
    EXPECT_EQ(list.Proxy()->rowCount(), 2);
}

TEST_F(RegListTest, DeleteOfMixedSelectionTakesCompanionsAndTellsOnce) {
    Deal("I0000001", {{"TransactionStatus", "I"}});
    Deal("N0000001", {});
    Deal("P0000001", {{"TransactionStatus", "P"}});
    TfrmRegList& list = Open();
    list.SelectControls({"I0000001", "N0000001", "P0000001"});
    // Answers are used up in the order in which the boxes appear, so the two lines must match the
    // sequence of messages checked below: first the refusal, then the question.
    Messages.QueueAnswer(mrOk);  // the refusal
    Messages.QueueAnswer(mrOk);  // the question
    list.actDeleteExecute();
    // The sum over both tables is 0 only if the companion row went with the deal. For the refused
    // pending deal the sum stays 2, one row in each table.
    EXPECT_EQ(Count("QzRegt", "I0000001") + Count("QzRegt2", "I0000001"), 0);
    // This deal has no status letter at all and still counts as one that the list may delete.
    EXPECT_EQ(Count("QzRegt", "N0000001") + Count("QzRegt2", "N0000001"), 0);
    EXPECT_EQ(Count("QzRegt", "P0000001") + Count("QzRegt2", "P0000001"), 2);
    EXPECT_EQ(Messages.Texts(), (QStringList{"Selected record(s) must be individually deleted through the "
                                             "registration entry screen.",
                                             "Delete selected title and registration record?"}));
    EXPECT_EQ(list.Model()->rowCount(), 1);
}

// Nothing the list may delete: the clerk is told so and not asked.
TEST_F(RegListTest, DeleteOfOnlyProcessedRowsTellsWithoutAsking) {
    Deal("P0000001", {{"TransactionStatus", "P"}});
    Deal("T0000001", {{"TransactionStatus", "T"}});
    TfrmRegList& list = Open();
    list.SelectControls({"P0000001", "T0000001"});
    list.actDeleteExecute();
    // Exactly one text for two refused deals, and no question after it, since the plan has nothing
    // left to delete.
    EXPECT_EQ(Messages.Texts(), (QStringList{"Selected record(s) must be individually deleted through the "
                                             "registration entry screen."}));
    EXPECT_EQ(Count("QzRegt", "P0000001") + Count("QzRegt", "T0000001"), 2);
    EXPECT_EQ(list.Model()->rowCount(), 2);
}

// In the main window's MDI area the selection lives as long as the list is the active child
// window: a message box coming and going (the main window losing and regaining activation)
// keeps the selected rows highlighted; switching to another child window hands them over.
TEST_F(RegListTest, SelectionSurvivesTheMainWindowsActivationInTheMdiArea) {
    Deal("I0000001", {{"TransactionStatus", "I"}});
    Deal("I0000002", {{"TransactionStatus", "J"}});
    TInMdiArea mdi(*this);
    List->SelectControls({"I0000002"});
    ASSERT_EQ(List->SelectedRows().size(), 1);

    QWidget box;  // a message box takes the activation and gives it back
    box.show();
    // Moves the activation between two top-level windows. The list stays the active child window
    // of the MDI area throughout, so this must not count as leaving it.
    QApplication::setActiveWindow(&box);
    QApplication::setActiveWindow(&mdi.Main);
    EXPECT_EQ(List->SelectedRows().size(), 1) << "the selected row stays highlighted";
    // Empty because the helper cleared it and no handover has happened since.
    EXPECT_TRUE(Module().RegSelList.isEmpty());

    mdi.Area->setActiveSubWindow(mdi.Other);
    // Leaving for another child window does both at once: the control numbers go to the data
    // module and the rows lose their highlight.
    EXPECT_EQ(Module().RegSelList, QStringList{"I0000002"}) << "leaving the list hands the selection over";
    EXPECT_TRUE(List->SelectedRows().isEmpty());
    mdi.Area->setActiveSubWindow(mdi.Frame);
    // The flag is down again once the list is active, so the earlier handover no longer counts as
    // a selection waiting to be opened.
    EXPECT_FALSE(Module().RegSelListWritten) << "activating the list again";
}

// Leaving the list for another window and coming back: the rows selected before are no longer
// shown selected, and they do not ride along with the next Open; while the entry form is open
// the deals it holds stay handed over.
TEST_F(RegListTest, ASelectionLeftBehindDoesNotRideAlongWithTheNextOpen) {
    Deal("I0000001", {{"TransactionStatus", "I"}});
    Deal("I0000002", {{"TransactionStatus", "J"}});
    bool entryOpen = false;
    // Captures the local flag by reference, so the test can later switch the entry form from
    // closed to open without installing the callbacks again.
    Services.RegEntryOpen = [&entryOpen] { return entryOpen; };
    TRegListServices::Set(Services);
    TInMdiArea mdi(*this);
    Module().RegSelStatus.clear();

    List->SelectControls({"I0000001"});
    // Leaves and returns with I0000001 selected. That hands the deal over and then has to drop it,
    // or the Open below would deliver two deals instead of one.
    mdi.Area->setActiveSubWindow(mdi.Other);
    mdi.Area->setActiveSubWindow(mdi.Frame);
    List->SelectControls({"I0000002"});
    EXPECT_TRUE(List->OpenSelectedDeals());
    EXPECT_EQ(Module().RegSelList, QStringList{"I0000002"});
    // The status letters are kept as character codes, in the same order as RegSelList.
    EXPECT_EQ(Module().RegSelStatus, QList<int>{'J'});

    entryOpen = true;  // the entry form holds I0000002 and writes it back when it is left
    mdi.Area->setActiveSubWindow(mdi.Other);
    mdi.Area->setActiveSubWindow(mdi.Frame);
    EXPECT_EQ(Module().RegSelList, QStringList{"I0000002"}) << "the deals of the open entry form stay";
}

// Open while the entry form is shown (Get Deals left it open over its deals): the form is
// handed a fresh list with the chosen deal first, so it opens that deal and keeps its own.
TEST_F(RegListTest, OpenWhileTheEntryFormIsShownHandsItTheChosenDealFirst) {
    // Different letters make a mix-up between the list of control numbers and the parallel list of
    // letters visible.
    Deal("I0000001", {{"TransactionStatus", "I"}});
    Deal("I0000002", {{"TransactionStatus", "J"}});
    Deal("I0000003", {{"TransactionStatus", "I"}});
    bool entryOpen = true;
    Services.RegEntryOpen = [&entryOpen] { return entryOpen; };
    TRegListServices::Set(Services);
    TfrmRegList& list = Open();
    // What the shown form wrote back when it was left.
    Module().RegSelList = {"I0000001", "I0000002"};
    Module().RegSelStatus = {int('I'), int('J')};
    // Lowered by hand so that the check after Open proves that opening raised it.
    Module().RegSelListFresh = false;

    list.SelectControls({"I0000002", "I0000003"});
    EXPECT_TRUE(list.OpenSelectedDeals());
    // The chosen deals come first in selection order, then those of the form that were not chosen.
    // I0000002 was in both lists and appears once. The letters move along with the numbers: J, I,
    // I.
    EXPECT_EQ(Module().RegSelList, (QStringList{"I0000002", "I0000003", "I0000001"}));
    EXPECT_EQ(Module().RegSelStatus, (QList<int>{'J', 'I', 'I'}));
    EXPECT_TRUE(Module().RegSelListFresh) << "the shown form takes the list over";

    // Without a chosen row (Transmit) the form's list goes as it stands.
    Module().RegSelListFresh = false;
    // Transmit works on the form's list and does not add the list's selection to it. The flag
    // stays down because the form already knows these deals and has nothing new to take over.
    list.actTransmitExecute();
    EXPECT_EQ(Module().RegSelList, (QStringList{"I0000002", "I0000003", "I0000001"}));
    EXPECT_FALSE(Module().RegSelListFresh);
}

TEST_F(RegListTest, DeleteAndOpenWithNothingSelectedWarn) {
    Deal("I0000001", {{"TransactionStatus", "I"}});
    TfrmRegList& list = Open();
    // Nothing has been selected yet, so this gives the first of the two warnings.
    list.actDeleteExecute();
    list.SelectControls({"I0000001"});
    // Selecting the row alone is not enough for Transmit: it goes by the handed-over list, which
    // is empty here, and so the second warning follows.
    Module().RegSelList.clear();
    list.actTransmitExecute();  // clears the grid selection first
    EXPECT_EQ(Messages.Texts(), (QStringList{TfrmRegList::NoneSelected, TfrmRegList::NoneSelected}));
    EXPECT_TRUE(Calls.isEmpty());
}

TEST_F(RegListTest, OpenHandsTheSelectionOver) {
    Deal("I0000001", {{"TransactionStatus", "I"}});
    Deal("I0000002", {{"TransactionStatus", "J"}});
    TfrmRegList& list = Open();
    Module().RegSelList.clear();
    // Both lists must come out in selection order with one letter for each control number. The
    // written flag tells the rest of the program that they hold a selection.
    list.SelectControls({"I0000001", "I0000002"});
    EXPECT_TRUE(list.OpenSelectedDeals());
    EXPECT_EQ(Module().RegSelList, (QStringList{"I0000001", "I0000002"}));
    EXPECT_EQ(Module().RegSelStatus, (QList<int>{'I', 'J'}));
    EXPECT_TRUE(Module().RegSelListWritten);
    EXPECT_EQ(Calls, QStringList{"ShowRegEntryForm(1)"});
    // Needs no new selection, as the list that Open handed over a moment ago is what gets
    // transmitted.
    list.actTransmitExecute();  // the entry form's list goes
    EXPECT_EQ(Calls.last(), "Transmit");
}

// A message box that takes the activation while it is up and gives it back, as a real one does.
class TActivatingMessages : public TScriptedMessages {
public:
    // The window that gets the activation back after the answer. It is null by default, in which
    // case nothing is activated; the test keeps ownership.
    QWidget* Back = nullptr;

protected:
    int Show(const QString& text, TMsgKind kind, TMsgButtons buttons, int defaultResult,
             const QString& caption) override {
        QWidget box;
        box.show();
        QApplication::setActiveWindow(&box);
        // The scripted answer is fetched while the box is the active window, so the list has
        // already lost the activation when the message is recorded.
        const int result = TScriptedMessages::Show(text, kind, buttons, defaultResult, caption);
        if (Back)
            QApplication::setActiveWindow(Back);
        return result;
    }
};

TEST_F(RegListTest, OnlyOpeningHandsTheSelectionToTheEntryForm) {
    Deal("I0000001", {{"TransactionStatus", "I"}});
    Deal("P0000001", {{"TransactionStatus", "P"}});
    Deal("I0000002", {{"TransactionStatus", "I"}});
    TfrmRegList& list = Open();
    list.show();
    // The list must be active at the start; otherwise the boxes would have no activation to take
    // and the test would prove nothing.
    QApplication::setActiveWindow(&list);
    Module().RegSelList.clear();
    Module().RegSelStatus.clear();
    TActivatingMessages boxes;
    boxes.Back = &list;
    // Puts the former message object back when the test ends, also when an assertion returns
    // early. It is declared after boxes and is therefore destroyed first, so the installed pointer
    // never refers to a destroyed object.
    struct TRestore {
        TMessages* Old;
        ~TRestore() { TMessages::Install(Old); }
    } restore{TMessages::Install(&boxes)};
    list.SelectControls({"I0000001", "P0000001"});
    boxes.QueueAnswer(mrOk);
    list.actDeleteExecute();  // the pending deal is refused and stays
    EXPECT_EQ(Count("QzRegt", "I0000001"), 0);
    EXPECT_EQ(Count("QzRegt", "P0000001"), 1);
    // Deleting brought up a message box, and the list lost and regained the activation. This must
    // not be taken for leaving the list, or the refused P0000001 would be handed over and ride
    // along with the next Open.
    EXPECT_TRUE(Module().RegSelList.isEmpty()) << Module().RegSelList.join(",").toStdString();
    list.SelectControls({"I0000002"});
    EXPECT_TRUE(list.OpenSelectedDeals());
    EXPECT_EQ(Module().RegSelList, QStringList{"I0000002"});
    EXPECT_EQ(Module().RegSelStatus, QList<int>{'I'});
}

TEST_F(RegListTest, RenamingADealWithoutALetterMovesItsItemsToo) {
    Deal("E0000001", {{"Plate", "PL9"}, {"PlateType", "PC"}});
    TfrmRegList& list = Open();
    // Takes the place of the input dialog: the new number goes back through the reference, and
    // true means that the user confirmed it.
    list.AskControlNumber = [](const QString&, QString& value) {
        value = "E0000002";
        return true;
    };
    list.SelectControls({"E0000001"});
    list.ChangeControlNumber();
    EXPECT_EQ(Count("QzRegt", "E0000002"), 1);
    // The plate is marked under the new number, with its serial and type taken from the deal. The
    // deal has no sticker, so there is just one entry.
    EXPECT_EQ(Reserved, QStringList{"PL9/PC/E0000002"});
}

TEST_F(RegListTest, EnterInTheFilterBarFiltersAndOpensNothing) {
    Deal("I0000001", {{"TransactionStatus", "I"}, {"Plate", "ABC"}});
    Deal("I0000002", {{"TransactionStatus", "I"}, {"Plate", "XYZ"}});
    TfrmRegList& list = Open();
    list.show();
    QApplication::setActiveWindow(&list);
    list.SelectControls({"I0000001"});
    auto* box = list.findChild<QComboBox*>("FilterBox");
    ASSERT_TRUE(box && box->lineEdit());
    // The key press has to start in the edit line of the box, where Return could also reach the
    // list's own handling of Enter.
    box->lineEdit()->setFocus();
    box->lineEdit()->setText("abc");
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(list.Proxy()->rowCount(), 1) << "the filter is set";
    EXPECT_TRUE(Calls.isEmpty()) << "no deal was opened";
    EXPECT_TRUE(Messages.Texts().isEmpty());
    list.Grid()->setFocus();
    // Selects the deal again, since the filter has changed the rows since the first selection.
    // This is the counterpart to the check above: the same key, pressed on the grid, does open the
    // deal.
    list.SelectControls({"I0000001"});
    QTest::keyClick(list.Grid(), Qt::Key_Return);
    EXPECT_EQ(Calls, QStringList{"ShowRegEntryForm(1)"}) << "Enter on the list opens the selection";
}

TEST_F(RegListTest, ChangeControlNumberRenamesBothRowsAndRemarksItems) {
    // The sticker's type comes from TradeAmount, while the plate's comes from PlateType, as the
    // reserved texts at the end show.
    Deal("I0000001", {{"TransactionStatus", "I"}, {"Plate", "PL1"}, {"PlateType", "PC"}, {"Sticker", "S1"},
                      {"TradeAmount", "Y226"}});
    Deal("USED0001", {{"TransactionStatus", "I"}});
    Deal("B0000001", {{"TransactionStatus", "I"}, {"MarlowL2", "BUNDLE42"}});
    Deal("P0000001", {{"TransactionStatus", "P"}});
    TfrmRegList& list = Open();
    QString answer;
    list.AskControlNumber = [&answer](const QString&, QString& value) {
        value = answer;
        return true;
    };
    // Selects one deal, sets what the dialog will answer and runs the command. The answer is
    // shared by reference, so the callback installed once serves every call.
    auto change = [&](const QString& control, const QString& to) {
        list.SelectControls({control});
        answer = to;
        list.ChangeControlNumber();
    };
    // The typed number is trimmed and put in upper case before it is compared: usED0001 with a
    // trailing blank becomes USED0001, which another deal already has. This attempt and the two
    // after it are refused with a message of their own, one for each reason.
    change("I0000001", "usED0001 ");
    change("B0000001", "B0000002");
    change("P0000001", "P0000002");
    EXPECT_EQ(Messages.Texts(),
              (QStringList{"Control number USED0001 is already in use.",
                           "The control number of deal B0000001 cannot be changed: its documents are filed under it.",
                           "You cannot change the control for a transaction that has already been processed"}));
    // I0000001 still exists under its old number, as the first attempt changed nothing. The quote
    // checks that the new number goes through the statements for both tables unharmed.
    change("I0000001", "new'0001");
    EXPECT_EQ(Count("QzRegt", "NEW'0001"), 1);
    EXPECT_EQ(Count("QzRegt2", "NEW'0001"), 1);
    EXPECT_EQ(Count("QzRegt2", "I0000001"), 0);
    // Plate and sticker each get one entry, and the three refused attempts left none behind.
    EXPECT_EQ(Reserved, (QStringList{"PL1/PC/NEW'0001", "S1/Y226/NEW'0001"}));
}

TEST_F(RegListTest, ReportsBindTheSelectionAndTellWhenNothingPrints) {
    Deal("AB'C0001", {{"TransactionStatus", "P"}});
    Deal("T0000001", {{"TransactionStatus", "T"}});
    TfrmRegList& list = Open();
    list.SetUseAsReport(true);
    list.DisplayPrint(false);
    // Without a selection the list must say so and not call the dispatcher; the size of 1 checked
    // further down confirms that no report was started here.
    EXPECT_EQ(Messages.Texts(), QStringList{"No registration records selected."});
    Messages.Clear();
    list.SelectControls({"AB'C0001"});
    list.DisplayPrint(false);  // pull ticket of the deal whose number holds a quote
    ASSERT_EQ(Reports.size(), 1);
    EXPECT_EQ(Reports[0].Kind, ptPullTicket);
    EXPECT_EQ(Reports[0].Dest, toWindow);
    // One row shows that the number with the quote was bound as a value and found its deal.
    EXPECT_EQ(ReportRows[0], 1);
    // The selected deal is only pending, so the cover sheet's query finds no row. The dispatcher
    // then answers that there is nothing to print, which leads to the message.
    list.Action("btnCoverSheet")->setChecked(true);
    list.DisplayPrint(true);
    EXPECT_EQ(Reports[1].Kind, ptCoverSheet);
    EXPECT_EQ(ReportRows[1], 0);
    EXPECT_EQ(Messages.Texts(), QStringList{"No complete records were selected to print."});
    list.Action("btnList")->setChecked(true);
    // The list report covers the whole table and not the selection. It takes its order from the
    // header's sort indicator, through the caption map of the rules.
    list.Grid()->horizontalHeader()->setSortIndicator(TRegListModel::colSticker, Qt::DescendingOrder);
    list.DisplayPrint(true);
    EXPECT_EQ(Reports[2].Kind, ptRegListPrt);
    EXPECT_EQ(Reports[2].Sql, "SELECT * FROM QzRegt ORDER BY Sticker DESC");
}

TEST_F(RegListTest, APrintThatDidNotComeOutIsToldWithItsReasonOnEveryButton) {
    Deal("P0000001", {{"TransactionStatus", "P"}});
    const QString failure = "Printing failed: The printer PDF is stopped (Paused): nothing was printed.";
    // The dispatcher raises a print that did not come out to the caller.
    Services.ProcessReports = [failure](int, int, const QString&, const QVariantMap&) -> int {
        // Stands for a printer failure. The list must catch it, since an exception that left the
        // handler would reach the Qt event loop, which does not support that.
        throw std::runtime_error(failure.toStdString());
    };
    TRegListServices::Set(Services);
    TfrmRegList& list = Open();
    list.SetUseAsReport(true);
    list.SelectControls({"P0000001"});
    for (const char* button : {"btnPullTicket", "btnFull", "btnRegCard", "btnCoverSheet", "btnList"}) {
        Messages.Clear();
        if (QAction* action = list.Action(button))
            action->setChecked(true);
        list.DisplayPrint(true);
        // One box with the exception's text unchanged. Messages are cleared for each button, so a
        // button that stayed silent cannot hide behind the one before it.
        EXPECT_EQ(Messages.Texts(), QStringList{failure}) << button;
    }
}

// Both deals have the letter T and differ only in the PlateTagCode, so it is the temporary tag in
// the selection that disables the two buttons. Once it is out of the selection, Reg Card must come
// on again.
TEST_F(RegListTest, RegCardDisabledForSelectedTemporaryTag) {
    Deal("X0000001", {{"TransactionStatus", "T"}, {"PlateTagCode", "X"}});
    Deal("T0000001", {{"TransactionStatus", "T"}});
    TfrmRegList& list = Open();
    list.SelectControls({"T0000001", "X0000001"});
    EXPECT_FALSE(list.Action("btnRegCard")->isEnabled());
    EXPECT_FALSE(list.Action("btnCoverSheet")->isEnabled());
    list.SelectControls({"T0000001"});
    EXPECT_TRUE(list.Action("btnRegCard")->isEnabled());
}

// --- Get Deals ---------------------------------------------------------------------------------

TEST_F(RegListTest, ToolButtonsShowHoverHelpUntilTheListCloses) {
    TfrmRegList& list = Open();
    list.show();
    EXPECT_GE(HoverEveryToolButton({list.RegToolBar(), list.findChild<QToolBar*>("tbRptToolBar")}), 5);
    // Closing switches a running popup off.
    QToolButton* exit = qobject_cast<QToolButton*>(list.RegToolBar()->widgetForAction(list.Action("actExit")));
    // Leaves the hover help running on purpose. THoverHelp is shared by the whole program and
    // outlives the list, so a timer not stopped on closing could fire for a button that no longer
    // exists.
    ASSERT_TRUE(StartHover(exit));
    list.close();
    EXPECT_FALSE(THoverHelp::Instance().TimersActive());
}

// Adds the Get Deals callbacks to the list fixture. The import runs for real against a folder of
// its own, and the tests read what it left there (args.txt, released.txt, the log) as well as the
// tables.
class GetDealsTest : public RegListTest {
protected:
    // The first four lambdas but for the stylesheet read members of the fixture each time they are
    // called, so a test can change Ext or Orvin and simply run the next import. Replacing a lambda
    // itself needs another call of Set.
    void SetUp() override {
        RegListTest::SetUp();
        ImportDir = TempPath("import");
        QDir().mkpath(ImportDir);
        Import.ImportExt = [this] { return Ext; };
        Import.ImportOrvinType = [this] { return Orvin; };
        Import.ImportXSLTFile = [] { return QString(); };
        Import.ImportDir = [this] { return ImportDir; };
        Import.ImportPath = [] { return QStringLiteral(PLATEWELL_TEST_IMPORT_DIR); };
        Import.VersionText = [] { return QStringLiteral("5.0.1.23-RELEASE-LONGER-THAN-15"); };
        Import.RegProcType = [] { return 1; };
        Import.TablesPath = [] { return QStringLiteral("/tbls"); };
        // Answers only for the extension TST. This is the 7 that the tests find later in MsgInd or
        // among the plug-in's arguments.
        Import.RoyaltyCalcFlag = [](const QString& ext) { return ext == "TST" ? QStringLiteral("7") : QString(); };
        // Called for a new pair of finishing steps. The first is the VIN decoding and the second
        // the transaction type; here both only record the control number, so a test sees which
        // deals each step reached.
        Import.NewDealFinisher = [this] {
            return TRegImportServices::TDealFinisher{
                [this](TDataSet& reg) { Decoded << reg.FieldByName("Control").AsString(); },
                [this](TDataSet& reg) { TransTyped << reg.FieldByName("Control").AsString(); }};
        };
        TRegImportServices::Set(Import);
    }
    // The driver's services are taken down first; the base class then frees the list and resets
    // the import services.
    void TearDown() override {
        TDealImportServices::Set(TDealImportServices());
        RegListTest::TearDown();
    }
    // The finishing of the imported deals as the program fills it.
    static TRegImportServices::TDealFinisher ProgramFinisher() {
        // Both lambdas hold the same driver, so the two finishing steps work on one object, and it
        // lives as long as either lambda does.
        auto driver = std::make_shared<TfGetDeals>();
        return {[driver](TDataSet& reg) { driver->SetVINExplosion(reg); },
                [driver](TDataSet& reg) { driver->ImportTransType(reg); }};
    }
    // The XML route as the program sets it up: the translator shipped beside the program (copied
    // into a program folder of the test) with its sample definition and stylesheet, and the
    // driver and the finishing as the program fills them.
    TDealImportConfig UseSampleExportRoute() {
        const QString program = TempPath("program");
        QDir().mkpath(program);
        // The translator is looked for in the configured program folder, so a copy there makes the
        // test independent of where the test program itself runs.
        EXPECT_TRUE(QFile::copy(BinFolder() + "/libTessel.so", program + "/libTessel.so"));
        TDealImportConfig config;
        config.ImportDir = ImportDir + "/";
        config.ImportExt = "GEN";
        config.ImportOrvinType = "F";
        config.ImportXMLFile = BinFolder() + "/Tessel/SampleExport.tdf";
        config.ImportXSLTFile = BinFolder() + "/Tessel/SampleExport.xslt";
        config.ProgramFolder = program;
        config.ImportOrigin = "GENX";
        // The list and the driver are configured separately, so these two must agree with the
        // extension and type written into config above.
        Ext = "GEN";
        Orvin = "F";
        Import.ImportXSLTFile = [config] { return config.ImportXSLTFile; };
        // One driver for each run. It gets the stamp before Execute, so the deals are stored with
        // it already, and the control numbers go back through the reference. False tells the
        // caller that nothing was imported.
        Import.RunGetDeals = [](bool, const TImportStamp& stamp, QStringList& controls) {
            TfGetDeals driver;
            driver.Stamp = stamp;
            driver.Execute();
            controls = driver.ControlList;
            return !controls.isEmpty();
        };
        Import.NewDealFinisher = ProgramFinisher;
        TRegImportServices::Set(Import);
        // Returned instead of installed, so a test can combine it either with UseDealer's decoder
        // or with one of its own.
        return config;
    }
    // The driver's services with this configuration and a decoder that knows every VIN (a 2024 FORD).
    static void UseDealer(const TDealImportConfig& config) {
        TDealImportServices dealer;
        dealer.Config = [config] { return config; };
        dealer.DecodeVin = [](const QString&, TVinAnswer& answer) {
            answer.CompletelyValid = true;
            answer.Make = "FORD";
            answer.Year = "2024";
            return true;
        };
        TDealImportServices::Set(dealer);
    }
    // Writes the file from which the test plug-in takes the control numbers, one to a line. What
    // follows a semicolon is not part of the number: G0000001;x stands for G0000001.
    void Deals(const QString& text) {
        QFile f(ImportDir + "/deals.txt");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }
    // A plug-in folder in which the test plug-in stands for each extension given.
    std::function<QString()> PluginFolder(const QStringList& extensions) {
        const QString folder = TempPath("plugins");
        QDir().mkpath(folder);
        for (const QString& ext : extensions)
            EXPECT_TRUE(QFile::copy(QStringLiteral(PLATEWELL_TEST_IMPORT_DIR) + "/libQZ_TST.so",
                                    folder + "/libQZ_" + ext + ".so"));
        return [folder] { return folder; };
    }
    // A file that does not exist gives an empty list, the same as an empty file. Blank lines are
    // dropped, so positions in the result count only the lines that have text.
    QStringList FileLines(const QString& name) {
        QFile f(ImportDir + "/" + name);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    TRegImportServices Import;
    QString ImportDir, Ext = "TST", Orvin;
    // Control numbers in the order in which the recording finisher saw them: the transaction type
    // step and the VIN step.
    QStringList TransTyped, Decoded;
};

TEST_F(GetDealsTest, PluginImportStampsDecodesAndOpens) {
    Deal("G0000001", {{"VehVIN", "1FTEW1E55JFA00001"}, {"TransactionStatus", "I"}});
    Deal("G0000002", {{"VehVIN", "SHORT"}, {"TransactionStatus", "I"}});
    Deal("G0000003", {{"VehVIN", "1FTEW1E55JFA00002"}, {"TransactionStatus", "I"}});
    // Four kinds of deal: two with a full VIN, one with a VIN too short to decode, and a number
    // that has no row in the table.
    Deals("G0000001;x\nG0000002\nG0000003\nNOTHERE1\n");
    TfrmRegList& list = Open();
    list.actGetDealsExecute();
    EXPECT_EQ(FileLines("args.txt"),
              (QStringList{"/tbls", CompanyPath, "MC000001", ImportDir, "5.0.1.23-RELEAS", "1"}));
    EXPECT_EQ(FileLines("released.txt").size(), 1);
    // The list takes over whatever the plug-in names, even NOTHERE1. The finishing only reaches
    // deals that exist, so that number is absent from TransTyped, and the short VIN keeps G0000002
    // out of Decoded.
    EXPECT_EQ(Module().RegSelList, (QStringList{"G0000001", "G0000002", "G0000003", "NOTHERE1"}));
    EXPECT_EQ(TransTyped, (QStringList{"G0000001", "G0000002", "G0000003"}));
    EXPECT_EQ(Decoded, (QStringList{"G0000001", "G0000003"}));
    EXPECT_EQ(Calls, QStringList{"ShowRegEntryForm(1)"});
    TQuery q;
    q.SetDatabase(&CompanyDb());
    // Read from the deal that was not decoded, which shows that stamping does not depend on the
    // VIN.
    q.SetSQL("SELECT MsgInd, RequestCode FROM QzRegt WHERE Control = 'G0000002'");
    q.Open();
    EXPECT_EQ(q.FieldByName("MsgInd").AsString(), "7");
    EXPECT_EQ(q.FieldByName("RequestCode").AsString(), "D12345");
    EXPECT_TRUE(list.ImportLibrary().IsLoaded());
    // A second import frees the first library before loading again.
    list.actGetDealsExecute();
    // Loads counts the loadings by this list. The second line in released.txt shows that the
    // control list of each run was given back to the plug-in that made it.
    EXPECT_EQ(list.ImportLibrary().Loads(), 2);
    EXPECT_EQ(FileLines("released.txt").size(), 2);
}

// A plug-in that takes the stamp is handed it before its import and stores its deals with it
// itself: they are not stamped a second time after the call, when its files are already gone.
TEST_F(GetDealsTest, APluginThatTakesTheStampIsHandedItAndItsDealsAreNotStampedAgain) {
    // MsgInd starts with a value of its own. A second stamping by the list would replace OWN with
    // the 7 from the fixture and so give itself away.
    Deal("G0000001", {{"VehVIN", "SHORT"}, {"TransactionStatus", "I"}, {"MsgInd", "OWN"}});
    Deals("G0000001\n");
    const QString folder = TempPath("stamping");
    QDir().mkpath(folder);
    // The other test library is stored under the name for TST, the extension the fixture uses, so
    // it is loaded without any change to Ext.
    ASSERT_TRUE(QFile::copy(QStringLiteral(PLATEWELL_TEST_IMPORT_DIR) + "/libQZ_STM.so", folder + "/libQZ_TST.so"));
    Import.ImportPath = [folder] { return folder; };
    TRegImportServices::Set(Import);
    Open().actGetDealsExecute();
    // The first six lines are the ordinary arguments, so the part from the seventh on is the stamp
    // as the plug-in received it.
    EXPECT_EQ(FileLines("args.txt").mid(6), (QStringList{"7", "D12345", "1"}));
    EXPECT_EQ(Module().RegSelList, QStringList{"G0000001"});
    TQuery q;
    q.SetDatabase(&CompanyDb());
    q.SetSQL("SELECT MsgInd, RequestCode FROM QzRegt WHERE Control = 'G0000001'");
    q.Open();
    EXPECT_EQ(q.FieldByName("MsgInd").AsString(), "OWN");
    EXPECT_EQ(q.FieldByName("RequestCode").AsString(), "");
}

TEST_F(GetDealsTest, ModesAndRefusals) {
    TfrmRegList& list = Open();
    Ext.clear();
    list.actGetDealsExecute();  // neither an extension nor direct import: nothing runs, and the clerk is told
    EXPECT_EQ(Messages.Texts(), QStringList{TDealImport::NoImportSetUp});
    Messages.Clear();
    // The lower-case d counts as direct import. No driver is installed in this fixture, so the
    // route is chosen and then refused with a message.
    Orvin = "d";
    list.actGetDealsExecute();
    EXPECT_EQ(Messages.Texts(), QStringList{"The direct deal import is not available on this station."});
    Messages.Clear();
    Orvin.clear();
    // Two messages in this order: the absent plug-in does not end the run, and the spreadsheet
    // step reports for itself that nobody has installed it.
    Ext = "XLS";  // the plug-in is tried first, then the spreadsheet import
    list.actGetDealsExecute();
    EXPECT_EQ(Messages.Texts(), (QStringList{QStringLiteral(PLATEWELL_TEST_IMPORT_DIR) + "/libQZ_XLS.so not found.",
                                             "The spreadsheet import is not available on this station."}));
    Messages.Clear();
    // This library exists but lacks the needed exports. Both are looked up before either is
    // called, so a plug-in that could import but not release its list is not started.
    Ext = "NOX";
    list.actGetDealsExecute();
    EXPECT_EQ(Messages.Texts(), QStringList{QStringLiteral(PLATEWELL_TEST_IMPORT_DIR) +
                                            "/libQZ_NOX.so has no export ImportFiles (or ReleaseControls) and was "
                                            "not called."});
    Messages.Clear();
    // The extension becomes part of a file name, so it is checked before a path is built. The
    // message names the extension itself and not a file that was not found.
    Ext = "../X";
    list.actGetDealsExecute();
    EXPECT_EQ(Messages.Texts(),
              QStringList{"The deal import extension \"../X\" is not valid: only letters and digits are allowed."});
}

TEST_F(GetDealsTest, ADealWithoutALetterIsListedWithoutOne) {
    Deal("G0000001", {{"TransactionStatus", "J"}});
    Deal("G0000002", {});
    Deals("G0000001\nG0000002\n");
    Open().actGetDealsExecute();
    EXPECT_EQ(Module().RegSelList, (QStringList{"G0000001", "G0000002"}));
    // A deal without a letter is entered as 0 and not skipped. Otherwise the letters would shift
    // against the control numbers of RegSelList.
    EXPECT_EQ(Module().RegSelStatus, (QList<int>{'J', 0}));
}

TEST_F(GetDealsTest, ASpreadsheetImportThatBringsNothingLeavesEarlierDealsAlone) {
    Deal("S0000001", {{"TransactionStatus", "I"}});
    QStringList sheet{"S0000001"};
    // The spreadsheet side replaces the data module's list only when it imported something.
    Import.ImportXls = [this, &sheet](const QString&, const QString&) {
        if (!sheet.isEmpty())
            Module().XLSControlList = sheet;
    };
    TRegImportServices::Set(Import);
    // The test folder has no plug-in for XLS, so that step only reports it and the spreadsheet
    // import still follows.
    Ext = "XLS";
    TfrmRegList& list = Open();
    list.actGetDealsExecute();
    EXPECT_EQ(TransTyped, QStringList{"S0000001"});
    ASSERT_EQ(Calls, QStringList{"ShowRegEntryForm(1)"});
    // The deal is sent meanwhile; the next import finds no new rows.
    TQuery q;
    q.SetDatabase(&CompanyDb());
    q.SetSQL("UPDATE QzRegt SET TransactionStatus = 'T', MsgInd = 'SENT' WHERE Control = 'S0000001'");
    q.ExecSQL();
    // From here on the callback leaves XLSControlList untouched, so the number from the first run
    // could still be found there. The list must not mistake it for a result of the second run.
    sheet.clear();
    Module().RegSelList.clear();
    list.actGetDealsExecute();
    EXPECT_EQ(TransTyped, QStringList{"S0000001"}) << "the sent deal was not typed again";
    EXPECT_EQ(Calls.size(), 1) << "nothing was opened";
    EXPECT_TRUE(Module().RegSelList.isEmpty());
    q.SetSQL("SELECT MsgInd, TransactionStatus FROM QzRegt WHERE Control = 'S0000001'");
    q.Open();
    // Had the old number been processed again, the stamp would have replaced SENT and the type
    // step could have changed the letter of a deal that is already sent.
    EXPECT_EQ(q.FieldByName("MsgInd").AsString(), "SENT");
    EXPECT_EQ(q.FieldByName("TransactionStatus").AsString(), "T");
}

// Which import Get Deals runs: nothing without an extension unless the import is direct; the
// driver for a direct import or an XSLT mapping; else the extension's plug-in, after the
// web-suite recovery for KPX while that is enabled, and before the spreadsheet import for XLS.
TEST_F(GetDealsTest, TheConfiguredRouteRunsItsSteps) {
    struct TCase {
        const char* Name;
        QString Ext, OrvinType, Xslt;
        bool WebSuite;
        QStringList Steps;
    };
    // The table also covers what must be left out: the mapping wins over the web suite and the
    // plug-in for KPX, and the web suite being enabled adds no step for XLS. The lower-case kpx
    // must behave like KPX, down to the name of the plug-in file.
    const QList<TCase> cases = {
        {"nothingConfigured", "", "F", "", false, {}},
        {"directWithoutExtension", "", "d", "", false, {"driver"}},
        {"xsltMapping", "KPX", "F", "map.xslt", true, {"driver"}},
        {"kpxWithWebSuite", "kpx", "F", "", true, {"websuite", "plugin"}},
        {"kpxWithoutWebSuite", "KPX", "F", "", false, {"plugin"}},
        {"spreadsheet", "XLS", "F", "", true, {"plugin", "sheet"}},
        {"otherPlugin", "REY", "F", "", false, {"plugin"}},
    };
    QString xslt;
    bool webSuite = false;
    QStringList steps;
    // The test plug-in's run shows as the arguments file it writes.
    auto step = [this, &steps](const QString& name) {
        if (QFile::exists(ImportDir + "/args.txt") && !steps.contains("plugin"))
            steps << "plugin";
        if (!name.isEmpty())
            steps << name;
    };
    Import.ImportPath = PluginFolder({"KPX", "XLS", "REY"});
    Import.ImportXSLTFile = [&xslt] { return xslt; };
    Import.KpxWebsuite = [&webSuite] { return webSuite; };
    // Returns false, so the run ends without deals and only the choice of route is tested.
    Import.RunGetDeals = [&step](bool, const TImportStamp&, QStringList&) {
        step("driver");
        return false;
    };
    Import.KwsRecover = [&step] { step("websuite"); };
    Import.ImportXls = [&step](const QString&, const QString&) { step("sheet"); };
    TRegImportServices::Set(Import);
    TfrmRegList& list = Open();
    for (const TCase& c : cases) {
        Ext = c.Ext;
        Orvin = c.OrvinType;
        xslt = c.Xslt;
        webSuite = c.WebSuite;
        steps.clear();
        // Without this, the file from the previous case would count as a plug-in run in this one.
        QFile::remove(ImportDir + "/args.txt");
        list.actGetDealsExecute();
        // A last look with no name, for the cases in which the plug-in was the final step and no
        // later one could notice it.
        step(QString());
        EXPECT_EQ(steps, c.Steps) << c.Name;
    }
}

// The spreadsheet import runs after the plug-in with the chosen columns, its deals are the ones
// listed, and the program's finishing (VIN decoding, default transaction type) reaches them.
TEST_F(GetDealsTest, TheSpreadsheetRunsAfterThePluginAndItsDealsAreFinished) {
    TDealImportConfig config;
    config.ImportOrvinType = "F";
    // The default type that the finishing gives to imported deals. It accounts for the changed
    // letter, J instead of I, and the filled Fee4 checked at the end.
    config.FileImpDefaultImportTransType = "X";
    UseDealer(config);
    Deal("S1", {{"VehVIN", "1FTEX1EP5FKD00001"}, {"TransactionStatus", "I"}});
    // The plug-in delivers a deal of its own, P1. It must not show up in the result, because the
    // spreadsheet's list replaces the plug-in's.
    Deals("P1\n");
    Ext = "XLS";
    QStringList steps;
    Import.ImportPath = PluginFolder({"XLS"});
    Import.ImportDialogSelection = [] { return QStringLiteral("Control,Own1Type"); };
    Import.ImportXls = [this, &steps](const QString&, const QString& columns) {
        if (QFile::exists(ImportDir + "/args.txt"))
            steps << "plugin";
        steps << "sheet " + columns;
        // The spreadsheet side returns its deals through the data module and not through a return
        // value, so the list has to pick them up there after the call.
        Module().XLSControlList = QStringList{"S1"};
    };
    // The finishing as the program fills it.
    Import.NewDealFinisher = ProgramFinisher;
    TRegImportServices::Set(Import);
    Open().actGetDealsExecute();
    EXPECT_EQ(Module().RegSelList, QStringList{"S1"});
    EXPECT_EQ(steps, (QStringList{"plugin", "sheet Control,Own1Type"}));
    TQuery q;
    q.SetDatabase(&CompanyDb());
    q.SetSQL("SELECT VehMake, TransactionStatus, Fee4 FROM QzRegt WHERE Control = 'S1'");
    q.Open();
    EXPECT_EQ(q.FieldByName("VehMake").AsString(), "FORD");
    EXPECT_EQ(q.FieldByName("TransactionStatus").AsString(), "J");
    EXPECT_EQ(q.FieldByName("Fee4").AsString(), "00000000");
}

// Get Deals takes the XML route through the translator shipped beside the program, with its
// sample definition, stylesheet and deal export, as the program wires the driver.
TEST_F(GetDealsTest, TheXmlRouteImportsTheSampleExportThroughTheShippedTranslator) {
    ASSERT_TRUE(QFile::copy(BinFolder() + "/Tessel/sample-deals.gen", ImportDir + "/sample-deals.gen"));
    // UseSampleExportRoute runs first, as the argument, and installs the import side; UseDealer
    // then gives the driver the same configuration.
    UseDealer(UseSampleExportRoute());
    Open().actGetDealsExecute();
    // Printing the boxes in the failure text shows at once which step of the route complained.
    EXPECT_TRUE(Messages.Texts().isEmpty()) << Messages.Texts().join("|").toStdString();
    EXPECT_EQ(Module().RegSelList, (QStringList{"TS20031", "TS20032", "TS20033"}));
    EXPECT_EQ(Calls, QStringList{"ShowRegEntryForm(1)"});
    TQuery q;
    q.SetDatabase(&CompanyDb());
    q.SetSQL("SELECT Own1LastName, VehVIN, VehYear, MsgInd, RequestCode, TransactionStatus FROM QzRegt "
             "WHERE Control = 'TS20031'");
    q.Open();
    EXPECT_EQ(q.FieldByName("Own1LastName").AsString(), "MARLOWE");
    EXPECT_EQ(q.FieldByName("RequestCode").AsString(), "D12345") << "stamped with the deal in the driver's copy";
    EXPECT_EQ(q.FieldByName("VehVIN").AsString(), "1FTFW1ET5RKD20031");
    EXPECT_EQ(q.FieldByName("VehYear").AsString(), "2024");
    EXPECT_EQ(q.FieldByName("TransactionStatus").AsString(), "I");
    EXPECT_FALSE(QFile::exists(ImportDir + "/sample-deals.gen")) << "the imported export is removed";
}

// Every VIN of a Get Deals is asked of the decoder once (each ask of the web decoder is a request
// to the service): not again by the list's pass, nor for another deal of the same vehicle. Every
// deal still takes the decoded values, and each unknown VIN is still told per deal.
TEST_F(GetDealsTest, EachVinIsAskedOfTheDecoderOnceARun) {
    QFile sample(BinFolder() + "/Tessel/sample-deals.gen");
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    QByteArray text = sample.readAll();
    // A fourth deal of the first deal's vehicle, a fifth of a vehicle the decoder does not know.
    const QList<QByteArray> lines = text.split('\n');
    text += "TS20034" + lines[1].mid(7) + "\n";
    text += "TS20035" + QByteArray(lines[1].mid(7)).replace("1FTFW1ET5RKD20031", "1FLYO4CA1PN848898") + "\n";
    QFile export_(ImportDir + "/year.gen");
    ASSERT_TRUE(export_.open(QIODevice::WriteOnly));
    export_.write(text);
    export_.close();
    const TDealImportConfig config = UseSampleExportRoute();
    QStringList asked;
    TDealImportServices dealer;
    dealer.Config = [config] { return config; };
    // True means that the decoder answered at all; CompletelyValid says whether it knows the VIN.
    // The make is filled even for the unknown one, so the test can tell whether it is wrongly
    // taken over.
    dealer.DecodeVin = [&asked](const QString& vin, TVinAnswer& answer) {
        asked << vin;
        answer = TVinAnswer();
        answer.CompletelyValid = !vin.startsWith("1FTEX");
        answer.Reason = answer.CompletelyValid ? QString() : QStringLiteral("VIN pattern not found");
        answer.Make = "DECODED";
        answer.Year = "2024";
        return true;
    };
    TDealImportServices::Set(dealer);
    Messages.QueueAnswer(mrNo);
    Open().actGetDealsExecute();
    asked.sort();
    // Four different VINs for five deals, each listed once. Sorting makes the check independent of
    // the order in which they were asked.
    EXPECT_EQ(asked.join(' ').toStdString(), "1FLYO4CA1PN848898 1FTFW1ET5RKD20031 1HGCM8269RA020032 2T1BURHEXRC200033");
    EXPECT_EQ(Module().RegSelList, (QStringList{"TS20031", "TS20032", "TS20033", "TS20034", "TS20035"}));
    TQuery q;
    q.SetDatabase(&CompanyDb());
    q.SetSQL("SELECT Control, VehMake FROM QzRegt ORDER BY Control");
    q.Open();
    QStringList makes;
    for (; !q.Eof(); q.Next())
        makes << q.FieldByName("Control").AsString() + "=" + q.FieldByName("VehMake").AsString();
    // TS20034 has the decoded make although its VIN was not asked again, so the answer was kept
    // and reused. TS20035 keeps FORD, which it has from the export, since the answer to its VIN
    // was not valid.
    EXPECT_EQ(makes, (QStringList{"TS20031=DECODED", "TS20032=DECODED", "TS20033=DECODED", "TS20034=DECODED", "TS20035=FORD"}));
    const QStringList summary = Messages.Texts().filter("deals imported");
    ASSERT_EQ(summary.size(), 1) << Messages.Texts().join(" | ").toStdString();
    EXPECT_TRUE(summary[0].startsWith("5 deals imported, 1 with a VIN the decoder does not know")) << summary[0].toStdString();
}

// Get Deals of many deals whose VINs the decoder does not know: no box per deal. The list's
// finishing shows its progress (deal n of all), writes each deal's reason to the import log and
// ends with one summary; the deals are listed all the same.
TEST_F(GetDealsTest, ALongImportShowsProgressLogsEachUnknownVinAndSumsUpOnce) {
    TDealImportServices dealer;
    dealer.Config = [] { return TDealImportConfig(); };
    QStringList progress;
    // The decoder doubles as a probe: while it is being asked, it looks for the progress dialog
    // among the open windows and notes its text. The number of notes therefore also tells how
    // often a VIN was decoded with the dialog up.
    dealer.DecodeVin = [&progress](const QString&, TVinAnswer& answer) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QProgressDialog*>(w); dialog && dialog->objectName() == "ImportProgress")
                progress << dialog->labelText();
        answer.CompletelyValid = false;
        answer.Reason = "VIN pattern not found";
        return true;
    };
    TDealImportServices::Set(dealer);
    QString text;
    QStringList controls;
    // Forty different VINs, because one that repeats would not be asked again and would leave no
    // entry in progress.
    for (int i = 1; i <= 40; ++i) {
        const QString control = QStringLiteral("G%1").arg(i, 7, 10, QChar('0'));
        Deal(control, {{"VehVIN", QStringLiteral("1FTEW1E55JFA%1").arg(i, 5, 10, QChar('0'))}, {"TransactionStatus", "I"}});
        text += control + "\n";
        controls << control;
    }
    Deals(text);
    // The program's VIN decoding; the transaction types still counted by the fixture.
    Import.NewDealFinisher = [this] {
        return TRegImportServices::TDealFinisher{ProgramFinisher().SetVINExplosion,
                                                 [this](TDataSet& reg) { TransTyped << reg.FieldByName("Control").AsString(); }};
    };
    TRegImportServices::Set(Import);
    TfrmRegList& list = Open();
    // The entry form is opened before the summary: nothing appears after the clerk answers it.
    int boxesBeforeTheForm = -1;
    Services.ShowRegEntryForm = [this, &boxesBeforeTheForm](bool) { boxesBeforeTheForm = int(Messages.Texts().size()); };
    TRegListServices::Set(Services);
    Messages.QueueAnswer(mrNo);
    list.actGetDealsExecute();
    // If no box fits, value(0) gives an empty text and the index comes out as -1, so the assertion
    // stops the test with the texts that did appear.
    const qsizetype summary = Messages.Texts().indexOf(Messages.Texts().filter("deals imported").value(0));
    ASSERT_GE(summary, 0) << Messages.Texts().join(" | ").toStdString();
    ASSERT_GE(boxesBeforeTheForm, 0) << "the form was opened";
    // The count taken when the form opened is also the index of the next box. If it does not
    // exceed the summary's index, the summary had not been shown yet.
    EXPECT_LE(boxesBeforeTheForm, summary) << "the summary comes after the form";
    EXPECT_EQ(Module().RegSelList, controls);
    const QStringList texts = Messages.Texts().filter("VIN");
    // One text that mentions a VIN for forty unknown ones: the single reasons are in the log,
    // where the count below finds one line for each deal.
    ASSERT_EQ(texts.size(), 1) << Messages.Texts().join(" | ").toStdString();
    EXPECT_TRUE(texts[0].startsWith("40 deals imported, 40 with a VIN the decoder does not know: see the import log"))
        << texts[0].toStdString();
    EXPECT_EQ(FileLines("ImpError.log").size(), 40);
    ASSERT_EQ(progress.size(), 40);
    EXPECT_EQ(progress.first(), "Decoding the VIN of 1 of 40 Deal(s)");
    EXPECT_EQ(progress.last(), "Decoding the VIN of 40 of 40 Deal(s)");
}

// The arguments are the extension, the import type and the stylesheet. A direct import wins over
// the two others and needs no extension, a stylesheet wins over the plug-in, and the plug-in is
// what remains. The last line shows that the file name uses the extension in upper case.
TEST(DealImportModeTest, FirstMatchWins) {
    EXPECT_EQ(TDealImport::ModeOf("", "", ""), TDealImport::None);
    EXPECT_EQ(TDealImport::ModeOf("", "D", ""), TDealImport::Direct);
    EXPECT_EQ(TDealImport::ModeOf("ARG", "d", "x.xslt"), TDealImport::Direct);
    EXPECT_EQ(TDealImport::ModeOf("ARG", "", "x.xslt"), TDealImport::Xml);
    EXPECT_EQ(TDealImport::ModeOf("ARG", "", ""), TDealImport::Plugin);
    EXPECT_EQ(TImportPlugin::FileName("arg"), "libQZ_ARG.so");
}

namespace {
// "Apply to All the Selected Deals" holds for one press: the state forms of every selected deal
// go to one print run, in selection order, from the table of the pressed button.
TEST_F(RegListTest, DmvFormsHandsTheWholeSelectionToOnePrintRun) {
    QList<std::pair<QString, QStringList>> runs;
    // Each call adds one entry, so the size of runs tells a single run with three deals from three
    // runs with one.
    Services.PrintDmvForms = [&runs](const QString& table, const QStringList& controls) { runs << std::pair{table, controls}; };
    TRegListServices::Set(Services);
    for (const char* control : {"A0000001", "A0000002", "A0000003"})
        Deal(control, {{"TransactionStatus", "I"}});
    TfrmRegList& list = Open();
    list.SelectControls({"A0000001", "A0000002", "A0000003"});
    ASSERT_TRUE(list.Action("actDMVFormsRegPrint")->isEnabled());
    list.Action("actDMVFormsRegPrint")->trigger();
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs[0].first, "QzRegt.db");
    EXPECT_EQ(runs[0].second, (QStringList{"A0000001", "A0000002", "A0000003"}));
    // The second press comes from the other button and must carry only the new selection; the
    // three deals of the first run must not linger.
    list.SelectControls({"A0000002"});
    list.Action("actPrintDMVForms")->trigger();
    ASSERT_EQ(runs.size(), 2) << "a second press is a run of its own";
    EXPECT_EQ(runs[1].second, QStringList{"A0000002"});
}
} // namespace
