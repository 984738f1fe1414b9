#pragma once
#include <QDialog>

class QLabel;
class QProgressBar;

// "TUtility Verify": one gauge per verify stage of the table and of its secondary indexes,
// the index numbers of the integrity stage and a status line.
class TFormVerifyStatus : public QDialog {
    Q_OBJECT
public:
    explicit TFormVerifyStatus(QWidget* parent = nullptr);

    QProgressBar* ggHeader;
    QProgressBar* ggIndex;
    QProgressBar* ggData;
    QProgressBar* ggSXHeader;
    QProgressBar* ggSXIndex;
    QProgressBar* ggSXData;
    QProgressBar* ggSXIntegrity;
    QLabel* lblCurrentIndex;
    QLabel* lblTotalIndex;
    QLabel* lblStatus;
};
