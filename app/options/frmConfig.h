#pragma once
#include <QDialog>

class QComboBox;
class QPushButton;
class QWidget;
class TCfgSetup;
class TPrinterSource;
class TfraReports;

// "Report Configuration Screen": the state forms and reports each deal type produces, edited
// in the state forms' reports frame. Changes of every deal type are kept in the set-up object
// until "Save" writes them all to the deal-configuration file; "Cancel" and the window's close
// box reload the set-up from its files, so nothing unsaved lingers for a later save.
class TfrmConfig : public QDialog {
    Q_OBJECT
public:
    // printers: the printer source of the frame (default: the set-up object's).
    explicit TfrmConfig(TCfgSetup& setup, const TPrinterSource* printers = nullptr, QWidget* parent = nullptr);

    QComboBox* cbxDealType = nullptr;
    TfraReports* fraReports1 = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdCancel = nullptr;
    QWidget* pnlBottom = nullptr;

    int DealTypeIndex() const { return FIndex; }
    void SelectDealType(int index);
    // False when the file could not be written (the error is shown, the screen stays open).
    bool Save();
    void Cancel();

    // Where the two buttons go for a bottom panel width: (save x, cancel x).
    static std::pair<int, int> ButtonPositions(int width, int saveWidth, int cancelWidth);

    void reject() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void PlaceButtons();
    TCfgSetup& Setup;
    int FIndex = 0;
};
