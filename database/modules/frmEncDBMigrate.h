#pragma once
#include <QDialog>

#include "database/modules/EncDBMigrate.h"

class QLabel;
class QProgressBar;
class QTimer;

// The start-up's "Securing data please wait.." window: shown while TEncDBMigrate runs and
// hidden when it ends. The caller creates it, sets VerifyMigration, calls
// MigrateTableForEncryption, reads IsItValidDB and frees it. The rules are all in Migration().
class TfrmEncDBMigrate : public QDialog {
    Q_OBJECT
public:
    // encBase: the station's shared cipher, not owned.
    explicit TfrmEncDBMigrate(const TEncBase& encBase, QWidget* parent = nullptr);

    void SetVerifyMigration(bool on) { Migrate.VerifyMigration = on; }
    bool VerifyMigration() const { return Migrate.VerifyMigration; }
    bool IsItValidDB() const { return Migrate.IsItValidDB(); }
    // Log folder, force repair and the table callback are set here; the form chains its own
    // display in front of any OnTable of the caller.
    TEncDBMigrate& Migration() { return Migrate; }

    // Shows the form, runs the whole migration and hides it again.
    void MigrateTableForEncryption();

    QLabel* lblTitle;
    // The moving bar that tells the user the station has not hung.
    QProgressBar* Animation;

private:
    void Step();

    TEncDBMigrate Migrate;
    QTimer* Timer;
};
