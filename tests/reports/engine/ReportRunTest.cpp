// How a report run lays out its bands: order, groups and totals, page breaks, sub-details,
// strings bands, print events and run-time control changes. Checked on the PDF read back.
#include <QPageSize>

#include "PdfText.h"
#include "common/TempRoot.h"
#include "reports/engine/PreparedReport.h"
#include "reports/engine/Report.h"
#include "reports/engine/ReportMemoryData.h"
#include "reports/engine/ReportDBText.h"
#include "reports/engine/ReportImage.h"
#include "reports/engine/ReportLabel.h"
#include "reports/engine/ReportMemo.h"
#include "reports/engine/ReportMemoryData.h"

namespace {

// A listing with every band kind: deals grouped by dealer with dealer and grand totals kept in
// the events, a fee sub-detail driven by an index and a count, notes in a strings band.
class TListing {
public:
    // Declared before Report, which keeps a pointer to it, so the rows are destroyed after the
    // report.
    TReportMemoryData Rows{{"Dealer", "Control", "Amount"}};
    TReport Report;
    TReportGroup* DealerGroup;
    TReportBand* Detail;
    TReportBand* Fees;
    TReportStringsBand* Notes;
    TReportLabel* DetailFlag;
    // Tests that have no use for the fee lines set FeeLines to 0. GrandTotal is not reset between
    // runs, so the totals a test expects hold for one run of a listing.
    int DealerTotal = 0, GrandTotal = 0, FeeLines = 2;
    QStringList FooterKeys;

    // The events set here capture this, so a TListing has to stay where it was built: a copy's
    // events would still work on the original.
    TListing() {
        Report.Title = QStringLiteral("Listing");
        Report.DataSet = &Rows;
        // The text given last goes before the number, so page 1 reads "PAGEHDR 1".
        Report.AddBand(TBandKind::PageHeader, 20)->AddSysData(TSysDataKind::PageNumber, 0, 0, 200, 16, "PAGEHDR ");
        Report.AddBand(TBandKind::Title, 20)->AddLabel(0, 0, 300, 16, "TITLEBAND");
        Report.AddBand(TBandKind::ColumnHeader, 20)->AddLabel(0, 0, 300, 16, "COLHDR");

        DealerGroup = Report.AddGroup("Dealer", 20);
        TReportLabel* dealer = DealerGroup->Header()->AddLabel(0, 0, 300, 16);
        dealer->OnPrint = [this](QString& text) { text = "DEALER " + Rows.FieldText("Dealer"); };
        // Starts the dealer's sum afresh before the first detail of the group adds to it.
        DealerGroup->Header()->BeforePrint = [this](bool&) { DealerTotal = 0; };
        TReportBand* footer = DealerGroup->AddFooter(20);
        footer->AddLabel(0, 0, 300, 16)->OnPrint = [this](QString& text) {
            text = "SUBTOTAL " + QString::number(DealerTotal);
        };
        // The footer is the last point at which the dealer's sum is complete, since the next group
        // header sets it back to 0. A footer that was not printed adds nothing to the grand total.
        footer->AfterPrint = [this](bool printed) {
            if (printed)
                GrandTotal += DealerTotal;
        };

        Detail = Report.AddBand(TBandKind::Detail, 20);
        Detail->AddDBText(0, 0, 150, 16, "Control");
        Detail->AddDBText(200, 0, 100, 16, "Amount");
        DetailFlag = Detail->AddLabel(400, 0, 100, 16, "FLAG");
        // Adds the amount as the row's band is about to print, so the group footer, which comes
        // after the rows, finds the full sum. A test that replaces this event has to keep the sum
        // itself.
        Detail->BeforePrint = [this](bool&) { DealerTotal += Rows.FieldValue("Amount").toInt(); };

        Fees = Report.AddSubDetail(Detail, 18);
        // Asked at run time, so a test can change FeeLines after the listing is built. ItemIndex
        // counts from 0: two lines under C100 read "FEE C100.0" and "FEE C100.1".
        Fees->Count = [this] { return FeeLines; };
        Fees->AddLabel(20, 0, 200, 16)->OnPrint = [this](QString& text) {
            text = QString("FEE %1.%2").arg(Rows.FieldText("Control")).arg(Fees->ItemIndex());
        };

        // With nullptr in place of a band, the notes belong to no detail: they print once, after
        // the last dealer's footer and before the summary.
        Notes = Report.AddStringsBand(nullptr, 18);
        Notes->AddItemLabel(0, 0, 300, 16);

        // The summary comes after the last group footer, so GrandTotal already includes the last
        // dealer.
        Report.AddBand(TBandKind::Summary, 20)->AddLabel(0, 0, 300, 16)->OnPrint = [this](QString& text) {
            text = "GRANDTOTAL " + QString::number(GrandTotal);
        };
        Report.AddBand(TBandKind::PageFooter, 20)->AddLabel(0, 0, 300, 16, "PAGEFOOT");
    }

    void Add(const QString& dealer, const QString& control, int amount) { Rows.AppendRow({dealer, control, amount}); }
};

class ReportRunTest : public TTempRootTest {
protected:
    QStringList Run(TReport& report) {
        // Each run gets its own file, run1.pdf, run2.pdf and so on, so a second run in one test
        // does not overwrite the first.
        const QString file = TempPath(QString("run%1.pdf").arg(++Runs));
        EXPECT_TRUE(report.SaveToFile(file)) << report.LastError().toStdString();
        return PdfPageTexts(file);
    }
    int Runs = 0;
};

TEST_F(ReportRunTest, EveryBandKindPrintsInBandOrder) {
    TListing listing;
    listing.Add("D1", "C100", 10);
    listing.Add("D1", "C101", 5);
    listing.Add("D2", "C200", 7);
    listing.Notes->Items = QStringList{"NOTE one", "NOTE two"};

    const QStringList pages = Run(listing.Report);
    ASSERT_EQ(pages.size(), 1);
    const QString& page = pages.first();
    // The subtotals are 10 + 5 = 15 for D1 and 7 for D2, which gives the grand total of 22.
    const QStringList order{"PAGEHDR 1", "TITLEBAND", "COLHDR", "DEALER D1", "C100", "FEE C100.0", "FEE C100.1",
                            "C101",      "SUBTOTAL 15", "DEALER D2", "C200", "SUBTOTAL 7", "NOTE one", "NOTE two",
                            "GRANDTOTAL 22", "PAGEFOOT"};
    int previous = -1;
    for (const QString& marker : order) {
        const int at = At(page, marker);
        EXPECT_GT(at, previous) << marker.toStdString() << " missing or out of order in:\n" << page.toStdString();
        // A missing marker gives -1. Keeping the larger value holds on to the last position found,
        // so the next marker is still checked against it and not against -1.
        previous = qMax(previous, at);
    }
}

TEST_F(ReportRunTest, GroupTotalsFollowKeyChanges) {
    TListing listing;
    listing.FeeLines = 0;
    // A sums to 1 + 2 = 3, B to 4 and C to 8 + 16 = 24, together 31. Three keys also mean three
    // dealer headers.
    const QList<std::tuple<QString, QString, int>> rows{
        {"A", "1", 1}, {"A", "2", 2}, {"B", "3", 4}, {"C", "4", 8}, {"C", "5", 16}};
    for (const auto& [dealer, control, amount] : rows)
        listing.Add(dealer, control, amount);
    const QString page = Run(listing.Report).join('\n');
    EXPECT_EQ(page.count("DEALER "), 3);
    EXPECT_GE(At(page, "SUBTOTAL 3"), 0);
    EXPECT_GE(At(page, "SUBTOTAL 4"), 0);
    EXPECT_GE(At(page, "SUBTOTAL 24"), 0);
    EXPECT_GE(At(page, "GRANDTOTAL 31"), 0);
}

TEST_F(ReportRunTest, NestedGroupsCloseInnerFootersBeforeOuterHeaders) {
    TReportMemoryData rows({"Day", "Dealer"});
    // The dealer stays "y" from the second row to the third while the day changes. The inner group
    // must still close and open again, because a change in the outer group ends it.
    for (const auto& [day, dealer] : QList<std::pair<QString, QString>>{{"d1", "x"}, {"d1", "y"}, {"d2", "y"}})
        rows.AppendRow({day, dealer});
    TReport report;
    report.DataSet = &rows;
    QStringList events;
    // The group added first is the outer one, so Day encloses Dealer.
    TReportGroup* day = report.AddGroup("Day", 10);
    TReportGroup* dealer = report.AddGroup("Dealer", 10);
    day->Header()->BeforePrint = [&](bool&) { events << "H-day"; };
    day->AddFooter(10)->BeforePrint = [&](bool&) { events << "F-day"; };
    dealer->Header()->BeforePrint = [&](bool&) { events << "H-dealer"; };
    dealer->AddFooter(10)->BeforePrint = [&](bool&) { events << "F-dealer"; };
    report.AddBand(TBandKind::Detail, 10)->BeforePrint = [&](bool&) { events << "D"; };
    report.Prepare();
    // Row 2 changes only the dealer: F-dealer, H-dealer. Row 3 changes the day: F-dealer, F-day,
    // H-day, H-dealer. At the end the footers close from the inside out.
    EXPECT_EQ(events, (QStringList{"H-day", "H-dealer", "D", "F-dealer", "H-dealer", "D", "F-dealer", "F-day", "H-day",
                                   "H-dealer", "D", "F-dealer", "F-day"}));
}

TEST_F(ReportRunTest, LongListingBreaksPagesWithHeadersAndFootersOnEach) {
    TListing listing;
    listing.FeeLines = 0;
    for (int i = 0; i < 120; ++i)
        listing.Add("D1", QString("R%1").arg(i, 3, 10, QChar('0')), 1);
    const QStringList pages = Run(listing.Report);
    // 120 bands of 20 units take 2400 units. A Letter page is 11 * 96 = 1056 units high, so two
    // pages cannot hold them even without margins.
    ASSERT_GT(pages.size(), 2);
    for (int i = 0; i < pages.size(); ++i) {
        EXPECT_GE(At(pages[i], QString("PAGEHDR %1").arg(i + 1)), 0) << "page " << i + 1;
        EXPECT_GE(At(pages[i], "COLHDR"), 0) << "page " << i + 1;
        EXPECT_GE(At(pages[i], "PAGEFOOT"), 0) << "page " << i + 1;
        // Compares two truth values: the title has to be found on the first page and must be
        // absent from the others.
        EXPECT_EQ(At(pages[i], "TITLEBAND") >= 0, i == 0) << "title only on page 1";
    }
    const QString all = pages.join('\n');
    for (int i = 0; i < 120; ++i)
        EXPECT_EQ(all.count(QString("R%1").arg(i, 3, 10, QChar('0'))), 1) << "row " << i << " printed once";
    EXPECT_GE(At(pages.last(), "GRANDTOTAL 120"), 0);
}

TEST_F(ReportRunTest, StringsBandIsAbsentWhenItHasNoLines) {
    TListing listing;
    listing.Add("D1", "C1", 1);
    int notesPrinted = 0;
    // Adds 1 for each time the band was really printed, so 0 shows that the band was left out and
    // did not print blank.
    listing.Notes->AfterPrint = [&](bool printed) { notesPrinted += printed; };
    const QString page = Run(listing.Report).join('\n');
    EXPECT_EQ(notesPrinted, 0);
    EXPECT_EQ(At(page, "NOTE"), -1);
    EXPECT_GE(At(page, "GRANDTOTAL 1"), 0);
}

TEST_F(ReportRunTest, BeforePrintFlagSuppressesTheBandButNotTheRest) {
    TListing listing;
    listing.FeeLines = 0;
    listing.Add("D1", "KEEP1", 1);
    listing.Add("D1", "SKIP2", 2);
    listing.Add("D1", "KEEP3", 3);
    // This replaces the listing's own event, which kept the dealer's sum, so the sum is kept here,
    // and just for rows that print. The subtotal is 1 + 3 = 4, without the 2 of SKIP2.
    listing.Detail->BeforePrint = [&](bool& print) {
        print = !listing.Rows.FieldText("Control").startsWith("SKIP");
        if (print)
            listing.DealerTotal += listing.Rows.FieldValue("Amount").toInt();
    };
    listing.Report.Band(TBandKind::ColumnHeader)->BeforePrint = [](bool& print) { print = false; };
    const QString page = Run(listing.Report).join('\n');
    EXPECT_GE(At(page, "KEEP1"), 0);
    EXPECT_EQ(At(page, "SKIP2"), -1);
    EXPECT_GE(At(page, "KEEP3"), 0);
    EXPECT_EQ(At(page, "COLHDR"), -1);
    EXPECT_GE(At(page, "SUBTOTAL 4"), 0);
}

TEST_F(ReportRunTest, ReportBeforePrintRunsOnceAndCanCancel) {
    TListing listing;
    listing.Add("D1", "C1", 1);
    int before = 0, after = 0;
    listing.Report.BeforePrint = [&](bool&) { ++before; };
    listing.Report.AfterPrint = [&] { ++after; };
    ASSERT_TRUE(listing.Report.Prepare());
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 1);

    // Setting print to false stops the whole run. The pages prepared above must not be used
    // instead: SaveToFile asks this event again, returns false and writes no file.
    listing.Report.BeforePrint = [&](bool& print) { print = false; };
    EXPECT_FALSE(listing.Report.SaveToFile(TempPath("cancelled.pdf")));
    EXPECT_FALSE(QFile::exists(TempPath("cancelled.pdf")));
}

TEST_F(ReportRunTest, PageStartEventSeesEveryPage) {
    TListing listing;
    // Each dealer has one row, so a new page for each header gives one row per page. The first
    // header must not leave a blank page in front, or there would be four.
    listing.DealerGroup->Header()->ForceNewPage = true;
    listing.FeeLines = 0;
    for (int i = 0; i < 3; ++i)
        listing.Add(QString("D%1").arg(i), QString("ROW%1").arg(i), 1);
    QList<int> started;
    listing.Report.OnStartPage = [&](int page) { started << page; };
    const QStringList pages = Run(listing.Report);
    ASSERT_EQ(pages.size(), 3) << "one row per page";
    // Page numbers in this event start at 1, while the pages list starts at 0.
    EXPECT_EQ(started, (QList<int>{1, 2, 3}));
    for (int i = 0; i < 3; ++i)
        EXPECT_GE(At(pages[i], QString("ROW%1").arg(i)), 0);
}

struct TEmptyCase {
    const char* Name;
    bool PrintIfEmpty;
    int Pages;
};

// The base class is already a test fixture, so the parameter comes in through WithParamInterface.
// TestWithParam would bring in a second Test base.
class EmptyRowsTest : public ReportRunTest, public ::testing::WithParamInterface<TEmptyCase> {};

TEST_P(EmptyRowsTest, EmptyRowsPrintOnlyWhenAsked) {
    TListing listing;
    listing.Report.PrintIfEmpty = GetParam().PrintIfEmpty;
    listing.Report.Prepare();
    EXPECT_EQ(listing.Report.PageCount(), GetParam().Pages);
    // Without a page there is no page 0 to read.
    if (GetParam().Pages > 0) {
        const QStringList texts = listing.Report.Prepared()->PageTexts(0);
        EXPECT_TRUE(texts.contains("TITLEBAND"));
        EXPECT_FALSE(texts.contains("FLAG")) << "no detail without rows";
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, EmptyRowsTest,
                         ::testing::Values(TEmptyCase{"PrintedWhenAsked", true, 1}, TEmptyCase{"SkippedOtherwise", false, 0}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ReportRunTest, ReportWithoutRowsPrintsItsDetailOnce) {
    // No data set is given at all, which differs from a data set without rows: the detail then
    // prints once.
    TReport report;
    report.AddBand(TBandKind::Detail, 20)->AddLabel(0, 0, 200, 16, "SAMPLE CARD");
    report.Prepare();
    ASSERT_EQ(report.PageCount(), 1);
    EXPECT_EQ(report.Prepared()->PageTexts(0), QStringList{"SAMPLE CARD"});
}

TEST_F(ReportRunTest, SubDetailWithOwnRowsAndNeedDataEvent) {
    TReportMemoryData masters({"Id"});
    masters.AppendRow({"M1"});
    masters.AppendRow({"M2"});
    TReportMemoryData errors({"Msg"});
    errors.AppendRow({"E-a"});
    errors.AppendRow({"E-b"});
    TReport report;
    report.DataSet = &masters;
    TReportBand* detail = report.AddBand(TBandKind::Detail, 16);
    detail->AddDBText(0, 0, 100, 14, "Id");
    TReportBand* sub = report.AddSubDetail(detail, 16);
    // The sub-detail has rows of its own, which are read again from the start under each master:
    // E-a and E-b appear under both M1 and M2.
    sub->DataSet = &errors;
    sub->AddDBText(10, 0, 100, 14, "Msg");
    int asked = 0;
    TReportBand* needy = report.AddSubDetail(detail, 16);
    // The event is asked before each line, and the answer false ends the lines for that master.
    // The calls go 0, 1, 2 for M1 and 3, 4, 5 for M2; the remainders 0 and 1 say yes and 2 says
    // no, so each master gets two lines.
    needy->OnNeedData = [&](bool& more) { more = (asked++ % 3) < 2; };
    needy->AddLabel(10, 0, 100, 14, "NEED");
    report.Prepare();
    EXPECT_EQ(report.Prepared()->PageTexts(0),
              (QStringList{"M1", "E-a", "E-b", "NEED", "NEED", "M2", "E-a", "E-b", "NEED", "NEED"}));
}

TEST_F(ReportRunTest, ControlsChangedAtRunTimePrintWhereAndAsTheyAreThen) {
    TReportMemoryData rows({"Kind"});
    rows.AppendRow({"PT"});
    rows.AppendRow({"MC"});
    TReport report;
    report.DataSet = &rows;
    TReportBand* detail = report.AddBand(TBandKind::Detail, 40);
    TReportLabel* pt = detail->AddLabel(0, 0, 100, 14, "LAYOUT-PT");
    TReportLabel* mc = detail->AddLabel(0, 0, 100, 14, "LAYOUT-MC");
    // Runs before each row's band is laid out, so the changes apply to that same row. The two
    // labels share one place by design, and each row enables the one that fits its Kind.
    detail->BeforePrint = [&](bool&) {
        const bool isPt = rows.FieldText("Kind") == "PT";
        pt->Enabled = isPt;
        mc->Enabled = !isPt;
        mc->SetBounds(300, 20, 150, 14);
        mc->Font.setBold(true);
    };
    report.Prepare();
    const QList<TReportPageItem>& items = report.Prepared()->PageList().first().Items;
    // A disabled label leaves no item behind, so the two rows give two items and not four.
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].Text, "LAYOUT-PT");
    EXPECT_EQ(items[1].Text, "LAYOUT-MC");
    const double margin = report.ToReportUnits(report.LeftMargin);
    EXPECT_DOUBLE_EQ(items[1].Rect.left(), margin + 300);
    // The second band starts one band height, 40, below the first, and its label was moved 20 down
    // inside it, so the tops are 60 apart.
    EXPECT_DOUBLE_EQ(items[1].Rect.top() - items[0].Rect.top(), 40 + 20) << "second band, 20 down";
    EXPECT_TRUE(items[1].Font.bold());
}

TEST_F(ReportRunTest, PageOffsetsShiftEverythingPrinted) {
    TReport report;
    report.Units = TPageUnit::Inches;
    report.TopMargin = report.LeftMargin = 0;
    report.PageOffsetTop = -0.45;
    report.PageOffsetLeft = 0.45;
    report.AddBand(TBandKind::Detail, 20)->AddLabel(10, 5, 100, 14, "X");
    report.Prepare();
    // Read from the prepared page and not from a PDF, because the label ends up above the edge of
    // the paper: 5 - 0.45 * 96 = -38.2. From the left it is 10 + 43.2 = 53.2.
    const QRectF rect = report.Prepared()->PageList().first().Items.first().Rect;
    EXPECT_NEAR(rect.left(), 10 + 0.45 * 96, 1e-9);
    EXPECT_NEAR(rect.top(), 5 - 0.45 * 96, 1e-9);
}

TEST_F(ReportRunTest, MemoLinesStretchTheirBand) {
    TReport report;
    TReportBand* detail = report.AddBand(TBandKind::Detail, 20);
    TReportMemo* memo = detail->AddMemo(0, 0, 400, 16);
    memo->Lines = QStringList{"one", "two", "three", "four", "five"};
    // The memo was given a height of 16, but five lines need more than 60, and the band has to
    // grow with it. With AutoStretch off, the band keeps its own height of 20.
    EXPECT_GT(detail->NeededHeight(), 60);
    memo->AutoStretch = false;
    EXPECT_EQ(detail->NeededHeight(), 20);
}

struct TImageCase {
    const char* Name;
    bool Stretch, KeepAspect, Center;
    double PictureDpi;
    QRectF Expected; // relative to the control's corner at (10, 20), control 200 x 100
};

class ImagePlacementTest : public ReportRunTest, public ::testing::WithParamInterface<TImageCase> {};

TEST_P(ImagePlacementTest, PicturesKeepTheirPrintedSizeOrFillTheirBox) {
    TReport report;
    report.TopMargin = report.LeftMargin = 0;
    TReportImage* image = report.AddBand(TBandKind::Detail, 120)->AddImage(10, 20, 200, 100);
    // At 300 dpi the 300 x 150 pixels are 1 x 0.5 inch, or 96 x 48 units. Centred in the 200 x 100
    // box this leaves (200 - 96) / 2 = 52 at the left and (100 - 48) / 2 = 26 at the top. The
    // picture has the shape of the box, 2 to 1, so stretching fills it with or without keeping the
    // aspect.
    image->Picture = QImage(300, 150, QImage::Format_RGB32);
    image->Picture.fill(Qt::black);
    image->Stretch = GetParam().Stretch;
    image->KeepAspect = GetParam().KeepAspect;
    image->Center = GetParam().Center;
    image->PictureDpi = GetParam().PictureDpi;
    report.Prepare();
    const QList<TReportPageItem>& items = report.Prepared()->PageList().first().Items;
    ASSERT_EQ(items.size(), 1);
    // The expected rectangles are relative to the control, so they are moved by its position. The
    // margins are 0, which leaves nothing else to add.
    EXPECT_EQ(items.first().Rect, GetParam().Expected.translated(10, 20));

    image->Picture = QImage();
    report.Prepare();
    EXPECT_TRUE(report.Prepared()->PageList().first().Items.isEmpty()) << "an empty picture draws nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Images, ImagePlacementTest,
    ::testing::Values(TImageCase{"BarcodeAt300DpiKeepsPrintedSize", false, false, false, 300, QRectF(0, 0, 96, 48)},
                      TImageCase{"StretchFillsTheBox", true, false, false, 96, QRectF(0, 0, 200, 100)},
                      TImageCase{"StretchKeepingAspect", true, true, false, 96, QRectF(0, 0, 200, 100)},
                      TImageCase{"CentredAtItsSize", false, false, true, 300, QRectF(52, 26, 96, 48)}),
    [](const auto& info) { return std::string(info.param.Name); });

struct TPaperCase {
    const char* Name;
    QPageSize::PageSizeId Size;
    QPageLayout::Orientation Orientation;
    // The size as printed, after the orientation is applied: Letter in landscape is 11 wide and
    // 8.5 high, although Size names the same paper.
    double WidthInches, HeightInches;
};

class PaperTest : public ReportRunTest, public ::testing::WithParamInterface<TPaperCase> {};

TEST_P(PaperTest, PaperSizeAndOrientationReachThePdf) {
    TReport report;
    report.PageSize = QPageSize(GetParam().Size);
    report.Orientation = GetParam().Orientation;
    report.AddBand(TBandKind::Detail, 20)->AddLabel(0, 0, 100, 14, "P");
    const QString file = TempPath("paper.pdf");
    ASSERT_TRUE(report.SaveToFile(file));
    const QSizeF paper = PdfPageSizeInches(file, 0);
    EXPECT_NEAR(paper.width(), GetParam().WidthInches, 0.01);
    EXPECT_NEAR(paper.height(), GetParam().HeightInches, 0.01);
    QImage image = report.RenderPageToImage(0, 96);
    // The rendered image has to follow the same paper as the saved file: Legal is 8.5 * 96 = 816
    // by 14 * 96 = 1344 pixels. One pixel is allowed for rounding.
    EXPECT_NEAR(image.width(), GetParam().WidthInches * 96, 1);
    EXPECT_NEAR(image.height(), GetParam().HeightInches * 96, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Paper, PaperTest,
    ::testing::Values(TPaperCase{"LetterPortrait", QPageSize::Letter, QPageLayout::Portrait, 8.5, 11},
                      TPaperCase{"LetterLandscape", QPageSize::Letter, QPageLayout::Landscape, 11, 8.5},
                      TPaperCase{"LegalPortrait", QPageSize::Legal, QPageLayout::Portrait, 8.5, 14}),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
