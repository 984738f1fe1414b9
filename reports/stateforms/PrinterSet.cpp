/*
 * Lists printers and their paper bins through a TPrinterSource and turns a bin name into the tray
 * number for a print job. SetTrayIdx loads the bins afresh on each call and looks the name up in
 * them.
 */
#include "reports/stateforms/PrinterSet.h"

#include <QFileInfo>

#include "shell/forms/PrinterSource.h"

int TBinList::FindTrayIdx(const QString& name) const {
    for (const TBinDef& bin : FBins)
        if (bin.BinName == name)
            return bin.TrayIdx;
    return -1;
}

std::unique_ptr<TPrinterSet> TStateFormPrinters::LoadPrinters(const TPrinterSource& source) {
    auto set = std::make_unique<TPrinterSet>();
    // Only the name is filled in; share, server, driver and port stay empty.
    for (const QString& name : source.PrinterNames())
        set->AddPrinter(TPrinterDef{name, QString(), QString(), QString(), QString()});
    return set;
}

std::unique_ptr<TPrinterDef> TStateFormPrinters::GetDefaultPrinterDef(const TPrinterSource& source) {
    auto def = std::make_unique<TPrinterDef>();
    def->Name = source.CurrentPrinterName();
    return def;
}

void TStateFormPrinters::LoadBins(const TPrinterSource& source, const TPrinterDef& prt, TBinList& bins) {
    QList<TPaperBin> found;
    if (!source.PaperBins(prt.Name, found))
        throw EPrinterBins(QStringLiteral("The paper bins of printer %1 cannot be read.").arg(prt.Name).toStdString());
    for (const TPaperBin& bin : found)
        bins.AddBinDef(TBinDef{bin.Name, quint16(bin.Number)});
}

void TStateFormPrinters::SetTrayIdx(const TPrinterSource& source, const TPrinterDef& prt, TPrtInfo& info) {
    TBinList bins;
    try {
        LoadBins(source, prt, bins);
    } catch (const EPrinterBins&) {
        // With no bins the look-up below fails, so an unreadable printer is handled like one
        // without the named bin.
        bins.Clear();
    }
    // The index stays an int until it is checked, because -1 would become 65535 as a quint16.
    const int idx = bins.FindTrayIdx(info.BinName);
    info.TrayIdx = idx < 0 ? DefaultTray : quint16(idx);
}

bool TStateFormPrinters::IsExistingFile(const QString& path) {
    const QFileInfo info(path);
    return info.exists() && info.isFile();
}
