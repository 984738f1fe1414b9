#include "platform/Printers.h"

#include <QPrinterInfo>

QStringList TPrinters::PrinterNames() { return QPrinterInfo::availablePrinterNames(); }

QString TPrinters::DefaultPrinterName() { return QPrinterInfo::defaultPrinterName(); }

bool TPrinters::Exists(const QString& name) {
    return !name.isEmpty() && PrinterNames().contains(name, Qt::CaseInsensitive);
}
