#pragma once
#include <QDialog>

#include "registration/entry/RegPlateRules.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QPushButton;

// "Registration Backout": the clerk confirms a backout by choosing one of four reasons; OK
// stays disabled until one is chosen. The reason is asked for, not passed on (the inventory
// disposition follows from the deal's letter).
class TRegBackoutForm : public QDialog {
    Q_OBJECT
public:
    explicit TRegBackoutForm(QWidget* parent = nullptr);

    static const QStringList& Reasons();

    // No control stands behind these; callers take nothing from them.
    TRegPlateRules::TBackoutInventory InventoryDisposition = TRegPlateRules::biNone;
    QString RegReasonCode;

    // The chosen reason's index, -1 for none.
    int ReasonIndex() const;
    void SelectReason(int index);

    QGroupBox* rdgReasonCode = nullptr;
    QLabel* panReasonCodeMessage = nullptr;
    QPushButton* OkBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

    // Shows the dialog modally; true on OK. A failure while showing counts as Cancel.
    static bool Ask(QWidget* parent);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QButtonGroup* Group = nullptr;
};
