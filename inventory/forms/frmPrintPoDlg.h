#pragma once
#include <QDialog>

class QLineEdit;
class QSpinBox;
class TInvDM;
class TdmReport;

// "Print Purchase Order", shown after an order was sent: the new order's number, how many
// copies, and print (one print job per copy, each with its own selection of the order) or
// display. An order without lines prints nothing.
class TfrmPrintPoDlg : public QDialog {
    Q_OBJECT
public:
    // The number is taken from the current order line.
    TfrmPrintPoDlg(TInvDM& dm, TdmReport* report, QWidget* parent = nullptr);

    QLineEdit* edPoNumber = nullptr;
    QSpinBox* seCopies = nullptr;

    // Answers the print jobs sent.
    int PrintClick();
    void DisplayClick();

private:
    TInvDM& Dm;
    TdmReport* Report;
};
