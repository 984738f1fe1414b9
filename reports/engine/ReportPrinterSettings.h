#pragma once
#include <QPageSize>
#include <QString>

// The paper the station prints on: every report is laid out on it and the state's PDF forms
// are fitted onto it, whatever a queue's own default paper is.
inline QPageSize StationPaper() { return QPageSize(QPageSize::Letter); }

// How a report goes to a printer: which printer, which paper bin, how many copies. Printer
// index is a position in the installed printers' list (-1: the default printer); a printer name,
// when given, wins over the index. Bin codes are the platform's paper-source numbers (1 upper,
// 2 lower, 3 middle, 4 manual, 5 envelope, 7 automatic, ...; 0 automatic). OutputFileName sends
// the job to a PDF file instead of a printer (print to file).
struct TReportPrinterSettings {
    int PrinterIndex = -1;
    QString PrinterName;
    int Copies = 1;
    bool UseCustomBinCode = false;
    int CustomBinCode = 0;
    int OutputBin = 0;
    QString OutputFileName;
};
