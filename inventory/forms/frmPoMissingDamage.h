#pragma once
#include <memory>

#include "shell/forms/ValForm.h"

class QLabel;
class QTableWidget;
class TInvDM;
class TPoMissingDamage;

// "Missing / Damaged": the items of the current order line's receipt, one per row, whose
// statuses are set by key (A or U, D, M); OK splits the line into runs of equal status, Cancel
// puts every row back to the line's own status and keeps the dialog open.
class TfrmPoMissingDamage : public TValForm {
    Q_OBJECT
public:
    TfrmPoMissingDamage(TInvDM& dm, bool titleClerk, QWidget* parent = nullptr);
    ~TfrmPoMissingDamage() override;

    QTableWidget* Grid = nullptr;
    QLabel* lblSeries = nullptr;

    void OkClick();
    void CancelClick();
    // A key on the grid's row (the row becomes current first); every key is swallowed.
    void KeyOnRow(int row, QChar key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Reload();

    TInvDM& Dm;
    std::unique_ptr<TPoMissingDamage> Rules;
};
