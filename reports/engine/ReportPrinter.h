#pragma once
#include <QString>

#include "reports/engine/ReportPrinterSettings.h"

class QPrinter;
class TReportPages;

// Sends pages to a printer through Qt's printing (CUPS), or to a PDF file when the settings
// name one. Copies are printed by the printer when it can, else page set by page set.
// Print returns false, with the reason in error, when no printer can be opened or there are no
// pages, and for a printer of the desktop when CUPS has no such queue, the queue is stopped or
// refuses jobs, the job never reached it, or CUPS aborted, cancelled, held or stopped it (the job
// is followed for a few seconds); nothing is reported as printed then, and the failure is written
// to the printers' failure log (TPrinters::Failed) with the report's title.
class TReportPrinter {
public:
    static bool Print(const TReportPages& pages, const TReportPrinterSettings& settings, QString* error = nullptr);
    // Draws the pages on a printer the caller set up (copies as the printer has them).
    static bool PrintOn(const TReportPages& pages, QPrinter& printer, int copies, QString* error = nullptr);
    // Points printer at the printer, bin and copies of settings.
    // A printer of the desktop also gets the tray of the bin as the CUPS job's "InputSlot".
    static void ApplySettings(QPrinter& printer, const TReportPrinterSettings& settings);
    // Sets the CUPS job's tray option (an empty tray: none, the printer's own choice).
    static void SetJobTray(QPrinter& printer, const QString& slot);
    // The printer the settings pick: the name when installed, else the indexed one, else the
    // default printer (empty when none is installed).
    static QString ResolvePrinterName(const TReportPrinterSettings& settings);

private:
    static bool PrintChecked(const TReportPages& pages, const TReportPrinterSettings& settings, QString* error);
};
