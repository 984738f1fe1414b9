#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// The printers of the desktop (CUPS through Qt). With no printer installed the lists are
// empty; callers say so to the user.
class TPrinters {
public:
    static QStringList PrinterNames();
    static QString DefaultPrinterName();
    static bool Exists(const QString& name);

    // One choice of a printer's "InputSlot" option (its tray) and the bin number the printer
    // settings store for it: the standard trays their usual numbers (Upper 1, Lower 2,
    // Middle 3, Manual 4, Envelope 5, ..., Auto 7, Tractor 8, ..., Cassette 14), every other
    // tray 257 and up in listed order.
    struct TInputSlot {
        QString Choice;
        int Number = 0;
    };
    // The trays of an "lpoptions -p <printer> -l" listing, in listed order (empty when it has
    // no InputSlot line).
    static QList<TInputSlot> ParseInputSlots(const QString& listing);
    // The printer's tray choice of a bin number, as the CUPS client lists it; empty when the
    // bin is 0 (the printer's own choice), the printer has no such tray or its options cannot
    // be read.
    static QString InputSlotOfBin(const QString& printer, int bin);

    // What the CUPS client tells of a queue before a job goes to it ("lpstat -p -a" in the C
    // locale): empty when it is there, enabled and accepting jobs, else the sentence for the
    // clerk. Empty too when the client cannot be asked (no lpstat): Qt then prints as before.
    static QString QueueProblem(const QString& printer);
    // QueueProblem from the client's answer: its exit code, standard output and error.
    static QString ParseQueueProblem(const QString& printer, int exitCode, const QString& output, const QString& error);
    // The highest job number CUPS keeps for the queue ("lpstat -W all -o"): 0 when it has none,
    // -1 when the client cannot be asked.
    static int LastJobId(const QString& printer);
    static int ParseLastJobId(const QString& printer, const QString& listing);
    // After a print to printer whose last job number was before: empty when CUPS holds a newer
    // job of the queue, else the sentence for the clerk (the job never reached the queue).
    static QString JobProblem(const QString& printer, int before);
};
