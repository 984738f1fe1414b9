#pragma once
#include "shell/forms/PrinterSource.h"

// The desktop's printers through Qt (CUPS), and their paper bins from the printer's
// "InputSlot" option as the CUPS client ("lpoptions -p <printer> -l") lists it. Bins get the
// numbers the printer settings have always stored: the standard trays their usual numbers
// (Upper 1, Lower 2, Middle 3, Manual 4, Envelope 5, ..., Auto 7, Tractor 8, ..., Cassette 14),
// every other tray 257 and up in listed order. A printer whose options cannot be read fails.
class TCupsPrinterSource : public TPrinterSource {
public:
    QStringList PrinterNames() const override;
    QString CurrentPrinterName() const override;
    bool PaperBins(const QString& printer, QList<TPaperBin>& bins) const override;

    // The bins of an "lpoptions -l" listing (empty when it has no InputSlot line).
    static QList<TPaperBin> ParseInputSlots(const QString& listing);
};
