#pragma once
#include <QDialog>

class QLabel;
class QPushButton;

// "Damaged database": tells the clerk which database of the station is damaged and offers what
// can mend it before the station starts. The dialog ends with one of its results; Restore is
// only offered when the caller has a backup to put back.
class TfrmDamagedDatabase : public QDialog {
    Q_OBJECT
public:
    enum TChoice { chClose = 0, chRebuild = 1, chRestore = 2, chUseRebuilt = 3 };

    // canRebuild false: the file is missing or empty, nothing of it can be read.
    TfrmDamagedDatabase(const QString& text, bool canRestore, bool canRebuild = true, QWidget* parent = nullptr);

    // After a Rebuild that could not mend: Restore is the default when it is offered.
    void PreferRestore();
    // A rebuilt copy that lost whole tables waits: it may still be chosen over a backup.
    void OfferRebuilt();

    QLabel* lblText;
    QPushButton* btnRebuild;
    QPushButton* btnUseRebuilt;
    QPushButton* btnRestore;
    QPushButton* btnClose;
};
