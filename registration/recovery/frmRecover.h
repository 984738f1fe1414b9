#pragma once
#include <QStringList>

#include "database/crypto/EncTable.h"
#include "registration/recovery/RecoverStore.h"
#include "shell/forms/ValForm.h"

class QAction;
class QTableWidget;
class QTableWidgetItem;

// "Recover Registration Record": the control numbers to ask the host for (typed, or handed in
// by the transaction list, the offline sync and the report run) and, after Transmit, each
// one's recovery status. Creating the window empties the two communication tables, which hold
// the run's rows until the next recovery window. User-interface thread only.
class TfrmRecover : public TValForm {
    Q_OBJECT
public:
    explicit TfrmRecover(QWidget* parent = nullptr);
    ~TfrmRecover() override;

    // Appends a recovery row and its companion for each control number.
    void SetRecoverList(const QStringList& list);
    // Asks the host for every unsent row (tag 1 on actTransmit: unattended).
    void actTransmitExecute();
    void NewRow();
    // Of the given deals, those the last Transmit recovered pending or completed (their rows
    // answered accepted), in row order.
    QStringList SettledAmong(const QStringList& controls);
    void DeleteRow();

    TEncTable RcvrTbl, RcvrTbl2, RegTbl, RegTbl2;
    QAction* actNew = nullptr;
    QAction* actDelete = nullptr;
    QAction* actExit = nullptr;
    QAction* actTransmit = nullptr;
    QTableWidget* RcvrGrid = nullptr;

    // Whether a typed character reaches the grid: punctuation other than "#" and "&" is
    // swallowed; letters come back upper-cased in ch.
    static bool FilterChar(QChar& ch);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FillGrid();
    void CellChanged(QTableWidgetItem* item);
    void ShowError(const QString& text);
    void UpdateButtons();
    // The writes to the two recovery tables.
    TRecoverStore Store{RcvrTbl, RcvrTbl2};
    bool Filling = false;
};
