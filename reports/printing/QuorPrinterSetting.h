#pragma once
#include <QString>
#include <QStringList>

class TReport;
struct TReportPrinterSettings;

// The printer settings of one report group, kept in the station's printer-settings ini
// ("PLPrinter.INI" in the station's data folder, section "PrinterSetting" + group number):
// group 1 general reports, 2 registration card without decal, 3 temporary tag, 4 registration
// card with decal. Nothing is cached: every property read opens the file and takes the key with
// its default (a group never configured reads the current system printer, one copy, no
// offsets, bin 0), every write goes to the file at once (a file that cannot be written throws
// EIniFileException). Reads never create the file.
//
// Offsets (LeftMargin, TopMargin) are in hundredths of the report's page unit.
class TQuorPrinterSetting {
public:
    explicit TQuorPrinterSetting(int group, const QString& iniFileName = DefaultFileName());

    // ConfigFolder() + "PLPrinter.INI".
    static QString DefaultFileName();
    static QString SectionOf(int group) { return QStringLiteral("PrinterSetting") + QString::number(group); }

    const QString& IniFileName() const { return FileName; }
    int PrinterIndex() const { return Group; }
    // Points the object at another group (the section name follows).
    void SetPrinterIndex(int group);
    const QString& Section() const { return SectionName; }

    QString PrinterName() const;
    void SetPrinterName(const QString& value);
    int Copies() const;
    void SetCopies(int value);
    int LeftMargin() const;
    void SetLeftMargin(int value);
    int TopMargin() const;
    void SetTopMargin(int value);
    QString PaperBinName() const;
    void SetPaperBinName(const QString& value);
    int PaperIndex() const;
    void SetPaperIndex(int value);
    int PaperLength() const;
    void SetPaperLength(int value);
    bool CustomerCopy() const;
    void SetCustomerCopy(bool value);

    // The group's printer as a position in the installed printers' list (letter case ignored);
    // -1 when it is not installed (the default printer prints then). An empty name shows
    // "Printer was not defined.  Selecting default printer." and gives the default printer's
    // position; with no printer installed at all there is nothing to select: -1, no message.
    int IndexOfPrinter() const;
    // The same rule over a given list of installed printers and default printer name; tells
    // through undefinedName whether the "not defined" message is due.
    static int IndexOfPrinterIn(const QString& name, const QStringList& installed, const QString& defaultName,
                                bool* undefinedName = nullptr);
    // Gives a report the group's printer, paper bin (as custom bin code) and copies.
    void SetPrinter(TReport& report) const;
    // Gives printer settings the group's printer and copies.
    void SetQRPrinter(TReportPrinterSettings& printer) const;

private:
    int ReadInt(const QString& key, int def) const;
    void WriteInt(const QString& key, int value);

    QString FileName;
    int Group = 1;
    QString SectionName;
};

// The one shared settings object, made on the first call and re-pointed at group on every
// later one; a caller finishes with it before asking for another group.
TQuorPrinterSetting& GetPrinterSetting(int group);
// Forgets the shared object (program start and end; tests between stations).
void FreePrinterSetting();
