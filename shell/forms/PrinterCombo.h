#pragma once
#include <QComboBox>
#include <QPointer>

#include "shell/forms/PaperBinCombo.h"

class TPrinterSource;

// The installed printers, in the platform's order; choosing one refills the linked paper-bin
// combo with that printer's bins (the first bin selected). With no printer installed the list
// is empty and says "No printers installed". A printer whose settings cannot be read leaves the
// bins empty and sends "Printer device load failure: <printer>" to TControlError.
class TPrinterCombo : public QComboBox {
    Q_OBJECT
public:
    // source nullptr: the desktop's printers.
    explicit TPrinterCombo(QWidget* parent = nullptr, TPrinterSource* source = nullptr);

    // The selected printer's name, empty when none.
    QString PrinterName() const;
    // Selects that printer, or the platform's current printer when none has that name.
    void SetPrinterName(const QString& name);
    TPaperBinCombo* PaperBinCombo() const { return FBins; }
    void SetPaperBinCombo(TPaperBinCombo* bins);

    void RefreshPrinters();
    void PopulatePapers();

private:
    TPrinterSource* FSource;
    QPointer<TPaperBinCombo> FBins;
};
