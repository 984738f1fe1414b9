#pragma once
#include <QString>

class QPrinter;
class TPdfDocument;

// Prints the pages of a document on a printer that is already set up (printer, paper, copies,
// page range from the print dialog; 0 to 0 means all pages). Each page is rendered at the
// printer's resolution (at most MaxDpi), fitted into the printable area keeping its proportions
// and centred there; with autoRotate a landscape page on portrait paper (or the other way
// round) is turned a quarter first, so it fills the paper. False, with a reason, when nothing
// could be printed.
class TPdfPrintJob {
public:
    static constexpr int MaxDpi = 300;
    static bool Print(const TPdfDocument& document, QPrinter& printer, QString& error, bool autoRotate = false);
};
