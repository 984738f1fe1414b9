#pragma once
#include <QString>
#include <QStringList>

// The printers of the desktop (CUPS through Qt). With no printer installed the lists are
// empty; callers say so to the user.
class TPrinters {
public:
    static QStringList PrinterNames();
    static QString DefaultPrinterName();
    static bool Exists(const QString& name);
};
