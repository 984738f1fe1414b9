#pragma once
#include <QDialog>

#include "database/upkeep/CompanyBackup.h"

class QLabel;
class QProgressBar;

// "Backup Progress Status": shows the company being saved or restored while TCompanyBackup
// works (the restore callers set the caption "Restore Progress Status"). The caller creates the
// form, calls one operation and frees it. The meters are not connected and stay empty.
// Errors of the work reach the caller; the form is hidden and the cursor restored first.
class TfrmRestoreBackup : public QDialog {
    Q_OBJECT
public:
    explicit TfrmRestoreBackup(const TBackupFolders& folders, QWidget* parent = nullptr);

    // Closes the data modules' tables before a backup (see TCompanyBackup::CloseSession).
    std::function<void()> CloseSession;
    // Makes the tables the archive lacked because they came later (see TCompanyBackup).
    std::function<void(const QString& folder, const QString& table)> MakeFirstUseTable;

    bool DoBackup(const QString& ZipName);
    bool DoRestore(const QString& ZipName);
    // The entries the last successful DoRestore put back.
    const QStringList& RestoredEntries() const { return Restored; }

    QLabel* CompanyNamePanel;
    QLabel* NamePanel;
    QLabel* InfoPanel;
    QLabel* NumberPanel;
    QProgressBar* Meter;
    QProgressBar* TotalMeter;

private:
    template <class F>
    bool Run(F&& work);
    TBackupFolders Folders;
    QStringList Restored;
};
