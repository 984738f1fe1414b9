#pragma once
#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QPushButton;

enum TStatusCorrection { scAccept, scMissing, scDamaged };
enum TCorrectionInvType { citPlate, citMultiUsePlate, citMonth, citYear };

// "Inventory Correction": what became of a reserved plate or decal that the clerk replaces
// (accepted back into stock, missing or damaged).
class TInvCorrForm : public QDialog {
    Q_OBJECT
public:
    explicit TInvCorrForm(QWidget* parent = nullptr);

    void SetSerialNumber(const QString& serial);
    TStatusCorrection StatusCorrection() const;
    void SetStatusCorrection(TStatusCorrection value);
    // Sets the group's caption "Plate", "Multi-Use Plate", "Month" or "Year".
    void SetCorrectionInvType(TCorrectionInvType type);
    // "A", "M" or "D" of the selected item.
    QString StatusCode() const { return FStatusCode; }

    QLineEdit* edSerialNumber = nullptr;
    QGroupBox* rgbStatusCorrection = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    // Shows the dialog for a serial; true on OK with the chosen status letter.
    static bool Ask(QWidget* parent, const QString& serial, TCorrectionInvType type, QString& statusCode);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void UpdateStatusCode();

    QButtonGroup* Group = nullptr;
    QString FStatusCode = QStringLiteral("A");
};
