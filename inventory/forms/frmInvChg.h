#pragma once
#include <QDialog>
#include <QList>

class QListWidget;
class QPushButton;

// "Inventory Change": the new status (and for "Assigned" the station) for the selected items.
// Reserved, Pending and Transmitted are offered in root mode only; Unassigned and Assigned only
// at a title-clerk station. Missing, Damaged and Returned must be confirmed; Returned asks
// for its reason (a cancelled reason keeps the dialog open).
class TfrmInvChg : public QDialog {
    Q_OBJECT
public:
    struct TStation {
        QString Name;
        int Id;
    };
    // stations: every station but the first (offered at a title-clerk station only).
    TfrmInvChg(bool titleClerk, const QList<TStation>& stations, QWidget* parent = nullptr);

    static inline const QString Warning = QStringLiteral(
        "You are choosing to mark inventory as Missing, Returned, or Damaged\rif you continue you will not be able to "
        "use these items.\r\rAre you sure you want to take this action?");

    bool IsRootUser = false;
    QString NewInvStatus;
    int StationId = -1;
    QString RegReasonCode;
    QString PoliceID;
    QString Serial;

    QListWidget* StatusList() const { return lbStatus; }
    QListWidget* StationList() const { return lbStation; }
    QPushButton* OkBtn() const { return FOk; }
    // Selects a status (by its text) or a station (by row) as a click would.
    void ChooseStatus(const QString& text);
    void ChooseStation(int row);
    void OkBtnClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Refresh();

    bool TitleClerk;
    QListWidget* lbStatus;
    QListWidget* lbStation;
    QPushButton* FOk;
    QPushButton* FCancel;
};
