#pragma once
#include <QDialog>
#include <QList>

#include "database/engine/DataSet.h"
#include "inventory/InvStatusUpdate.h"

class QListWidget;
class QPushButton;
class QTableWidget;
class TInvDM;

// "Inventory Status Update": the pending changes as ranges, withdrawn with "&Delete" or sent
// to the state with "&Send"; the host's answer shows per range. Closing recounts the series
// and sets the company's status-report flag.
class TNivaInvxForm : public QDialog {
    Q_OBJECT
public:
    explicit TNivaInvxForm(TInvDM& dm, QWidget* parent = nullptr);
    ~TNivaInvxForm() override;

    QTableWidget* Grid() const { return NivaInvxlistGrid; }
    QListWidget* Messages() const { return MessagesListBox; }
    QPushButton* SendBtn() const { return FSend; }
    QPushButton* DeleteBtn() const { return FDelete; }
    QPushButton* ExitBtn() const { return FExit; }

    void BuildList();
    void SendBtnClick();
    void DeleteBtnClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Fill();
    void ShowRowMessages();
    void RefreshButtons();

    TInvDM& Dm;
    TInvStatusUpdate Rules;
    QList<TBookmark> Rows;
    QTableWidget* NivaInvxlistGrid;
    QListWidget* MessagesListBox;
    QPushButton* FSend;
    QPushButton* FDelete;
    QPushButton* FExit;
    QPushButton* FHelp;
    bool Built = false;
};
