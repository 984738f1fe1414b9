/*
 * Sends a filled PDF to its printer. PrintPdfDirect reads the file into memory, repeats its pages
 * when several copies are wanted, loads the result, sets up the printer and prints between two
 * checks of the queue; a failure is shown to the user and returned as false. PreviewPdf puts the
 * viewer in front of that same path. The replaceable set-up hook is shared by the whole process.
 */
#include "reports/stateforms/PdfDirectPrint.h"

#include <QFile>
#include <QPrinter>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include "platform/Messages.h"
#include "platform/Printers.h"
#include "reports/engine/ReportPrinter.h"
#include "reports/stateforms/frmViewer.h"
#include "viewhub/PdfDocument.h"
#include "viewhub/PdfPrintJob.h"

namespace {
// Created on first use and empty until a hook is installed, which ApplyPrinter takes as nothing
// extra to do.
TPdfDirectPrint::TPrinterSetup& Setup() {
    static TPdfDirectPrint::TPrinterSetup setup;
    return setup;
}
}  // namespace

// The caller should keep the returned hook and install it again when done, as the change affects
// later print jobs too.
TPdfDirectPrint::TPrinterSetup TPdfDirectPrint::InstallPrinterSetup(TPrinterSetup setup) {
    TPrinterSetup old = Setup();
    Setup() = std::move(setup);
    return old;
}

void TPdfDirectPrint::ApplyPrinter(QPrinter& printer, const TPrtInfo& prn) {
    TReportPrinterSettings settings;
    settings.PrinterName = prn.PrtName;
    settings.Copies = 1;
    settings.UseCustomBinCode = true;
    // 65535: a bin the printer does not offer; it prints from its default source.
    settings.CustomBinCode = prn.TrayIdx == TStateFormPrinters::DefaultTray ? 0 : prn.TrayIdx;
    TReportPrinter::ApplySettings(printer, settings);
    // The hook runs after the general settings but before the copy count, paper and orientation,
    // so those below override what it sets.
    if (Setup())
        Setup()(printer, prn);
    // The copies are already in the document's pages; with 3 copies, a count of 3 here as well
    // would print 9 sets.
    printer.setCopyCount(1);
    printer.setCollateCopies(prn.Collate != 0);
    // The station's paper, as every other paper of the station, not the queue's own default
    // (often A4): a form whose page differs is fitted onto it.
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(StationPaper(),
                                      prn.Orient == 2 ? QPageLayout::Landscape : QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0)));
    printer.setDocName(QStringLiteral("PDF document"));
}

// A document of pages 1, 2 with copies 3 goes through the loop twice and comes out as 1, 2, 1, 2,
// 1, 2. With copies of 1 or less the pages stay as they are.
QByteArray TPdfDirectPrint::CollatedCopies(const QByteArray& data, int copies, QString& error) {
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        // qpdf reads from this memory without copying it, so data must stay unchanged until the
        // writer is done.
        pdf.processMemoryFile("print", data.constData(), size_t(data.size()));
        QPDFPageDocumentHelper pages(pdf);
        // The list is taken before pages are added, so each round repeats the original pages and
        // not the ones just appended.
        const std::vector<QPDFPageObjectHelper> originals = pages.getAllPages();
        for (int c = 1; c < copies; ++c)
            for (QPDFPageObjectHelper page : originals)
                pages.addPage(page.shallowCopyPage(), false);
        QPDFWriter writer(pdf);
        writer.setOutputMemory();
        writer.write();
        // The writer hands over ownership of the buffer, so it is held in a unique_ptr while its
        // bytes are copied out.
        std::unique_ptr<Buffer> buffer(writer.getBuffer());
        return QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()), qsizetype(buffer->getSize()));
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
        return QByteArray();
    }
}

bool TPdfDirectPrint::PrintPdfDirect(const QString& pdf, const TPrtInfo& prn) {
    TMessages& msg = TMessages::Instance();
    // Each failure the clerk is told of is also written down with the form that did not print.
    const auto tell = [&msg, &pdf](const QString& text) {
        msg.MessageDlg(TPrinters::Failed(pdf, text), TMsgKind::Error, TMsgButtons::Ok);
    };
    QFile file(pdf);
    QByteArray data = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    QString error;
    // A single copy skips qpdf and is loaded just as it was read.
    if (!data.isEmpty() && prn.Copies > 1)
        data = CollatedCopies(data, prn.Copies, error);
    TPdfDocument doc;
    // A file that cannot be opened, an empty one and a failed repetition all leave data empty and
    // end here.
    if (data.isEmpty() || !doc.LoadFromData(data, error)) {
        tell(QStringLiteral("Unable to load PDF form file: ") + pdf);
        return false;
    }
    try {
        QPrinter printer(QPrinter::HighResolution);
        ApplyPrinter(printer, prn);
        if (!printer.isValid()) {
            tell(QStringLiteral("Unable to set printer setting: the printer %1 cannot be used, nothing was printed.")
                     .arg(prn.PrtName));
            return false;
        }
        TPrinters::TJobCheck check;
        if (const QString queue = check.Before(printer); !queue.isEmpty()) {
            tell(queue);
            return false;
        }
        if (!TPdfPrintJob::Print(doc, printer, error, true)) {
            tell(QStringLiteral("Unable to print the PDF document (%1): nothing was printed.").arg(error));
            return false;
        }
        // This check comes after Print has succeeded, so a problem found here still makes the
        // result false.
        if (const QString job = check.After(); !job.isEmpty()) {
            tell(job);
            return false;
        }
    } catch (const std::exception& e) {
        tell(QStringLiteral("Error: ") + QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

bool TPdfDirectPrint::PreviewPdf(const QString& pdf, const TPrtInfo& prn) {
    TfrmViewer viewer(pdf);
    // Closing the viewer in another way prints nothing. PrintPdfDirect reads the file again from
    // disk, so it must still exist once the viewer has closed.
    if (viewer.exec() == QDialog::Accepted)
        PrintPdfDirect(pdf, prn);
    return true;
}
