/*
 * Passes each property straight through to one section of an ini file and turns the stored printer
 * name into a position among the installed printers. The section follows the group number, so the
 * group has to be right before any property is used. SetPrinter and SetQRPrinter combine these
 * reads to fill a report's printer settings. GetPrinterSetting hands every caller the same object,
 * so choosing a group there changes it for everyone who still holds the reference.
 */
#include "reports/printing/QuorPrinterSetting.h"

#include <memory>

#include "platform/Messages.h"
#include "platform/Printers.h"
#include "reports/engine/Report.h"
#include "platform/RegistryStore.h"
#include "shell/MarlowIniFile.h"

namespace {
// The holder is a function-local static, made on first use, so it does not depend on the order in
// which other files' globals are set up.
std::unique_ptr<TQuorPrinterSetting>& Shared() {
    static std::unique_ptr<TQuorPrinterSetting> setting;
    return setting;
}

// These names are the keys in saved files: renaming one makes existing stations fall back to the
// default for that setting.
const QString kPrinterName = QStringLiteral("PrinterName");
const QString kCopies = QStringLiteral("Copies");
const QString kLeftMargin = QStringLiteral("LeftMargin");
const QString kTopMargin = QStringLiteral("TopMargin");
const QString kPaperBinName = QStringLiteral("PaperBinName");
const QString kPaperIndex = QStringLiteral("PaperIndex");
const QString kPaperLength = QStringLiteral("PaperLength");
const QString kCustomerCopy = QStringLiteral("CustomerCopy");
} // namespace

TQuorPrinterSetting::TQuorPrinterSetting(int group, const QString& iniFileName) : FileName(iniFileName) {
    SetPrinterIndex(group);
}

QString TQuorPrinterSetting::DefaultFileName() { return ConfigFolder() + QStringLiteral("PLPrinter.INI"); }

// Group and section name change together; group 3 gives "PrinterSetting3".
void TQuorPrinterSetting::SetPrinterIndex(int group) {
    Group = group;
    SectionName = SectionOf(group);
}

// The stored number is handed on without a range check.
int TQuorPrinterSetting::ReadInt(const QString& key, int def) const {
    TMarlowIniFile ini(icMarlow, FileName);
    return ini.GetValue(key, itInteger, SectionName, def).toInt();
}

void TQuorPrinterSetting::WriteInt(const QString& key, int value) {
    TMarlowIniFile ini(icMarlow, FileName);
    ini.SetValue(key, value, SectionName, itInteger);
}

// The default is asked for at each read, so a group without a stored name follows the system's
// default printer when that changes.
QString TQuorPrinterSetting::PrinterName() const {
    TMarlowIniFile ini(icMarlow, FileName);
    return ini.GetValue(kPrinterName, itString, SectionName, TPrinters::DefaultPrinterName()).toString();
}

void TQuorPrinterSetting::SetPrinterName(const QString& value) {
    TMarlowIniFile ini(icMarlow, FileName);
    ini.SetValue(kPrinterName, value, SectionName, itString);
}

int TQuorPrinterSetting::Copies() const { return ReadInt(kCopies, 1); }
void TQuorPrinterSetting::SetCopies(int value) { WriteInt(kCopies, value); }
int TQuorPrinterSetting::LeftMargin() const { return ReadInt(kLeftMargin, 0); }
void TQuorPrinterSetting::SetLeftMargin(int value) { WriteInt(kLeftMargin, value); }
int TQuorPrinterSetting::TopMargin() const { return ReadInt(kTopMargin, 0); }
void TQuorPrinterSetting::SetTopMargin(int value) { WriteInt(kTopMargin, value); }
int TQuorPrinterSetting::PaperIndex() const { return ReadInt(kPaperIndex, 0); }
void TQuorPrinterSetting::SetPaperIndex(int value) { WriteInt(kPaperIndex, value); }
int TQuorPrinterSetting::PaperLength() const { return ReadInt(kPaperLength, 0); }
void TQuorPrinterSetting::SetPaperLength(int value) { WriteInt(kPaperLength, value); }

// This is only the bin's name; SetPrinter selects the bin by PaperIndex.
QString TQuorPrinterSetting::PaperBinName() const {
    TMarlowIniFile ini(icMarlow, FileName);
    return ini.GetValue(kPaperBinName, itString, SectionName, QStringLiteral("Automatically Select")).toString();
}

void TQuorPrinterSetting::SetPaperBinName(const QString& value) {
    TMarlowIniFile ini(icMarlow, FileName);
    ini.SetValue(kPaperBinName, value, SectionName, itString);
}

bool TQuorPrinterSetting::CustomerCopy() const {
    TMarlowIniFile ini(icMarlow, FileName);
    return ini.GetValue(kCustomerCopy, itBoolean, SectionName, false).toBool();
}

void TQuorPrinterSetting::SetCustomerCopy(bool value) {
    TMarlowIniFile ini(icMarlow, FileName);
    ini.SetValue(kCustomerCopy, value, SectionName, itBoolean);
}

// With "Front" and "Back" installed, "back" gives 1, and "Side" gives -1 without trying the
// default. An empty name with default "Back" gives 1 and sets undefinedName.
int TQuorPrinterSetting::IndexOfPrinterIn(const QString& name, const QStringList& installed,
                                          const QString& defaultName, bool* undefinedName) {
    if (undefinedName)
        *undefinedName = false;
    if (!name.isEmpty()) {
        for (int i = 0; i < installed.size(); ++i)
            if (installed.at(i).compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    if (installed.isEmpty())
        return -1;
    if (undefinedName)
        *undefinedName = true;
    // Unlike the search above, this match is case-sensitive; a default that is not in the list
    // gives -1 with undefinedName still set.
    return int(installed.indexOf(defaultName));
}

// May open a message box, and so may SetPrinter and SetQRPrinter, which call it.
int TQuorPrinterSetting::IndexOfPrinter() const {
    bool undefinedName = false;
    const int index =
        IndexOfPrinterIn(PrinterName(), TPrinters::PrinterNames(), TPrinters::DefaultPrinterName(), &undefinedName);
    if (undefinedName)
        TMessages::Instance().ShowMessage(QStringLiteral("Printer was not defined.  Selecting default printer."));
    return index;
}

void TQuorPrinterSetting::SetPrinter(TReport& report) const {
    TReportPrinterSettings& printer = report.PrinterSettings;
    printer.PrinterIndex = IndexOfPrinter();
    // The name is emptied so that an earlier one does not compete with the index just set.
    printer.PrinterName.clear();
    printer.UseCustomBinCode = true;
    printer.CustomBinCode = PaperIndex();
    printer.Copies = Copies();
}

// Leaves the bin settings as they are, unlike SetPrinter.
void TQuorPrinterSetting::SetQRPrinter(TReportPrinterSettings& printer) const {
    printer.PrinterIndex = IndexOfPrinter();
    printer.PrinterName.clear();
    printer.Copies = Copies();
}

// A reference taken for group 1 reads and writes group 3 as soon as somebody asks for group 3.
TQuorPrinterSetting& GetPrinterSetting(int group) {
    std::unique_ptr<TQuorPrinterSetting>& shared = Shared();
    if (!shared)
        shared = std::make_unique<TQuorPrinterSetting>(group);
    else
        shared->SetPrinterIndex(group);
    return *shared;
}

// References handed out earlier are invalid after this. The next GetPrinterSetting builds a new
// object and works out the ini path again.
void FreePrinterSetting() { Shared().reset(); }
