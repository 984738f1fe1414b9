#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// One paper bin of a printer: its name (at most 24 characters) and number.
struct TPaperBin {
    QString Name;
    int Number = 0;
};

// What the printer pickers ask of the platform: the installed printers in the platform's
// order, the current (default) printer, and a printer's paper bins. The program uses
// TCupsPrinterSource; tests give their own.
class TPrinterSource {
public:
    virtual ~TPrinterSource() = default;
    virtual QStringList PrinterNames() const = 0;
    virtual QString CurrentPrinterName() const = 0;
    // False when the printer's settings cannot be read; a printer without bins gives true and
    // an empty list.
    virtual bool PaperBins(const QString& printer, QList<TPaperBin>& bins) const = 0;

    // The source of the desktop's printers (CUPS).
    static TPrinterSource& System();
};
