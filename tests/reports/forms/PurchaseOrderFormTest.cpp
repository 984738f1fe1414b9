/*
 * Prints purchase orders into recorded print jobs and searches the text of the pages. Rows go into
 * NivaPos, a query for one order number is opened on the shared query, and the report then prints
 * from that query, so it has to be open before the report runs.
 */
#include "dispatch/ReportsFixture.h"

#include "reports/forms/qrPurchaseOrder.h"

namespace {

// The printed purchase order over lines of NivaPos put on the shared query.
class PurchaseOrderFormTest : public TReportsTest {
protected:
    void SetUp() override {
        TReportsTest::SetUp();
        // A fatal failure in the base SetUp just returns from that function, so without this check
        // the tables would be built on a half-made fixture.
        if (HasFatalFailure())
            return;
        Create(CompanyPath, {ttNivaPos});
        for (int group = 1; group <= 4; ++group)
            SetGroup(group, 0, 0);
        Company.MarlowCode = "MC000001";
        Company.Phone = "5551234567";
    }
    // Row i gets its number on two digits and the quantity 10 + i, so the second row carries T01,
    // SERIES 01 and 11. The padding keeps one description from being the start of another, which
    // counting them relies on.
    void AddLines(int po, int count, const QString& date = "20261203") {
        for (int i = 0; i < count; ++i)
            AddRow("NivaPos", {{"IvPoNumber", QString::number(po)},
                               {"IvPoOrderDate", date},
                               {"IvTagCode", QString("T%1").arg(i, 2, 10, QChar('0'))},
                               {"IvDescription", QString("SERIES %1").arg(i, 2, 10, QChar('0'))},
                               {"IvCount", QString::number(10 + i)}});
    }
    QStringList PrintOrder(int po) {
        // Sorting by rowid returns the lines in the order AddLines inserted them.
        OpenQuery("SELECT IvPoNumber, IvPoOrderDate, IvTagCode, IvDescription, IvCount FROM NivaPos WHERE IvPoNumber = :po "
                  "ORDER BY rowid",
                  {{"po", po}});
        // A failed expectation does not stop the helper, so the job list is tested for being empty
        // before its last entry is taken.
        EXPECT_EQ(Rpt->ProcessReports(ptPurchaseOrder, toPrinter), rsSuccess);
        return Jobs().isEmpty() ? QStringList() : Texts(Jobs().last());
    }
};

TEST_F(PurchaseOrderFormTest, HeaderNamesTheOrderTheCompanyAndTheForm) {
    AddLines(4711, 2);
    const QString page = PrintOrder(4711).join("\n");
    // The stored date 20261203 has to come out as 12/03/2026, and 11 is the quantity of the second
    // row.
    for (const char* text : {"Eastmoor Quor", "Marlow Order Form for Controlled Inventory Items",
                             "Allow 15 Business Days for Delivery", "PO Number:", "4711", "Order Date:", "12/03/2026",
                             "Company:", "EASTSIDE MOTORS", "100 MAIN ST", "LAKETON, QZ", "10001", "Dealer ID:", "D12345",
                             "CMF:", "MC000001", "Attention:", "Phone:", "(555) 123-4567", "Inventory Items Ordered",
                             "Quantity", "Ordered", "Type", "Description", "Comment:", "Title:", "Signature:", "Page 1",
                             "NIVA 001-MS.00o", "T00", "SERIES 00", "T01", "SERIES 01", "11"})
        EXPECT_TRUE(page.contains(QLatin1String(text))) << text << "\n" << page.toStdString();
}

// Eight characters already select the area-code form: 55512345 splits into 555, 123 and 45, and
// the last part is filled to four places with blanks on the left. Up to seven, as with 55512, the
// form is three characters and a padded rest.
TEST_F(PurchaseOrderFormTest, PhonesAreCutIntoPartsPaddedOnTheLeft) {
    struct TCase {
        const char* Name;
        const char* Stored;
        const char* Printed;
    } cases[] = {
        {"ten digits with area code", "5551234567", "(555) 123-4567"},
        {"eight characters keep the area-code form", "55512345", "(555) 123-  45"},
        {"seven digits", "5551234", "555-1234"},
        {"five characters pad the last part", "55512", "555-  12"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TqrPurchaseOrder::PhoneText(c.Stored), QLatin1String(c.Printed)) << c.Name;
}

TEST_F(PurchaseOrderFormTest, FortyFiveLinesRunOverPagesWithHeaderAndFooterOnEach) {
    AddLines(77, 45);
    const QStringList pages = PrintOrder(77);
    ASSERT_GE(pages.size(), 2);
    QString all;
    for (int p = 0; p < pages.size(); ++p) {
        EXPECT_TRUE(pages[p].contains("Marlow Order Form for Controlled Inventory Items")) << p;
        EXPECT_TRUE(pages[p].contains("NIVA 001-MS.00o")) << p;
        EXPECT_TRUE(pages[p].contains(QString("Page %1").arg(p + 1))) << p;
        all += pages[p];
    }
    // Counting over the joined pages catches both faults at a page break: a lost line gives 0, a
    // repeated one gives 2.
    for (int i = 0; i < 45; ++i)
        EXPECT_EQ(all.count(QString("SERIES %1").arg(i, 2, 10, QChar('0'))), 1) << i;
}

// The table holds order 5 while the query asks for 6, so it is the empty result that yields
// rsNoneToPrint, not an empty table.
TEST_F(PurchaseOrderFormTest, AnOrderWithoutLinesPrintsNothing) {
    AddLines(5, 1);
    OpenQuery("SELECT IvPoNumber, IvPoOrderDate, IvTagCode, IvDescription, IvCount FROM NivaPos WHERE IvPoNumber = :po",
              {{"po", 6}});
    EXPECT_EQ(Rpt->ProcessReports(ptPurchaseOrder, toPrinter), rsNoneToPrint);
    EXPECT_TRUE(Jobs().isEmpty());
}

} // namespace
