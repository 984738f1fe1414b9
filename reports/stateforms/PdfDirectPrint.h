#pragma once
#include <QByteArray>
#include <QString>
#include <functional>

#include "reports/stateforms/PrinterSet.h"

class QPrinter;

// Printing a filled form straight to its printer: Copies collated sets in one job (the pages
// are repeated in the document, the printer prints one copy), bin and orientation from the
// print job. The one seam: the printer set-up, which tests point at a PDF file.
class TPdfDirectPrint {
public:
    using TPrinterSetup = std::function<void(QPrinter&, const TPrtInfo&)>;

    static bool PrintPdfDirect(const QString& pdf, const TPrtInfo& prn);
    // Shows the file in the viewer; prints it as configured when the user presses Print there.
    static bool PreviewPdf(const QString& pdf, const TPrtInfo& prn);

    // The document with pages 1..N repeated copies times in all; empty, with the reason, when
    // the file cannot be read.
    static QByteArray CollatedCopies(const QByteArray& pdf, int copies, QString& error);

    // Replaces the printer set-up (empty restores the desktop's); returns the previous one.
    static TPrinterSetup InstallPrinterSetup(TPrinterSetup setup);
    static void ApplyPrinter(QPrinter& printer, const TPrtInfo& prn);
};
