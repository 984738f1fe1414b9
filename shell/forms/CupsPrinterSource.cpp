/*
 * Supplies printer names through TPrinters, and paper bins by running lpoptions and parsing what
 * it prints.
 */
#include "shell/forms/CupsPrinterSource.h"

#include "platform/Printers.h"
#include "platform/Process.h"

TPrinterSource& TPrinterSource::System() {
    static TCupsPrinterSource source;
    return source;
}

QStringList TCupsPrinterSource::PrinterNames() const {
    return TPrinters::PrinterNames();
}

QString TCupsPrinterSource::CurrentPrinterName() const {
    return TPrinters::DefaultPrinterName();
}

QList<TPaperBin> TCupsPrinterSource::ParseInputSlots(const QString& listing) {
    QList<TPaperBin> bins;
    for (const TPrinters::TInputSlot& slot : TPrinters::ParseInputSlots(listing)) {
        // The list stops at 255 bins, and each name is cut to 24 characters.
        if (bins.size() >= 255)
            break;
        bins << TPaperBin{slot.Choice.left(24), slot.Number};
    }
    return bins;
}

bool TCupsPrinterSource::PaperBins(const QString& printer, QList<TPaperBin>& bins) const {
    // Cleared first, so a failed query leaves no bins from an earlier printer. True with an empty
    // list means the query worked but gave no bins.
    bins.clear();
    // The printer name goes to the program as one argument, never through a shell.
    const TProcess::TResult result = TProcess::Run("lpoptions", {"-p", printer, "-l"}, 10000);
    if (!result.Started || result.TimedOut || result.ExitCode != 0)
        return false;
    bins = ParseInputSlots(QString::fromLocal8Bit(result.Output));
    return true;
}
