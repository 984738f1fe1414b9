#pragma once
#include <QDialog>

#include "inventory/InvTransferReceipt.h"

class QListWidget;
class QPushButton;
class QTableWidget;
class TInvDM;

// "Transferred Inventory Received": receives the ranges of NivaInvxlist once when shown and
// shows each range's outcome.
class TNivaRecInvxForm : public QDialog {
    Q_OBJECT
public:
    explicit TNivaRecInvxForm(TInvDM& dm, QWidget* parent = nullptr);

    QTableWidget* Grid() const { return NivaRecInvxlistGrid; }
    QListWidget* Messages() const { return MessagesListBox; }
    QPushButton* OkBtn() const { return FOk; }
    void Receive();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Fill();
    void ShowRowMessages();

    TInvDM& Dm;
    TInvTransferReceipt Receipt;
    QTableWidget* NivaRecInvxlistGrid;
    QListWidget* MessagesListBox;
    QPushButton* FOk;
    QList<QStringList> RowMessages;
};
