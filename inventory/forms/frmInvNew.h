#pragma once
#include <QDialog>

#include "inventory/InvNewSeries.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TInvDM;

// "New Inventory": a series entered by hand (type, first and last serial, count). The dialog
// stays open for the next series; "Te&mplate" adds an inventory type.
class TfrmInvNew : public QDialog {
    Q_OBJECT
public:
    explicit TfrmInvNew(TInvDM& dm, QWidget* parent = nullptr);

    QComboBox* Series() const { return FSeries; }
    QLineEdit* BegSerial() const { return FBeg; }
    QLineEdit* EndSerial() const { return FEnd; }
    QLineEdit* BatchCount() const { return FCount; }
    QLabel* BeginFormat() const { return FBeginFormat; }
    QLabel* EndFormat() const { return FEndFormat; }
    QPushButton* OkBtn() const { return FOk; }
    QPushButton* TemplateBtn() const { return FTemplate; }

    void FillTypes();
    void OkBtnClick();
    void TemplateBtnClick();
    // Leaving a serial field: its format message (an error box) when it fails.
    void SerialExit(QLineEdit* field);

private:
    void FieldChanged(bool seriesChanged);

    TInvDM& Dm;
    TInvNewSeries Rules;
    QComboBox* FSeries;
    QLineEdit* FBeg;
    QLineEdit* FEnd;
    QLineEdit* FCount;
    QLabel* FBeginFormat;
    QLabel* FEndFormat;
    QPushButton* FOk;
    QPushButton* FTemplate;
    QPushButton* FExit;
};
