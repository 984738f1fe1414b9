#pragma once
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "reports/engine/ReportBand.h"
#include "reports/engine/ReportDataSet.h"
#include "reports/engine/ReportGroup.h"
#include "reports/engine/ReportPrinterSettings.h"
#include "reports/engine/ReportStringsBand.h"

class QWidget;
class TPreparedReport;
class TfrmPreview;

enum class TPageUnit { Inches, Millimetres };

// The report component every report form builds on: page set-up, bands with their controls,
// print events, and output to the preview window, a printer, a saved report file or an image.
//
// A run (Prepare, and each Print, SaveToFile and Preview) walks the report's rows once: report
// before-print (may cancel the run), then page header, title, column header, and per row the
// group headers whose key changed, the detail band with its child bands and its sub-details,
// group footers, after the rows the report's own sub-details and strings bands, the summary and
// the page footers; then after-print. A report without rows prints its detail once; a report
// whose rows are empty prints only when PrintIfEmpty. Bands that do not fit start a new page.
//
// Margins and page offsets are in Units; band heights and control positions in report units
// (1/96 inch). Page offsets shift everything printed (negative values move up or left).
// Output calls return false when nothing could be produced (LastError says why).
class TReport {
public:
    TReport();
    ~TReport();
    TReport(const TReport&) = delete;
    TReport& operator=(const TReport&) = delete;

    QString Title;
    QPageSize PageSize{StationPaper()};
    QPageLayout::Orientation Orientation = QPageLayout::Portrait;
    TPageUnit Units = TPageUnit::Inches;
    double TopMargin = 0.5, BottomMargin = 0.5, LeftMargin = 0.5, RightMargin = 0.5;
    double PageOffsetTop = 0, PageOffsetLeft = 0;
    bool PrintIfEmpty = true;
    bool FirstPageHeader = true;
    bool LastPageFooter = true;
    TReportDataSet* DataSet = nullptr; // not owned
    TReportPrinterSettings PrinterSettings;

    // Once per run, rows on their first row; clearing printReport cancels the run (no pages).
    std::function<void(bool& printReport)> BeforePrint;
    // At the end of every run that printed (also the run a preview prepares).
    std::function<void()> AfterPrint;
    std::function<void()> AfterPreview;
    std::function<void(int pageNumber)> OnStartPage;

    // Title, page header, column header, detail, summary and page footer exist once: asking
    // again returns the band already made.
    TReportBand* AddBand(TBandKind kind, double height);
    TReportBand* Band(TBandKind kind) const;
    // Groups nest in the order they are added, the first one outermost.
    TReportGroup* AddGroup(const QString& keyField, double headerHeight);
    // Sub-details of master (the detail band, another sub-detail), or of the report when master
    // is nullptr (printed once after the last row). They print in the order added.
    TReportBand* AddSubDetail(TReportBand* master, double height);
    TReportStringsBand* AddStringsBand(TReportBand* master, double height);

    bool Prepare();
    std::shared_ptr<TPreparedReport> Prepared() const { return Pages; }
    int PageCount() const;
    // During a run: the page being filled (1 for the first) and the row number (1 for the first).
    int PageNumber() const { return CurrentPage; }
    int DetailNumber() const { return CurrentDetail; }

    bool Print();
    bool SaveToFile(const QString& fileName);
    // Shows the prepared report in the preview window and returns when the window has closed.
    void Preview(QWidget* parent = nullptr);
    // Shows the prepared report in a preview window and returns at once; the window frees
    // itself when closed and must not outlive the report (give it an owner that does not).
    TfrmPreview* ShowPreview(QWidget* parent = nullptr);
    // A prepared page as a picture; runs the report first when it has not run.
    QImage RenderPageToImage(int index, double dpi = 96);

    // Paper size in report units, turned for the orientation.
    QSizeF PaperSize() const;
    // A length in Units as report units.
    double ToReportUnits(double value) const;
    const QString& LastError() const { return Error; }

private:
    struct TRun;
    void StartPage(TRun& run);
    void EndPage(TRun& run, bool last);
    bool PrintBand(TRun& run, TReportBand* band);
    void PrintSubDetails(TRun& run, TReportBand* master);
    void PrintDetailChain(TRun& run);
    double BodyBottom() const;

    std::unique_ptr<TReportBand> Title_, PageHeader, ColumnHeader, Detail, Summary, PageFooter;
    std::vector<std::unique_ptr<TReportGroup>> Groups;
    std::vector<std::unique_ptr<TReportBand>> SubDetails;
    std::shared_ptr<TPreparedReport> Pages;
    int CurrentPage = 0;
    int CurrentDetail = 0;
    QString Error;
};
