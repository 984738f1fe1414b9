#pragma once
#include <QDialog>

class QLabel;
class QProgressBar;

// "TUtility Rebuild": the gauge of the data being rebuilt and a line for the pack messages.
class TFormRebuildStatus : public QDialog {
    Q_OBJECT
public:
    explicit TFormRebuildStatus(QWidget* parent = nullptr);

    QProgressBar* ggData;
    QLabel* lblPack;
};
