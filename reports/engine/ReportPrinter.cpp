/*
 * Sends prepared pages to a printer or a PDF file. Print() calls PrintChecked(), which configures
 * a QPrinter through ApplySettings(), checks that it has a usable target and passes it to
 * PrintOn() for drawing. A failure comes back as false with a message for callers that gave an
 * error pointer, and Print() also passes it to TPrinters::Failed().
 */
#include "reports/engine/ReportPrinter.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrintEngine>
#include <QPrinter>

#include "platform/Printers.h"
#include "reports/engine/ReportPages.h"

// Tries the name, then the index, then the default printer. With three printers, an unknown name
// and index 3 give the default. A name match returns the spelling of the installed list, not that
// of the settings.
QString TReportPrinter::ResolvePrinterName(const TReportPrinterSettings& settings) {
    const QStringList names = TPrinters::PrinterNames();
    if (!settings.PrinterName.isEmpty())
        for (const QString& name : names)
            if (name.compare(settings.PrinterName, Qt::CaseInsensitive) == 0)
                return name;
    if (settings.PrinterIndex >= 0 && settings.PrinterIndex < names.size())
        return names.at(settings.PrinterIndex);
    return TPrinters::DefaultPrinterName();
}

// Bin 1 becomes source 0 and bin 15 becomes source 14, while zero and negative numbers leave the
// choice to the printer.
static QPrinter::PaperSource SourceOfBin(int bin) {
    // The platform's bin numbers run one above Qt's paper sources for the standard bins.
    if (bin >= 1 && bin <= 15)
        return QPrinter::PaperSource(bin - 1);
    if (bin > 15)
        return QPrinter::CustomSource;
    return QPrinter::Auto;
}

void TReportPrinter::ApplySettings(QPrinter& printer, const TReportPrinterSettings& settings) {
    if (!settings.OutputFileName.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(settings.OutputFileName);
    } else {
        printer.setOutputFormat(QPrinter::NativeFormat);
        const QString name = ResolvePrinterName(settings);
        if (!name.isEmpty())
            printer.setPrinterName(name);
    }
    printer.setCopyCount(qMax(1, settings.Copies));
    const int bin = settings.UseCustomBinCode ? settings.CustomBinCode : settings.OutputBin;
    printer.setPaperSource(SourceOfBin(bin));
    // The format is read back because setPrinterName() may have changed it. The slot lookup takes
    // the settings' bin number, not the Qt paper source made from it.
    if (printer.outputFormat() == QPrinter::NativeFormat)
        SetJobTray(printer, TPrinters::InputSlotOfBin(printer.printerName(), bin));
}

// Qt's CUPS printing sends no tray for the paper source: the tray goes with the job as the
// printer's "InputSlot" option, through the engine's list of CUPS job options (name, value,
// name, value ...).
void TReportPrinter::SetJobTray(QPrinter& printer, const QString& slot) {
    const auto cupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);  // Qt's PPK_CupsOptions
    QPrintEngine* engine = printer.printEngine();
    if (!engine)
        return;
    const QStringList old = engine->property(cupsOptions).toStringList();
    QStringList options;
    // Copies the options pair by pair without an earlier InputSlot, so a new tray replaces the old
    // one and an empty slot removes it. The other options are kept.
    for (qsizetype i = 0; i + 1 < old.size(); i += 2)
        if (old.at(i) != QStringLiteral("InputSlot"))
            options << old.at(i) << old.at(i + 1);
    if (!slot.isEmpty())
        options << QStringLiteral("InputSlot") << slot;
    if (options != old)
        engine->setProperty(cupsOptions, options);
}

static QPageLayout LayoutOf(const TReportPages& pages, int index) {
    // Converts report units to points: 816 by 1056 becomes 612 by 792. A landscape page is turned
    // back to portrait size first, because QPageLayout swaps the sides itself for Landscape.
    const QSizeF size = pages.PageSize(index) / TReportPages::UnitsPerInch * 72.0;
    const bool landscape = size.width() > size.height();
    const QPageSize pageSize(landscape ? size.transposed() : size, QPageSize::Point, QString(),
                             QPageSize::FuzzyOrientationMatch);
    return QPageLayout(pageSize, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

bool TReportPrinter::PrintOn(const TReportPages& pages, QPrinter& printer, int copies, QString* error) {
    if (pages.PageCount() == 0) {
        if (error)
            *error = QStringLiteral("The report has no pages.");
        return false;
    }
    // Puts the painter's origin at the paper's corner instead of the printable area's, matching
    // how page items are measured.
    printer.setFullPage(true);
    printer.setPageLayout(LayoutOf(pages, 0));
    if (printer.docName().isEmpty())
        printer.setDocName(pages.Title());
    // A printer that takes a copy count prints the copies itself; otherwise we repeat the pages.
    const bool printerCopies = printer.supportsMultipleCopies() && printer.outputFormat() == QPrinter::NativeFormat;
    // Only one of the two counts carries the copies. Three copies mean a copy count of 3 with one
    // run, or a count of 1 with three runs; using both would print nine.
    printer.setCopyCount(printerCopies ? qMax(1, copies) : 1);
    const int runs = printerCopies ? 1 : qMax(1, copies);
    TPrinters::TJobCheck check;
    if (const QString problem = check.Before(printer); !problem.isEmpty()) {
        if (error)
            *error = problem;
        return false;
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        if (error)
            *error = QStringLiteral("The printer %1 could not be opened: nothing was printed.").arg(printer.printerName());
        return false;
    }
    bool first = true;
    for (int run = 0; run < runs; ++run) {
        for (int i = 0; i < pages.PageCount(); ++i) {
            // The painter's begin() already opened the first page, so newPage() here would leave a
            // blank sheet. For later pages the layout must be set before newPage() to apply to the
            // page being started. The flag spans all runs, so each repeated copy starts on a new
            // page.
            if (!first) {
                printer.setPageLayout(LayoutOf(pages, i));
                printer.newPage();
            }
            first = false;
            // At 600 dpi this gives 6.25 device pixels per report unit.
            const double scale = printer.resolution() / TReportPages::UnitsPerInch;
            pages.PaintPage(i, painter, scale);
        }
    }
    // Ended explicitly so that a failure can be reported, and so that After() runs once painting
    // is over.
    if (!painter.end()) {
        if (error)
            *error = QStringLiteral("The printer %1 could not finish the job: nothing was printed.").arg(printer.printerName());
        return false;
    }
    if (const QString problem = check.After(); !problem.isEmpty()) {
        if (error)
            *error = problem;
        return false;
    }
    return true;
}

bool TReportPrinter::Print(const TReportPages& pages, const TReportPrinterSettings& settings, QString* error) {
    // A local message, so that Failed() gets the reason even when the caller passes no error
    // pointer.
    QString problem;
    if (PrintChecked(pages, settings, &problem))
        return true;
    // Every print that did not come out is written down with what it was.
    TPrinters::Failed(pages.Title(), problem);
    if (error)
        *error = problem;
    return false;
}

bool TReportPrinter::PrintChecked(const TReportPages& pages, const TReportPrinterSettings& settings, QString* error) {
    QPrinter printer(QPrinter::HighResolution);
    ApplySettings(printer, settings);
    // Qt turns a printer it does not know into a PDF file without a name.
    if (settings.OutputFileName.isEmpty() && printer.outputFormat() != QPrinter::NativeFormat) {
        const QString name = ResolvePrinterName(settings);
        if (error)
            *error = name.isEmpty() ? QStringLiteral("No printer is installed: nothing was printed.")
                                    : QStringLiteral("The printer %1 is not installed: nothing was printed.").arg(name);
        return false;
    }
    if (printer.outputFormat() == QPrinter::NativeFormat && printer.printerName().isEmpty()) {
        if (error)
            *error = QStringLiteral("No printer is installed: nothing was printed.");
        return false;
    }
    return PrintOn(pages, printer, settings.Copies, error);
}
