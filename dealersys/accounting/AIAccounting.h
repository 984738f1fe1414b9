#pragma once
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// The doors of the accounting interface for the rest of the program: the daily run's posting
// and purge, the options dialog's two frames, the main window's posting list. All need the one
// TdmdAI of the run; without it they do nothing (and create nothing).
class TAIAccounting {
public:
    // Whether the daily run posts: the interface is enabled and set to overnight processing.
    static bool OvernightPostingDue();
    // Posts a processing day (mm/dd/yyyy) unattended: no boxes, failures in "AI.Error.log"
    // and the day's status row. Returns why the day is not posted, empty when it is.
    static QString PostUnattended(const QString& processingDate);
    // The days of the Accounting List that are not on the dealer system (a failed or rejected
    // posting), each as "mm/dd/yyyy (status)", but the day given; empty without the interface.
    static QStringList UnpostedDays(const QString& besides);
    // The data maintenance's purge of old posting rows (TDataMaintenance::PurgeAcct): the
    // module's purge while the interface is enabled.
    static std::function<void(const QString& companyFolder)> PurgeHook();
    // The option frames of the options dialog's two accounting pages (nullptr without module).
    static QWidget* CreateKpxOptionsFrame(QWidget* parent);
    static QWidget* CreateRrOptionsFrame(QWidget* parent);
    // The "Accounting List" window (nullptr without module).
    static QWidget* CreateAccountingList(QWidget* parent);
};
