#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class TLogFile;

// One company of the run, in the order of the company table.
struct TOvernightCompany {
    int Id = 0;
    QString Name;
};

// The steps of a company, in the order of the form's labels.
enum TOvernightStep { osInitialBackup = 0, osIntegrity, osHostComms, osBundles, osDataMaintenance, osTablePurge, osFinalBackup };
constexpr int OvernightStepCount = 7;

// Settings the run reads once when it is made.
struct TOvernightSettings {
    int StationType = 0;
    QDateTime LastDateProcessed;
    QDateTime NextDailyProcessingTime;
    QString BackupDir;       // empty: no copy of the morning archive
    int LogPurgeDays = 0;
    int FilePurgeDays = 30;
    QString LogFolder;       // the application's log folder
    QString ImageDataPath;   // dated image folders
    QString NmvtisPath;      // folder of the title-history files cleared each run
    QString PostingJournal;  // file of the started and ended accounting postings; empty: none kept
};

// What the run needs of the program and the other subsystems. The company and table operations
// must be set; an optional operation left empty is skipped with a log line and never counts as
// done.
struct TOvernightServices {
    std::function<QList<TOvernightCompany>()> Companies;
    // Makes a company current (company object and the data modules' company databases).
    std::function<void(int id)> MakeCurrent;
    std::function<QString()> CompanyPath;           // folder of the current company
    std::function<bool()> OvernightDone;            // flag of the current company
    std::function<void(bool)> SetOvernightDone;
    std::function<void()> CloseTables;              // every table the modules hold on the company
    std::function<void()> ReopenTables;             // inventory, purchase-order and accounting tables

    // Company operations; each returns false (or throws) on failure. Those that write lines are
    // given the run's daily log.
    std::function<bool(const QString& zip)> Backup;
    std::function<bool(const QString& zip)> Restore;
    std::function<bool()> FixAll;                   // integrity check of the current company
    std::function<void(TLogFile* log)> DataMaintenance;  // throws on a database error
    std::function<void(TLogFile* log)> FilePurge;
    std::function<void(const QString& logFile, const QDateTime& cutOff)> PurgeLog;

    // Optional: other subsystems.
    std::function<bool(TLogFile* log)> DocStatusRecovery;  // outcome ignored
    std::function<bool(int stationType, const QDate& from, TLogFile* log)> HostRecovery;  // host pass of one company
    std::function<bool()> OpenHostLink;
    std::function<void()> CloseHostLink;
    std::function<bool(const QString& yyyymmdd)> BundleReports;
    std::function<void()> InvResync;
    // Posting of the current company's day (mm/dd/yyyy) when PostingDue says the interface posts
    // in the daily run (unset: whenever the posting is set).
    std::function<bool()> PostingDue;
    // Returns why the day is not posted, empty when it is (or had nothing to post).
    std::function<QString(const QString& completeDate)> AccountingPosting;
    // The current company's earlier days that are still not posted, but the one given.
    std::function<QStringList(const QString& completeDate)> UnpostedDays;
    std::function<void(TLogFile* log)> UpdateReferenceTables;
    // The communications library's pending software update (empty: none).
    std::function<QString()> UpdatePending;
    // Free bytes of a folder (tests); the file system's figure when unset.
    std::function<qint64(const QString& folder)> FreeSpace;
    std::function<bool(const QString& folder)> IsNetworkFolder;

    // Progress (the form).
    std::function<void(const QString&)> OnTitle;
    std::function<void(const QString&)> OnCompany;
    std::function<void(const QString&)> OnTask;
    std::function<void(int step)> OnStep;
    // Mark of a step for the company at index i of count companies.
    std::function<void(int step, int index, int count, bool ok)> OnMark;
    std::function<void()> ProcessEvents;
};

// The daily maintenance run: backups, integrity check, host recovery, bundles, purges, final
// backup and posting for every company, then the restore of the failed ones. Result 1 when
// every company succeeded, 2 otherwise.
class TOvernightRun {
public:
    TOvernightRun(const TOvernightSettings& settings, const TOvernightServices& services, TLogFile* log);

    // Runs everything; an error none of the steps caught ends the run with result 2.
    int Execute();

    int Result() const { return FResult; }
    QString BackupFileRoot() const { return FRoot; }
    // The statuses ("F" / "T") of the companies in run order.
    QStringList Statuses() const { return FStatus; }
    // What the clerk must act on after the run (a day not posted), besides the log.
    QStringList Notices() const { return FNotices; }
    // The settings to store after a successful run (invalid otherwise).
    QDateTime NewLastDateProcessed() const { return FNewLast; }
    QDateTime NewNextDailyProcessingTime() const { return FNewNext; }

    // The mark image number of a company (1..5), 0 when it gets none.
    static int MarkNumber(int index, int count) {
        const int n = count - index;
        return n >= 1 && n <= 5 ? n : 0;
    }
    // Copies the morning archive into BackupDir's company folder.
    bool CopyToBackupDir(int companyId, const QString& source);

    QString MorningFile() const;
    QString EveningFile() const;
    // After a successful run with a software update waiting, the window closes by itself.
    bool CloseForUpdate() const;

private:
    void RunPasses();
    void Pass1(int i);
    void Pass2();
    void Pass3(int i);
    void PurgeLogs();
    void PurgeImages();
    void Post(int i);
    void Finish();
    void Fail(int i, int step);
    void Mark(int step, int i, bool ok);
    void Step(int step);
    void Info(const QString& text);
    void Error(const QString& text);
    void Notice(const QString& text);
    void TellUnposted(const TOvernightCompany& c, const QString& besides);
    void Plain(const QString& text);
    void Events();
    bool Runs(int i) const;

    TOvernightSettings S;
    TOvernightServices Svc;
    TLogFile* Log;
    QList<TOvernightCompany> FCompanies;
    QList<bool> FDone;
    QStringList FStatus;
    QStringList FNotices;
    QString FRoot;
    int FResult = 2;
    QDateTime FNewLast, FNewNext;
};
