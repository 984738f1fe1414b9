#pragma once
#include <QComboBox>

// The paper bins of one printer, as items "<bin name>=<bin number>" of which only the name is
// shown. Filled by its TPrinterCombo.
class TPaperBinCombo : public QComboBox {
    Q_OBJECT
public:
    explicit TPaperBinCombo(QWidget* parent = nullptr);

    // The number of the selected bin; -1 when nothing is selected or the number is no number.
    int PaperBin() const;
    // Selects the bin with exactly that number, else the first bin (none when empty).
    void SetPaperBin(int bin);
    QString PaperBinName() const;
    // Selects the first bin of that name, none when there is none.
    void SetPaperBinName(const QString& name);

    static QString NamePart(const QString& item);
    static QString NumberPart(const QString& item);

protected:
    void paintEvent(QPaintEvent* event) override;
};
