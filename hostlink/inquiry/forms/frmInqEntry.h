#pragma once
#include <QList>
#include <QStringList>
#include <QWidget>
#include <array>

#include "hostlink/inquiry/forms/InqEntryRules.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QStackedWidget;
class QToolButton;
class TRegDataModule;
class TTable;

// "Inquiry Entry": edits and sends the inquiries of the company's QzInq, one at a time, from
// the list of control numbers the inquiry list hands over (TRegDataModule::InqSelList with
// InqSelListWritten). A vehicle inquiry ("TINQ") asks by plate, title or VIN, a customer
// inquiry ("NINQ") by FID, SSN, licence, customer number or plate; each names a transfer into
// a registration. An inquiry whose controls are complete is marked ready ("M"); Transmit sends
// the ready ones through TInqHost and, for a VIN with "Run NMVTIS Inquiry" YES, fetches the
// title-history report. The form closes when its list empties. FormActivate and
// FormDeactivate are called by the window that hosts it (the main window's child area).
class TfrmInqEntry : public QWidget {
    Q_OBJECT
public:
    explicit TfrmInqEntry(QWidget* parent = nullptr);
    ~TfrmInqEntry() override;

    void FormActivate();
    void FormDeactivate();
    void actNewExecute();
    void actTransmitExecute();
    void actRemoveExecute();
    void actDeleteExecute();
    void actExitExecute();
    void SetPrintMode(bool toPrinter);

    // --- what tests and the list reach ---------------------------------------------------
    bool IsVehicle() const;
    void SetVehicle(bool vehicle);
    QLineEdit* VehicleKey(InqEntryRules::TVehicleKey key) const { return FVehicleKeys[key]; }
    QLineEdit* CustomerKey(InqEntryRules::TCustomerKey key) const { return FCustomerKeys[key]; }
    QComboBox* TransferCombo() const { return FTransfer; }
    QLineEdit* RegControl() const { return FRegControl; }
    QComboBox* ControlCombo() const { return FControlCombo; }
    QComboBox* RunNMVTIS() const { return FRunNMVTIS; }
    QComboBox* ForceNMVTIS() const { return FForceNMVTIS; }
    QLabel* ReadyToGoLabel() const { return FReadyLabel; }
    QLabel* RecordStatusLabel() const { return FRecordStatus; }
    QListWidget* MessagesListBox() const { return FMessages; }
    QToolButton* DisplayButton() const { return FDisplay; }
    QToolButton* PrintButton() const { return FPrint; }
    QAction* Action(const QString& name) const;
    QStringList Controls() const { return FControls; }
    QList<bool> Marks() const { return FMarks; }
    int ReadyCount() const;
    QString ShownReference() const { return FReference; }
    bool GroupValid() const;
    // Selects the entry of a control number and runs the list change.
    void SelectControl(const QString& control);
    // The user picked a transfer option (fills or empties the registration number).
    void TransferComboChange();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    TRegDataModule& Dm() const;
    TTable& Tbl() const;
    void ControlComboChange();
    void LoadShown();
    void SaveShown();
    void TypeChange();
    void EnableRules();
    void VehicleKeyRule();
    void CustomerKeyRule();
    void TransferRule();
    void Validate();
    void FillTransferCombo();
    void RefreshControlCombo();
    void UpdateCount();
    bool TransferBlocked(const QString& control);
    void TransmitInquiries();
    void DropControl(int index);
    void CloseSoon();

    std::array<QLineEdit*, InqEntryRules::VehicleKeyCount> FVehicleKeys{};
    std::array<QLineEdit*, InqEntryRules::CustomerKeyCount> FCustomerKeys{};
    QComboBox *FType = nullptr, *FTransfer = nullptr, *FControlCombo = nullptr, *FRunNMVTIS = nullptr,
              *FForceNMVTIS = nullptr;
    QLineEdit* FRegControl = nullptr;
    QStackedWidget* FPages = nullptr;
    QLabel *FReadyLabel = nullptr, *FRecordStatus = nullptr;
    QListWidget* FMessages = nullptr;
    QToolButton *FDisplay = nullptr, *FPrint = nullptr;
    QWidget* FToolBar = nullptr;
    QList<QAction*> FActions;

    QStringList FControls;
    QList<bool> FMarks;
    QString FReference;      // TInqFields.Reference of the shown inquiry
    QString FBatchSeq;       // its ready mark
    bool FLoaded = false;    // a row is shown
    bool FEnableRules = false;
    bool FLoading = false;
    bool FSkipSave = true;   // after creation, New and Delete the next list change does not save
    bool FTransmitting = false;
    bool FClosing = false;
    bool FActive = false;  // activated and not yet deactivated
};
