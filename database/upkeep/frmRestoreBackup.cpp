/*
 * Runs a company backup or restore while a modeless status window is on screen. DoBackup and
 * DoRestore each build a new TCompanyBackup from the stored folders and hand the work as a lambda
 * to Run, which shows the form under the wait cursor and takes both away afterwards. The bool of
 * the TCompanyBackup call passes straight through to the caller.
 */
#include "database/upkeep/frmRestoreBackup.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

TfrmRestoreBackup::TfrmRestoreBackup(const TBackupFolders& folders, QWidget* parent)
    : QDialog(parent), Folders(folders) {
    setObjectName(QStringLiteral("frmRestoreBackup"));
    setWindowTitle(QStringLiteral("Backup Progress Status"));
    auto* layout = new QVBoxLayout(this);
    auto label = [&](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        layout->addWidget(l);
        return l;
    };
    CompanyNamePanel = label("CompanyNamePanel");
    NamePanel = label("NamePanel");
    InfoPanel = label("InfoPanel");
    NumberPanel = label("NumberPanel");
    Meter = new QProgressBar(this);
    Meter->setObjectName(QStringLiteral("Meter"));
    TotalMeter = new QProgressBar(this);
    TotalMeter->setObjectName(QStringLiteral("TotalMeter"));
    for (QProgressBar* m : {Meter, TotalMeter}) {
        m->setRange(0, 100);
        m->setValue(0);
        layout->addWidget(m);
    }
    setModal(false);
}

template <class F>
bool TfrmRestoreBackup::Run(F&& work) {
    CompanyNamePanel->setText(Folders.CompanyName);
    show();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A guard object and not statements after work(): its destructor also runs when work() throws,
    // so the cursor override, which Qt keeps on a stack, is popped exactly once.
    struct TRestore {
        TfrmRestoreBackup* Form;
        ~TRestore() {
            QApplication::restoreOverrideCursor();
            Form->hide();
        }
    } restore{this};
    return work();
}

bool TfrmRestoreBackup::DoBackup(const QString& ZipName) {
    return Run([&] {
        TCompanyBackup backup(Folders);
        backup.CloseSession = CloseSession;
        return backup.DoBackup(ZipName);
    });
}

bool TfrmRestoreBackup::DoRestore(const QString& ZipName) {
    // Emptied before the work, so a restore that throws leaves no entries of an earlier run.
    Restored.clear();
    return Run([&] {
        TCompanyBackup backup(Folders);
        backup.MakeFirstUseTable = MakeFirstUseTable;
        const bool ok = backup.DoRestore(ZipName);
        Restored = backup.RestoredEntries();
        return ok;
    });
}
