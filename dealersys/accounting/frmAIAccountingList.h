#pragma once
#include <QStringList>
#include <QWidget>
#include <functional>

#include "dealersys/accounting/AIAcctgTrans.h"

class QAction;
class QTableWidget;
class TqrPostingStatus;

// "Accounting List": the posting-status rows of the company, from which a day is posted
// (New), posted again (Transmit), removed from this station (Delete) or printed (Display).
// The accounting dialog, the date prompt and the preview are reached through the hooks below,
// which default to the real windows (tests replace them).
class TfrmAIAccountingList : public QWidget {
    Q_OBJECT
public:
    explicit TfrmAIAccountingList(QWidget* parent = nullptr);
    ~TfrmAIAccountingList() override;

    QString TransactionDate;
    QTableWidget* grdAccounting = nullptr;
    QAction* actNew = nullptr;
    QAction* actDelete = nullptr;
    QAction* actTransmit = nullptr;
    QAction* actDisplay = nullptr;
    QAction* actExit = nullptr;

    // Runs the accounting dialog modally for a job and a voucher date.
    std::function<void(TAcctInterfaceProcessType, const QString& voucherDate)> RunJob;
    // The new-request dialog: the chosen date as mm/dd/yyyy, or "".
    std::function<QString()> AskDate;
    // Shows the prepared report.
    std::function<void(TqrPostingStatus&)> ShowReport;
    // Called once when the window closes (the main window forgets it).
    std::function<void()> OnClosed;

    void New();
    void Delete();
    void Transmit();
    void Display();
    // Reads the status rows again (ordered by voucher date).
    void LoadRows();

    // The posting option New and Transmit look at: the KPX record's for "KPX", "S" for "RR".
    static QString ActivePostingOption();
    // The voucher dates of the selected rows, or of the current row when none is selected.
    QStringList SelectedVoucherDates() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QList<int> SelectedRows() const;
    QString Cell(int row, int column) const;
};
