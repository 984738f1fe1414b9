/*
 * Lists the printers of a source and keeps a linked bin combo filled for the selected one. A
 * changed selection leads to PopulatePapers through the signal; linking a bin combo or refreshing
 * the list calls it directly. The source is held by a bare pointer and not deleted here, so one
 * passed in must outlive the combo.
 */
#include "shell/forms/PrinterCombo.h"

#include "shell/forms/ControlError.h"
#include "shell/forms/PrinterSource.h"

TPrinterCombo::TPrinterCombo(QWidget* parent, TPrinterSource* source)
    : QComboBox(parent), FSource(source ? source : &TPrinterSource::System()) {
    setPlaceholderText("No printers installed");
    addItems(FSource->PrinterNames());
    connect(this, &QComboBox::currentIndexChanged, this, &TPrinterCombo::PopulatePapers);
}

QString TPrinterCombo::PrinterName() const {
    return currentIndex() < 0 ? QString() : currentText();
}

void TPrinterCombo::SetPrinterName(const QString& name) {
    int index = findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0)
        index = findText(FSource->CurrentPrinterName(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    // If the current printer is not listed either, the index is -1 and nothing is selected.
    setCurrentIndex(index); // a changed selection refills the bins
}

void TPrinterCombo::SetPaperBinCombo(TPaperBinCombo* bins) {
    FBins = bins;
    PopulatePapers();
}

void TPrinterCombo::RefreshPrinters() {
    const int kept = currentIndex();
    // Clearing and refilling would send several index changes; with signals blocked the bins are
    // loaded once, at the end.
    blockSignals(true);
    clear();
    addItems(FSource->PrinterNames());
    // The row is kept, not the name: row 2 of a list that now has two printers becomes no
    // selection.
    setCurrentIndex(kept < count() ? kept : -1);
    blockSignals(false);
    PopulatePapers();
}

void TPrinterCombo::PopulatePapers() {
    if (!FBins || currentIndex() < 0)
        return;
    // Emptied before the source is asked, so a failed read cannot leave another printer's bins on
    // show.
    FBins->clear();
    QList<TPaperBin> bins;
    if (!FSource->PaperBins(PrinterName(), bins)) {
        TControlError::Raise(this, "EPrinter", "Printer device load failure: " + PrinterName());
        return;
    }
    for (const TPaperBin& bin : bins)
        FBins->addItem(bin.Name.left(24) + "=" + QString::number(bin.Number));
    FBins->setCurrentIndex(FBins->count() > 0 ? 0 : -1);
}
