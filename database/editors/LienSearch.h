#pragma once
#include <QDialog>

class QComboBox;
class QLineEdit;

// The lienholder search dialog ("Lien Search"): search by "DMV Cust#" (digits, at most 8) or
// "Name" (any text, at most 100), upper case. Search with an empty item says "Invalid search
// item." and closes without a search (Rejected).
class TFormLienSearch : public QDialog {
    Q_OBJECT
public:
    explicit TFormLienSearch(QWidget* parent = nullptr);
    int GetSearchBy() const;
    QString GetSearchItem() const;

    QComboBox* cboSearchBy;
    QLineEdit* edtSearchItem;

private:
    void SearchByChanged(int index);
    void SearchClicked();
};
