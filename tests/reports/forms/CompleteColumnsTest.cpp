/*
 * Runs report forms over in-memory rows and checks what they ask for and how their texts fit. A
 * context object hands the form its data set. The first test puts a recorder between the two, so
 * Prepare() both builds the pages and fills the set of field names that is then held against the
 * column list. The fit tests call Prepare() on a single row and then measure the labels of the
 * bands, which by then carry that row's values. The last test needs no form and compares the
 * column list with the table layouts.
 */
#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QSet>
#include <memory>
#include <stdexcept>

#include "database/catalogue/MarlowLayouts.h"
#include "database/catalogue/MarlowTableType.h"
#include "database/crypto/EncQuery.h"
#include "database/engine/Query.h"
#include "reports/engine/PreparedReport.h"
#include "reports/engine/ReportBand.h"
#include "reports/engine/ReportLabel.h"
#include "reports/engine/ReportMemoryData.h"
#include "reports/forms/ReportContext.h"
#include "reports/forms/rptComplete.h"
#include "reports/forms/rptSuspense.h"
#include "reports/forms/rptTempComplete.h"

// The completed-transaction report's callers select only TrptComplete::Columns(); a field the
// form reads outside that list would print empty. These tests run the form over rows holding
// every registration column and check what it asked for.
namespace {

// Rows that note every field name asked of them.
class TRecordingRows : public TReportDataSet {
public:
    // Only a reference is kept, so the wrapped rows must outlive the recorder. Moving and
    // end-of-data calls pass straight through, and the form sees the same rows as it would without
    // it.
    explicit TRecordingRows(TReportDataSet& rows) : Rows(rows) {}
    void First() override { Rows.First(); }
    void Next() override { Rows.Next(); }
    bool Eof() const override { return Rows.Eof(); }
    // The name is noted before the call is passed on, so a field the wrapped rows do not hold is
    // recorded as well. Names keep the spelling they were asked with.
    QVariant FieldValue(QAnyStringView name) const override {
        Asked.insert(name.toString());
        return Rows.FieldValue(name);
    }
    // Mutable because FieldValue() is const in the interface and still has to add to the set.
    mutable QSet<QString> Asked;

private:
    TReportDataSet& Rows;
};

// Just what a report form reads of the dispatcher; the databases are never reached.
class TFormContext : public TReportContext {
public:
    // The rows are held by reference and must live as long as the context and the form built on
    // it.
    explicit TFormContext(TReportDataSet& rows) : Rows(rows) {}
    TEncQuery& SharedQuery() override { return Query; }
    TReportDataSet& QueryData() override { return Rows; }
    TQuery& RenErrorQuery() override { return RenErrors; }
    TReportDataSet& RenErrorData() override { return NoRows; }
    const TCompanyRec& Company() const override { return FCompany; }
    const TReportServices& Services() const override { return FServices; }
    // Throwing makes a form that starts to use a database fail its test at once, instead of
    // working on with an empty one.
    TDatabase& CompanyDatabase() override { throw std::logic_error("the form reads no database"); }
    TDatabase& DataDatabase() override { throw std::logic_error("the form reads no database"); }
    bool UseCommRegt() const override { return false; }
    // A fixed date keeps the printed pages independent of the day the test runs.
    QString ProcessingDate() const override { return QStringLiteral("20261216"); }
    QByteArray GetBarCodeText() override { return {}; }

    // Public so that a test can set the company's name and dealer flag before it builds the form.
    TCompanyRec FCompany;

private:
    TReportDataSet& Rows;
    TEncQuery Query;
    TQuery RenErrors;
    TReportMemoryData NoRows;
    TReportServices FServices;
};

// Three deals over two completion dates and two dealers, every registration column filled
// (dates where the form reads dates, an audit number of 0 and one of 5).
TReportMemoryData AllColumnRows() {
    // Taking the columns from the table layout keeps the rows complete when a registration column
    // is added there.
    const TTableDef layout = TMarlowLayouts::Layout(ttReg, QStringLiteral("Ver5000"));
    QStringList columns;
    for (const TFieldDef& field : layout.Fields)
        columns << field.Name;
    TReportMemoryData rows(columns);
    // The dealer changes between the first two rows and the date before the third, so neighbouring
    // rows differ once by dealer alone and once by date too.
    const struct {
        const char *Date, *Dealer, *Sticker;
    } deals[] = {{"20261216", "D1", "0"}, {"20261216", "D2", "5"}, {"20261217", "D1", "7"}};
    int n = 0;
    for (const auto& deal : deals) {
        QVariantList values;
        // Each pass adds exactly one value, in column order, so the row lines up with the columns.
        // A column without its own case gets its first six letters and the row number: VehVIN in
        // the second row holds "VehVIN1", Own1LastName in the first "Own1La0". EFTAmount runs
        // 1000, 2000, 3000.
        for (const QString& column : columns) {
            if (column.compare(QLatin1String("MultiDate"), Qt::CaseInsensitive) == 0 ||
                column.compare(QLatin1String("DMVDate"), Qt::CaseInsensitive) == 0)
                values << QString::fromLatin1(deal.Date);
            else if (column.compare(QLatin1String("Dealer"), Qt::CaseInsensitive) == 0)
                values << QString::fromLatin1(deal.Dealer);
            else if (column.compare(QLatin1String("Sticker"), Qt::CaseInsensitive) == 0)
                values << QString::fromLatin1(deal.Sticker);
            else if (column.compare(QLatin1String("EFTAmount"), Qt::CaseInsensitive) == 0)
                values << QString::number(1000 * (n + 1));
            else
                values << column.left(6) + QString::number(n);
        }
        rows.AppendRow(values);
        ++n;
    }
    return rows;
}

// Case is ignored, so a field asked for in another spelling of the same letters still counts as
// listed.
bool Listed(const QString& name) {
    for (const QString& column : TrptComplete::Columns())
        if (column.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Both forms are held against the one list of TrptComplete, each with the dealer flag on and off.
// Rows, recorder and context are built anew per case, so names asked for in one case cannot show
// up in the next.
TEST(CompleteColumnsTest, EveryFieldTheFormReadsIsInItsColumnList) {
    const struct {
        const char* Name;
        bool TempTags;
        bool Dealer;
    } cases[] = {{"plates and decals, dealer company", false, true},
                 {"plates and decals, other company", false, false},
                 {"temporary tags, dealer company", true, true},
                 {"temporary tags, other company", true, false}};
    for (const auto& c : cases) {
        TReportMemoryData rows = AllColumnRows();
        TRecordingRows recording(rows);
        TFormContext context(recording);
        context.FCompany.Name = QStringLiteral("TEST MOTORS");
        context.FCompany.IsDealer = c.Dealer;
        // Both arms are wrapped as the base pointer because the conditional operator needs a
        // common type, which pointers to two different derived forms do not offer.
        std::unique_ptr<TReportForm> form = c.TempTags ? std::unique_ptr<TReportForm>(new TrptTempComplete(context))
                                                       : std::unique_ptr<TReportForm>(new TrptComplete(context));
        // The names are collected while the form prepares, so this must come before Asked is
        // examined.
        ASSERT_TRUE(form->Report().Prepare()) << c.Name;
        ASSERT_GT(form->Report().PageCount(), 0) << c.Name;
        const QString page = form->Report().Prepared()->PageTexts(0).join(QLatin1Char('\n'));
        // Reading really went through the recorder: the deals' own values are on the page.
        ASSERT_TRUE(page.contains(QLatin1String("VehVIN1"))) << c.Name << "\n" << page.toStdString();
        // An empty set would let the loop below pass without checking a single name.
        ASSERT_TRUE(recording.Asked.contains(QStringLiteral("MultiDate"))) << c.Name;
        for (const QString& name : recording.Asked)
            EXPECT_TRUE(Listed(name)) << c.Name << ": the form reads " << name.toStdString()
                                      << ", which its callers do not select";
    }
}

// A deal's longest values (a whole VIN, a 20-letter owner) print whole in their columns.
TEST(CompleteColumnsTest, ADealsValuesFitTheirColumns) {
    TReportMemoryData rows({"Control", "Own1LastName", "Own1ID", "VehVIN", "VehYear", "VehMake", "Plate",
                            "MultiDate", "DMVDate", "Dealer", "UserId", "EFTAmount"});
    rows.AppendRow({"10000001", "OKAFOR-LYLE MARGARET", "1002003011", "1HGCM82633A004352", "2026", "HOND",
                    "QZA3003", "20261216", "20261216", "D1", "CLERKWWW", "123456"});
    TFormContext context(rows);
    TrptComplete form(context);
    ASSERT_TRUE(form.Report().Prepare());
    const TReportBand* detail = form.Report().Band(TBandKind::Detail);
    ASSERT_NE(detail, nullptr);
    int values = 0;
    // The row is the only one, so after Prepare() the captions are its values. The cast passes
    // over controls that are not labels.
    for (const auto& control : detail->Controls())
        if (auto* label = dynamic_cast<const TReportLabel*>(control.get())) {
            // Empty captions fit any width, so the filled ones are counted and the test cannot
            // pass on a blank band.
            values += !label->Caption.isEmpty();
            EXPECT_LE(QFontMetricsF(label->Font, TReportControl::MeasureDevice()).horizontalAdvance(label->Caption),
                      label->Width)
                << label->Caption.toStdString() << " is cut";
        }
    EXPECT_GE(values, 8) << "the deal's values were printed";
}

// The suspense report prints its headings and a row's longest values whole, each within its
// column and the page, none running into the next.
TEST(CompleteColumnsTest, TheSuspenseReportsHeadingsAndValuesFitTheirColumns) {
    TReportMemoryData rows({"SuspenseCode", "SuspenseDesc", "DealerNo", "DealerName", "EffectiveDate", "VIN",
                            "TitleNumber", "TitleStatus", "ServiceDate", "VehicleNo", "PurchaseDate", "TitleComment"});
    rows.AppendRow({"W12", "MISSING ODOMETER STATEMENT", "000012345", "SMITH, JONES", "20261231", "1HGCM8265RA007000",
                    "QZ88888888", "SUSPEND", "20261231", "8888888888", "20261231", "CALL DEALER"});
    TFormContext context(rows);
    TrptSuspense form(context);
    ASSERT_TRUE(form.Report().Prepare());
    const QString page = form.Report().Prepared()->PageTexts(0).join(QLatin1Char('\n'));
    ASSERT_TRUE(page.contains("1HGCM8265RA007000")) << page.toStdString();
    // The paper width less both margins, in report units, is the furthest right a label may reach.
    const double right = form.Report().PaperSize().width() - form.Report().ToReportUnits(form.Report().LeftMargin) -
                         form.Report().ToReportUnits(form.Report().RightMargin);
    // 8.27 inches less 1 inch of margins, at 96 units an inch, gives 697.92. The smaller of this
    // and the form's own limit applies, so the layout has to fit A4 even if the form uses wider
    // paper.
    const double a4Right = (8.27 - 1.0) * 96;  // an A4 page's printable width
    for (TBandKind kind : {TBandKind::PageHeader, TBandKind::Detail}) {
        const TReportBand* band = form.Report().Band(kind);
        ASSERT_NE(band, nullptr);
        // The labels are gathered first because each one is compared with all the others of its
        // band.
        QList<const TReportLabel*> labels;
        for (const auto& control : band->Controls())
            if (auto* label = dynamic_cast<const TReportLabel*>(control.get()))
                labels << label;
        for (const TReportLabel* label : labels) {
            const std::string text = label->Caption.toStdString();
            EXPECT_LE(QFontMetricsF(label->Font, TReportControl::MeasureDevice()).horizontalAdvance(label->Caption),
                      label->Width)
                << text << " is cut";
            EXPECT_LE(label->Left + label->Width, std::min(right, a4Right)) << text << " runs off the page";
            // Only a label on the same line that starts further right is compared, so a pair is
            // checked once. A label at 100 with width 50 needs its neighbour at 150 or later;
            // touching is allowed.
            for (const TReportLabel* other : labels)
                if (other != label && other->Top == label->Top && other->Left > label->Left)
                    EXPECT_LE(label->Left + label->Width, other->Left)
                        << text << " runs into " << other->Caption.toStdString();
        }
    }
}

// One list serves both tables, so a column missing from either would break a select on that table.
// FieldIndex() below 0 means the layout lacks the column.
TEST(CompleteColumnsTest, ListedColumnsExistInTheCurrentAndThePurgedDealTables) {
    for (int kind : {int(ttReg), int(ttRegPurge)}) {
        const TTableDef layout = TMarlowLayouts::Layout(kind, QStringLiteral("Ver5000"));
        for (const QString& column : TrptComplete::Columns())
            EXPECT_GE(layout.FieldIndex(column), 0) << layout.Name.toStdString() << " has no " << column.toStdString();
    }
}

} // namespace
