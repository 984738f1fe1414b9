#pragma once
#include <QDialog>

class QPushButton;

// "Inventory Delete Confirmation": delete the selected series (mrOk), return it to the state
// (mrYes) or cancel.
class TfrmInvDelBatch : public QDialog {
    Q_OBJECT
public:
    explicit TfrmInvDelBatch(QWidget* parent = nullptr);
    QPushButton* CancelBtn() const { return FCancel; }
    QPushButton* ReturnBtn() const { return FReturn; }
    QPushButton* DeleteBtn() const { return FDelete; }

private:
    QPushButton* FCancel;
    QPushButton* FReturn;
    QPushButton* FDelete;
};
