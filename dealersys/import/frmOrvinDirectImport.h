#pragma once
#include <QDialog>

#include <functional>

#include "dealersys/import/OrvinDirectImport.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QWidget;

// "Direct Import Request": the stock or deal numbers to fetch from the dealer-information
// service, and for a consolidated dealer the dealer to fetch them for. "&Import" checks the
// numbers (letters and digits, separated by commas or lines), runs TOrvinDirectImport and
// closes; "&Cancel" closes without importing.
class TfrmOrvinDirectImport : public QDialog {
public:
    TfrmOrvinDirectImport(TDealImportParams& params, const QString& companyFolder, QWidget* parent = nullptr);


    // The numbers of the memo joined by commas; false when a line holds anything but letters,
    // digits and commas.
    static bool JoinNumbers(const QString& text, QString& joined);

    void ImportClick();
    QPlainTextEdit* Numbers() const { return Memo; }
    QLabel* ErrorLabel() const { return LblError; }
    QComboBox* Dealers() const { return DealerBox; }
    QWidget* DealerPanel() const { return Panel; }
    QPushButton* ImportButton() const { return BtnImport; }
    bool Imported() const { return Done; }

private:
    TDealImportParams& Params;
    QString Company;
    QString IdType;
    QPlainTextEdit* Memo;
    QLabel* LblError;
    QLabel* LblProgress;
    QProgressBar* Progress;
    QComboBox* DealerBox;
    QWidget* Panel;
    QPushButton* BtnImport;
    bool Done = false;
};
