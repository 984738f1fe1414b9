#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QPrinter;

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
    // After a print to printer whose last job number was before: the queue's newer job is
    // followed until CUPS says it completed or stopped, for at most waitMs (the clerk is held no
    // longer; a job still queued or printing then counts as taken). Empty when it completed or
    // is still on its way, else the sentence for the clerk: the job never reached the queue, or
    // CUPS aborted, cancelled, held or stopped it (with CUPS's reason). A held or stopped job is
    // cancelled (Withdrawn).
    static QString JobProblem(const QString& printer, int before, int waitMs = DefaultJobWaitMs);
    static constexpr int DefaultJobWaitMs = 5000;

    // What CUPS tells of one job.
    struct TJobState {
        bool Known = false;  // false when CUPS could not be asked about the job
        int State = 0;       // IPP job-state: 3 pending, 4 held, 5 processing, 6 stopped,
                             // 7 cancelled, 8 aborted, 9 completed
        QString Reason;      // the printer's message for the job, else its state reasons
    };
    static TJobState JobState(int jobId);
    // The sentence for the clerk of a job in that state (empty while it is queued, printing or
    // completed).
    static QString JobStateProblem(const QString& printer, int jobId, const TJobState& state);
    // Cancels a job of the queue; false when CUPS refused or could not be asked.
    static bool CancelJob(const QString& printer, int jobId);
    // A held or stopped job cancelled, so what is told as not printed never prints later; when
    // it cannot be cancelled the clerk is told it waits in the queue.
    static QString Withdrawn(const QString& printer, int jobId, const TJobState& state);

    // Where a print the clerk is told did not come out is written (the station's error log),
    // so support can tell afterwards what was not printed.
    static void SetFailureLog(std::function<void(const QString& line)> log);
    // Writes "Not printed: <what>: <problem>" there; returns problem, for telling the clerk.
    static QString Failed(const QString& what, const QString& problem);

    // One print through Qt to a printer of the desktop, checked on the CUPS side: Qt hands the
    // job over and answers success whatever CUPS did with it, so the queue is asked before and
    // the job followed after. A printer writing a file is not checked.
    class TJobCheck {
    public:
        // Empty when the queue takes jobs, else the sentence for the clerk (print nothing then).
        QString Before(const QPrinter& printer);
        // Empty when the job printed or is on its way, else the sentence for the clerk.
        QString After() const;

    private:
        QString Printer;
        int LastJob = -1;
    };
};
