#pragma once
#include <QDialog>
#include <memory>

#include "dealersys/accounting/AIAcctgTrans.h"

class QLabel;
class QPushButton;

// The accounting dialog "Accounting Interface": runs one job (send, restore, post a day) the
// first time it is shown and shows its progress; OK closes it once the job ended. The daily
// run never shows it and calls DoAICommTransactions itself.
class TdlgAIAcctgTrans : public QDialog {
    Q_OBJECT
public:
    explicit TdlgAIAcctgTrans(QWidget* parent = nullptr);
    ~TdlgAIAcctgTrans() override;

    TAIAcctgTrans& Job() { return *FJob; }
    void DoAICommTransactions() { FJob->DoAICommTransactions(); }

    QLabel* lbldlgAIAcctgTransAction = nullptr;
    QLabel* CommPanel = nullptr;
    QPushButton* btnOK = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::unique_ptr<TAIAcctgTrans> FJob;
    bool Activated = false;
};
