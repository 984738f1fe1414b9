#pragma once
#include <QDialog>

class QRadioButton;

// "New Type Transaction": switches an unsent deal between one-step and two-step processing.
// Opens with the processing the settings propose (TRegRecord::TransProc(-1)) and remembers a
// changed choice in "NewTransProc" when it closes.
class TfrmStatusNew : public QDialog {
    Q_OBJECT
public:
    explicit TfrmStatusNew(QWidget* parent = nullptr);

    int ProcIndex() const;  // 0 one-step, 1 two-step
    void SetProcIndex(int index);

    QRadioButton* rbOneStep = nullptr;
    QRadioButton* rbTwoStep = nullptr;

public slots:
    void done(int result) override;

private:
    int Opened = 0;
};
