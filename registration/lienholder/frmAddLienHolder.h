#pragma once
#include <QDialog>

#include "registration/lienholder/LienHolder.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTableView;

// "Search for Lien Holders": searches the lienholder service with the filters and lets the
// clerk take one of the results (mrOk "Add as Lien Holder", mrYes "... and Make Favorite").
// The caller pre-fills the filter boxes and reads the focused lienholder afterwards.
class TfrmAddLienHolder : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAddLienHolder(QWidget* parent = nullptr);
    ~TfrmAddLienHolder() override;

    // The region and token of the communications library (the composition root sets them).
    static void SetCredentials(const std::function<QString()>& region, const std::function<QString()>& token);

    // A search the service answers with no lienholder says so (the results are emptied).
    static inline const QString NoMatchText = QStringLiteral("No lien holders match the search.");
    void Search();
    void Reset();
    // The lienholder of the grid's focused row, nullptr without one.
    TLienHolder* FocusedLienHolder() const;

    QLineEdit *edName = nullptr, *edDMVCustNum = nullptr, *edAddress = nullptr, *edCity = nullptr, *edState = nullptr,
              *edZip = nullptr;
    QCheckBox* cbELT = nullptr;
    QPushButton *btnSearch = nullptr, *btnReset = nullptr, *btnAdd = nullptr, *btnAddFavorite = nullptr,
                *btnCancel = nullptr;
    QTableView* tvLienHolders = nullptr;
    TLienHolderList LienHolderList;

private:
    TLienHolderDataSource* DataSource = nullptr;
};
