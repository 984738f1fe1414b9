#pragma once
#include <QStringList>

#include "registration/entry/RegDealStore.h"
#include "registration/entry/RegPreloadStore.h"
#include "shell/forms/ValForm.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TRegDataModule;

// "New Transaction": the new-deal dialog. Fixes the deal type, the control number (proposed
// from the company's numbering) and the template, and can preload the deal from plate, title
// or VIN inquiries at the host. Done creates the deal's two rows (or rewrites the row a preload
// made); the caller reads the result and ControlNumberBox and frees the dialog. Result: Accepted
// (a deal was created or prepared), mrIgnore (load the existing deal), Rejected (cancelled).
class TfrmRegNew : public TValForm {
    Q_OBJECT
public:
    static constexpr int ResultIgnore = 3;

    explicit TfrmRegNew(TRegDataModule& dm, QWidget* parent = nullptr);

    // The deal type index (0 title and registration ... 4 salvage title only; -1 none checked).
    int DealType() const;
    void SetDealType(int index);
    // The processing of TransProcGroup: 0 one-step, 1 two-step.
    int ProcIndex() const;
    int SelectedTemplateId() const;
    QString ControlNumber() const;

    void ControlNumberChange();
    // Leaving the control number box: offers to load an existing deal. False when the box was
    // emptied again.
    bool ControlNumberExit();
    void PreloadClick();
    // The Done logic; fromPreload when a successful preload runs it.
    void DoneClick(bool fromPreload = false);
    // Writes the VIN of the preload box into the new deal when it has none.
    void KeepPreloadVin(const QString& control);

    QRadioButton* rbDealType[5] = {};
    QLineEdit* ControlNumberBox = nullptr;
    QComboBox* DefaultsCombo = nullptr;
    QLineEdit* edtTitle = nullptr;
    QLineEdit* edtVIN = nullptr;
    QLineEdit* edtPlateBox = nullptr;
    QPushButton* PreloadBtn = nullptr;
    QPushButton* DoneBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;
    QGroupBox* TransProcGroup = nullptr;
    QGroupBox* InquiryGroup = nullptr;
    QRadioButton* rbOneStep = nullptr;
    QRadioButton* rbTwoStep = nullptr;
    QButtonGroup* InquiryResults = nullptr;

    static inline const QString ExistsQuestion =
        QStringLiteral("This registration exists in the database. Do you wish to load the existing registration?");
    static inline const QString CancelRefused = QStringLiteral(
        "Registration record created based on the Preload parameter, Cancel not allowed.\rPlease press Done button to "
        "continue.");

public slots:
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ApplyProcessing();
    void PreloadFieldsChanged(QLineEdit* edited);
    bool RowExists(const QString& control);
    // The company's next number, past numbers already taken by deals.
    QString ProposedControl();

    TRegDataModule& Dm;
    // The dialog's writes: the deal's row, the preload requests.
    TRegDealStore Store{Dm};
    TRegPreloadStore Preloads{Dm};
    int RememberedType = 0;
    int RememberedTemplatePos = 0;
    int RememberedInquiry = 0;
    int DefaultProc = 1;
    bool Cancelling = false;
    // The control number whose row this dialog's own preload made ("" when none).
    QString PreloadedControl;
};
