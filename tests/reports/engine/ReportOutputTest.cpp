// Output of a prepared report: saved report files, printing through a file printer, page
// images, and saved reports loaded and printed again.
#include <QFile>
#include <QPrinter>
#include <QPrinterInfo>

#include "PdfText.h"
#include "common/TempRoot.h"
#include "reports/engine/PreparedReport.h"
#include "reports/engine/Report.h"
#include "reports/engine/ReportMemoryData.h"
#include "reports/engine/ReportPrinter.h"
#include "reports/engine/ReportWriter.h"
#include "reports/engine/SavedReport.h"

namespace {

class ReportOutputTest : public TTempRootTest {
protected:
    // Three pages, one row each, with the row name on every page.
    void Build(TReport& report, const QString& title = "Bundle") {
        Rows.SetColumns({"Name"});
        for (const char* name : {"ALPHA", "BRAVO", "CHARLIE"})
            Rows.AppendRow({name});
        report.Title = title;
        report.DataSet = &Rows;
        TReportBand* detail = report.AddBand(TBandKind::Detail, 30);
        detail->ForceNewPage = true;
        detail->AddDBText(0, 0, 300, 20, "Name");
    }
    TReportMemoryData Rows;
};

TEST_F(ReportOutputTest, SavedReportKeepsPagesTextAndTitle) {
    TReport report;
    Build(report, "Complete Report");
    const QString file = TempPath("20261217Complete.rpt");
    ASSERT_TRUE(report.SaveToFile(file)) << report.LastError().toStdString();
    // The bars mark the page breaks, so this checks the text and the split into three pages
    // together. simplified() evens out the white space of the extracted text.
    EXPECT_EQ(PdfPageTexts(file).join('|').simplified(), "ALPHA|BRAVO|CHARLIE");
    TSavedReport saved;
    ASSERT_TRUE(saved.Load(file));
    EXPECT_EQ(saved.PageCount(), 3);
    EXPECT_EQ(saved.Title(), "Complete Report");
    // Page sizes are in units of 1/96 inch, so Letter is 8.5 * 96 = 816 wide.
    EXPECT_NEAR(saved.PageSize(0).width(), 8.5 * 96, 0.5);
}

TEST_F(ReportOutputTest, SavingAgainReplacesTheEarlierFile) {
    TReport report;
    Build(report);
    const QString file = TempPath("Void.rpt");
    ASSERT_TRUE(report.SaveToFile(file));
    // The second save has to run the report over the new rows. Reusing the pages of the first save
    // would still give three pages.
    Rows.Clear();
    Rows.AppendRow({"DELTA"});
    ASSERT_TRUE(report.SaveToFile(file));
    EXPECT_EQ(PdfPageTexts(file), QStringList{"DELTA"});
}

TEST_F(ReportOutputTest, FailedSaveReportsFailureAndLeavesNoFile) {
    TReport report;
    Build(report);
    // The folder does not exist, and saving must not create it. The reason for the failure is left
    // in LastError.
    const QString file = TempPath("missing-folder/Reserved.rpt");
    EXPECT_FALSE(report.SaveToFile(file));
    EXPECT_FALSE(report.LastError().isEmpty());
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(ReportOutputTest, PrintsToAFilePrinterWithCopies) {
    TReport report;
    Build(report);
    report.PrinterSettings.OutputFileName = TempPath("printed.pdf");
    report.PrinterSettings.Copies = 2;
    ASSERT_TRUE(report.Print()) << report.LastError().toStdString();
    // Copies come as whole sets, one after the other, not as each page twice.
    EXPECT_EQ(PdfPageTexts(report.PrinterSettings.OutputFileName),
              (QStringList{"ALPHA", "BRAVO", "CHARLIE", "ALPHA", "BRAVO", "CHARLIE"}));
}

TEST_F(ReportOutputTest, SavedReportLoadsAndPrintsAgain) {
    TReport report;
    Build(report);
    const QString file = TempPath("QAFees.rpt");
    ASSERT_TRUE(report.SaveToFile(file));
    TSavedReport saved;
    ASSERT_TRUE(saved.Load(file));
    TReportPrinterSettings settings;
    settings.OutputFileName = TempPath("reprint.pdf");
    settings.OutputBin = 2;
    // Printing works from the loaded file alone, without the report or its rows. The output bin
    // must not get in the way of printing to a file.
    ASSERT_TRUE(TReportPrinter::Print(saved, settings));
    EXPECT_EQ(PdfPageCount(settings.OutputFileName), 3);
    EXPECT_NEAR(PdfPageSizeInches(settings.OutputFileName, 0).height(), 11, 0.01);
}

TEST_F(ReportOutputTest, SavedReportRefusesMissingAndForeignFiles) {
    TSavedReport saved;
    EXPECT_FALSE(saved.Load(TempPath("none.rpt")));
    QFile junk(TempPath("junk.rpt"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a report");
    // Closed before loading, so the content has left the buffer and is on the disk.
    junk.close();
    EXPECT_FALSE(saved.Load(junk.fileName()));
    EXPECT_EQ(saved.PageCount(), 0);
}

TEST_F(ReportOutputTest, FirstPageRendersToAnImageOfThePaper) {
    TReport report;
    Build(report);
    const QImage image = report.RenderPageToImage(0, 96);
    ASSERT_FALSE(image.isNull());
    // Letter at 96 dpi: 8.5 * 96 = 816 by 11 * 96 = 1056.
    EXPECT_EQ(image.size(), QSize(816, 1056));
    bool inked = false;
    // Looks for one dark pixel in the area where the first row's text should be, and stops at the
    // first one found.
    for (int y = 40; y < 80 && !inked; ++y)
        for (int x = 40; x < 200 && !inked; ++x)
            inked = qGray(image.pixel(x, y)) < 128;
    EXPECT_TRUE(inked) << "the row's text is drawn near the top-left margin";
    // Pages count from 0 and the report has three, so page 7 gives a null image.
    EXPECT_TRUE(report.RenderPageToImage(7).isNull());
}

TEST_F(ReportOutputTest, PrinterSettingsReachTheQtPrinter) {
    TReportPrinterSettings settings;
    settings.OutputFileName = TempPath("x.pdf");
    settings.Copies = 3;
    settings.UseCustomBinCode = true;
    settings.CustomBinCode = 2; // the lower tray
    QPrinter printer;
    TReportPrinter::ApplySettings(printer, settings);
    // Naming an output file is what turns the printer to PDF output.
    EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(printer.outputFileName(), settings.OutputFileName);
    EXPECT_EQ(printer.copyCount(), 3);
}

TEST_F(ReportOutputTest, UnknownPrinterFallsBackToTheDefault) {
    TReportPrinterSettings settings;
    settings.PrinterName = "No Such Printer";
    settings.PrinterIndex = 99;
    // Neither the name nor the index fits a printer. On a machine without a default printer both
    // sides are empty strings and the check still holds.
    EXPECT_EQ(TReportPrinter::ResolvePrinterName(settings), QPrinterInfo::defaultPrinterName());
}

TEST_F(ReportOutputTest, EmptyReportIsNotReportedAsPrinted) {
    TReport report;
    Build(report);
    // Cleared after Build, so the report has its bands and a data set, but no rows. With
    // PrintIfEmpty off, Print returns false and writes no file.
    Rows.Clear();
    report.PrintIfEmpty = false;
    report.PrinterSettings.OutputFileName = TempPath("empty.pdf");
    EXPECT_FALSE(report.Print());
    EXPECT_FALSE(QFile::exists(report.PrinterSettings.OutputFileName));
}

} // namespace
