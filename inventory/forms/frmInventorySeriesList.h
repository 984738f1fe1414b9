#pragma once
#include <QStringList>

#include "shell/forms/ValForm.h"

class QComboBox;
class QPushButton;
class TInvDM;

// "Inventory Series Selection": a sorted drop-down of inventory-type descriptions. OK (or a
// double click) positions the module's type table on the chosen type; Cancel empties the
// choice. The caller reads SelectedText afterwards: empty means nothing was chosen.
class TfrmInventorySeriesList : public TValForm {
    Q_OBJECT
public:
    explicit TfrmInventorySeriesList(TInvDM& dm, QWidget* parent = nullptr);

    void SetItems(const QStringList& descriptions);
    QString SelectedText() const;
    QComboBox* cbAddInventorySeries = nullptr;

    void OkClick();
    void CancelClick();

    // Fills, shows modally and answers the chosen description ("" when none).
    static QString Choose(TInvDM& dm, const QStringList& descriptions, QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    TInvDM& Dm;
};
