/*
 * Feeds recorded texts of the CUPS client to the two parsers, so no printer or scheduler is
 * needed. One parser turns the exit code, output and error text into the sentence shown to the
 * clerk, the other finds the newest job number of a queue.
 */
#include <gtest/gtest.h>

#include "platform/Printers.h"

namespace {

// What the CUPS client says of a queue, read as the clerk is told it (C locale texts).
TEST(PrinterQueue, TheClientsAnswerTellsWhyAQueueWouldNotPrint) {
    // The reason in brackets comes from the indented line under the state it belongs to, and the
    // brackets are left out when there is none. A queue both stopped and refusing is told as
    // refusing. With exit code 1 the error text decides: an invalid destination means the printer
    // is not installed, and anything else is quoted as the cause of not reaching it.
    const struct {
        const char* Behaviour;
        int ExitCode;
        const char* Output;
        const char* Error;
        const char* Told; // "" when the queue prints
    } cases[] = {
        {"idle and accepting", 0,
         "printer PDF is idle.  enabled since Fri Dec 25 08:15:55 2026\nPDF accepting requests since Fri Dec "
         "25 2026\n",
         "", ""},
        {"printing and accepting", 0,
         "printer PDF now printing PDF-7.  enabled since Fri Dec 25 2026\nPDF accepting requests since Fri "
         "Dec 25 2026\n",
         "", ""},
        {"stopped", 0,
         "printer PDF disabled since Fri Dec 25 2026 -\n\tPaused\nPDF accepting requests since Fri Dec 25 "
         "2026\n",
         "", "The printer PDF is stopped (Paused): nothing was printed."},
        {"refusing", 0,
         "printer PDF is idle.  enabled since Fri Dec 25 2026\nPDF not accepting requests since Fri Dec 25 "
         "2026 -\n"
         "\tRejecting Jobs\n",
         "", "The printer PDF does not accept jobs (Rejecting Jobs): nothing was printed."},
        {"stopped and refusing", 0,
         "printer PDF disabled since Fri Dec 25 2026 -\n\tRejecting Jobs\nPDF not accepting requests since "
         "Fri Dec 25 "
         "2026 -\n\tRejecting Jobs\n",
         "", "The printer PDF does not accept jobs (Rejecting Jobs): nothing was printed."},
        {"refusing without a reason", 0, "PDF not accepting requests since Fri Dec 25 2026 -\n", "",
         "The printer PDF does not accept jobs: nothing was printed."},
        {"gone", 1, "", "lpstat: Invalid destination name in list \"PDF\".\n",
         "The printer PDF is not installed: nothing was printed."},
        {"no scheduler", 1, "", "lpstat: Bad file descriptor\n",
         "The printer PDF cannot be reached (lpstat: Bad file descriptor): nothing was printed."},
    };
    // An empty result means the queue would print, so the two good cases expect an empty text.
    for (const auto& c : cases)
        EXPECT_EQ(TPrinters::ParseQueueProblem("PDF", c.ExitCode, c.Output, c.Error),
                  QString::fromUtf8(c.Told))
            << c.Behaviour;
}

TEST(PrinterQueue, TheLastJobIsTheHighestNumberOfThatQueueOnly) {
    // The job's id is the queue's name, a hyphen and a number. PDF_2 starts with the same letters
    // as PDF, so matching by prefix alone would give 40 for PDF.
    const QString listing = QStringLiteral("PDF-3                   root   1024   Fri Dec 25 2026\n"
                                           "PDF-12                  root   2048   Fri Dec 25 2026\n"
                                           "PDF_2-40                root   2048   Fri Dec 25 2026\n"
                                           "pdf-9                   root   1024   Fri Dec 25 2026\n");
    // The numbers are compared as numbers: as text, 3 would come after 12.
    EXPECT_EQ(TPrinters::ParseLastJobId("PDF", listing), 12);
    EXPECT_EQ(TPrinters::ParseLastJobId("PDF_2", listing), 40);
    // Zero stands for no job at all.
    EXPECT_EQ(TPrinters::ParseLastJobId("PDF", QString()), 0);
}

} // namespace
