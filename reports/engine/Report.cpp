/*
 * Lays out a report: bands are added first, then Prepare walks the rows and turns each band's
 * controls into drawing items. PrintBand places the bands and changes pages through EndPage and
 * StartPage, which print their own bands through PrintBand again. One TRun carries the current
 * page and position through these calls. Print, SaveToFile and both previews run Prepare afresh,
 * so the rows are walked and the events fire again for each output.
 */
#include "reports/engine/Report.h"

#include <QEventLoop>
#include <QPointer>
#include <limits>

#include "reports/engine/PreparedReport.h"
#include "reports/engine/ReportControl.h"
#include "reports/engine/ReportPrinter.h"
#include "reports/engine/ReportWriter.h"
#include "reports/engine/frmPreview.h"

struct TReport::TRun {
    // Points into the page list, so StartPage sets it again after each append, which may move the
    // pages.
    TReportPage* Page = nullptr;
    double Y = 0;
    // Y just below the top bands. A band can break the page only once Y has passed it; the largest
    // double turns breaking off.
    double BodyTop = 0;
};

TReport::TReport() = default;
TReport::~TReport() = default;

TReportBand* TReport::AddBand(TBandKind kind, double height) {
    std::unique_ptr<TReportBand>* slot = nullptr;
    switch (kind) {
    case TBandKind::Title:
        slot = &Title_;
        break;
    case TBandKind::PageHeader:
        slot = &PageHeader;
        break;
    case TBandKind::ColumnHeader:
        slot = &ColumnHeader;
        break;
    case TBandKind::Detail:
        slot = &Detail;
        break;
    case TBandKind::Summary:
        slot = &Summary;
        break;
    case TBandKind::PageFooter:
        slot = &PageFooter;
        break;
    // Add the detail band first: without it the master is nullptr, and the new band prints after
    // the last row instead of under each row.
    case TBandKind::SubDetail:
        return AddSubDetail(Detail.get(), height);
    case TBandKind::Strings:
        return AddStringsBand(Detail.get(), height);
    case TBandKind::GroupHeader:
    case TBandKind::GroupFooter:
    case TBandKind::Child:
        return nullptr; // made through their group or parent band
    }
    // An existing band keeps its height, and the one passed is ignored.
    if (!*slot)
        *slot = std::make_unique<TReportBand>(this, kind, height);
    return slot->get();
}

TReportBand* TReport::Band(TBandKind kind) const {
    switch (kind) {
    case TBandKind::Title:
        return Title_.get();
    case TBandKind::PageHeader:
        return PageHeader.get();
    case TBandKind::ColumnHeader:
        return ColumnHeader.get();
    case TBandKind::Detail:
        return Detail.get();
    case TBandKind::Summary:
        return Summary.get();
    case TBandKind::PageFooter:
        return PageFooter.get();
    default:
        return nullptr;
    }
}

TReportGroup* TReport::AddGroup(const QString& keyField, double headerHeight) {
    Groups.push_back(std::make_unique<TReportGroup>(this, keyField, headerHeight));
    return Groups.back().get();
}

TReportBand* TReport::AddSubDetail(TReportBand* master, double height) {
    SubDetails.push_back(std::make_unique<TReportBand>(this, TBandKind::SubDetail, height, master));
    return SubDetails.back().get();
}

TReportStringsBand* TReport::AddStringsBand(TReportBand* master, double height) {
    auto band = std::make_unique<TReportStringsBand>(this, height, master);
    TReportStringsBand* raw = band.get();
    SubDetails.push_back(std::move(band));
    return raw;
}

double TReport::ToReportUnits(double value) const {
    // For example, 12.7 mm is 0.5 inch, or 48 units.
    return Units == TPageUnit::Inches ? value * TReportPages::UnitsPerInch : value / 25.4 * TReportPages::UnitsPerInch;
}

QSizeF TReport::PaperSize() const {
    QSizeF size = PageSize.size(QPageSize::Inch) * TReportPages::UnitsPerInch;
    if (Orientation == QPageLayout::Landscape)
        size.transpose();
    return size;
}

int TReport::PageCount() const { return Pages ? Pages->PageCount() : 0; }

// The body's lower limit and also the footer's top. On 11 inch paper with a 0.5 inch margin and a
// footer of 24, 1056 - 48 - 24 gives 984.
double TReport::BodyBottom() const {
    const double footer = PageFooter && PageFooter->Enabled ? PageFooter->Height : 0;
    return PaperSize().height() - ToReportUnits(BottomMargin) - footer;
}

void TReport::StartPage(TRun& run) {
    QList<TReportPage>& pages = Pages->PageList();
    pages.append(TReportPage{PaperSize(), {}});
    run.Page = &pages.last();
    // Pages of a report hold about as many items as the one before: room for them at once.
    if (pages.size() > 1)
        run.Page->Items.reserve(pages.at(pages.size() - 2).Items.size());
    ++CurrentPage;
    run.Y = ToReportUnits(TopMargin);
    // Bands at the top of a page never break the page they start.
    run.BodyTop = std::numeric_limits<double>::max();
    if (OnStartPage)
        OnStartPage(CurrentPage);
    if (CurrentPage > 1 || FirstPageHeader)
        PrintBand(run, PageHeader.get());
    if (CurrentPage == 1)
        PrintBand(run, Title_.get());
    PrintBand(run, ColumnHeader.get());
    run.BodyTop = run.Y;
}

void TReport::EndPage(TRun& run, bool last) {
    if (!PageFooter || !PageFooter->Enabled || (last && !LastPageFooter))
        return;
    run.Y = BodyBottom();
    // Y already stands at the body's lower limit, so with breaking left on the footer itself would
    // ask for a new page.
    run.BodyTop = std::numeric_limits<double>::max();
    PrintBand(run, PageFooter.get());
}

// False means the band did not print, and its children are then left out too. AfterPrint(false)
// comes when BeforePrint refused, not when the band is disabled.
bool TReport::PrintBand(TRun& run, TReportBand* band) {
    if (!band || !band->Enabled)
        return false;
    bool print = true;
    if (band->BeforePrint)
        band->BeforePrint(print);
    if (!print) {
        if (band->AfterPrint)
            band->AfterPrint(false);
        return false;
    }
    // Measured after BeforePrint, so that changes made by the handler can count.
    const double height = band->NeededHeight();
    const bool bodyStarted = run.Y > run.BodyTop + 0.01;
    // With a limit of 984, a band of 20 still fits at Y 964 but moves on at 970. The test is made
    // once, so a band taller than the body prints at the top of a page instead of starting pages
    // without end.
    if (bodyStarted && (band->ForceNewPage || run.Y + height > BodyBottom())) {
        EndPage(run, false);
        StartPage(run);
    }
    // Worked out after a possible break, which resets Y. The page offsets shift only the drawing,
    // not the break test.
    const QPointF origin(ToReportUnits(LeftMargin + PageOffsetLeft), run.Y + ToReportUnits(PageOffsetTop));
    for (const auto& control : band->Controls())
        if (control->Enabled)
            control->Emit(run.Page->Items, origin);
    run.Y += height;
    if (band->AfterPrint)
        band->AfterPrint(true);
    for (const auto& child : band->Children())
        PrintBand(run, child.get());
    return true;
}

// Calls itself for each row to print nested sub-details; a nested data set starts again from its
// first row each time.
void TReport::PrintSubDetails(TRun& run, TReportBand* master) {
    for (const auto& band : SubDetails) {
        if (band->Master() != master)
            continue;
        TReportBand* sub = band.get();
        sub->Index = 0;
        if (sub->DataSet) {
            for (sub->DataSet->First(); !sub->DataSet->Eof(); sub->DataSet->Next(), ++sub->Index) {
                PrintBand(run, sub);
                PrintSubDetails(run, sub);
            }
            continue;
        }
        // Without a data set, the band repeats until OnNeedData leaves more false or Index reaches
        // Count; with neither set it does not print.
        for (;;) {
            bool more = false;
            if (sub->OnNeedData)
                sub->OnNeedData(more);
            else if (sub->Count)
                more = sub->Index < sub->Count();
            if (!more)
                break;
            PrintBand(run, sub);
            PrintSubDetails(run, sub);
            ++sub->Index;
        }
    }
}

void TReport::PrintDetailChain(TRun& run) {
    PrintBand(run, Detail.get());
    // A null master would match the report's own sub-details and print them on every row.
    // Sub-details print even when the detail band itself was refused.
    if (Detail)
        PrintSubDetails(run, Detail.get());
}

bool TReport::Prepare() {
    Error.clear();
    // Each run makes a new page set, so a holder of the earlier pointer keeps the earlier pages.
    Pages = std::make_shared<TPreparedReport>(Title);
    CurrentPage = 0;
    CurrentDetail = 0;
    if (DataSet)
        DataSet->First();
    bool printReport = true;
    if (BeforePrint)
        BeforePrint(printReport);
    if (!printReport)
        return true;
    // Empty rows still get AfterPrint, while a cancelled run does not. Both return true without
    // pages, so callers check PageCount.
    if (DataSet && DataSet->Eof() && !PrintIfEmpty) {
        if (AfterPrint)
            AfterPrint();
        return true;
    }
    Pages->SetTitle(Title);
    TRun run;
    StartPage(run);
    if (!DataSet) {
        CurrentDetail = 1;
        PrintDetailChain(run);
    } else {
        QStringList last;
        bool first = true;
        while (!DataSet->Eof()) {
            ++CurrentDetail;
            QStringList keys;
            for (const auto& group : Groups)
                keys << group->CurrentKey();
            // The outermost group whose key changed, or the group count for none. Keys (A, 1) then
            // (A, 2) give 1, so only the inner group closes and reopens; (B, 2) next gives 0, and
            // both do although the inner key is the same.
            int changed = first ? 0 : int(Groups.size());
            if (!first)
                for (int i = 0; i < int(Groups.size()); ++i)
                    if (keys.at(i) != last.at(i)) {
                        changed = i;
                        break;
                    }
            // Inner groups close before outer ones. The data set already stands on the new group's
            // first row here.
            if (!first)
                for (int i = int(Groups.size()) - 1; i >= changed; --i)
                    PrintBand(run, Groups[i]->Footer());
            for (int i = changed; i < int(Groups.size()); ++i)
                PrintBand(run, Groups[i]->Header());
            last = keys;
            first = false;
            PrintDetailChain(run);
            DataSet->Next();
        }
        if (!first)
            for (int i = int(Groups.size()) - 1; i >= 0; --i)
                PrintBand(run, Groups[i]->Footer());
    }
    PrintSubDetails(run, nullptr);
    PrintBand(run, Summary.get());
    EndPage(run, true);
    if (AfterPrint)
        AfterPrint();
    return true;
}

bool TReport::Print() {
    Prepare();
    if (PageCount() == 0) {
        Error = QStringLiteral("The report has no pages.");
        return false;
    }
    return TReportPrinter::Print(*Pages, PrinterSettings, &Error);
}

bool TReport::SaveToFile(const QString& fileName) {
    Prepare();
    if (PageCount() == 0) {
        Error = QStringLiteral("The report has no pages.");
        return false;
    }
    return TReportWriter::WritePdf(*Pages, fileName, &Error);
}

void TReport::Preview(QWidget* parent) {
    Prepare();
    QPointer<TfrmPreview> window = new TfrmPreview(parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->SetReport(this, Pages);
    QEventLoop loop;
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    window->show();
    window->raise();
    window->activateWindow();
    // If the window were already gone, its quit would have come before the loop began, and exec
    // would not return.
    if (window)
        loop.exec();
    if (AfterPreview)
        AfterPreview();
}

// Unlike Preview, this does not call AfterPreview.
TfrmPreview* TReport::ShowPreview(QWidget* parent) {
    Prepare();
    auto* window = new TfrmPreview(parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->SetReport(this, Pages);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

QImage TReport::RenderPageToImage(int index, double dpi) {
    // Pages of the last run are reused, so rows changed since then do not show. A run that gave no
    // pages is repeated on the next call.
    if (!Pages || Pages->PageCount() == 0)
        Prepare();
    return Pages ? TReportWriter::RenderPage(*Pages, index, dpi) : QImage();
}
