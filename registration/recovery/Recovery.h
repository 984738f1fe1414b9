#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

#include "registration/recovery/InvConvert.h"

class TDataSet;
class THostDataset;

// What a recovery run needs of the rest of the program. The composition root fills it with the
// inventory data module, the settings and the host link; tests fill the parts they drive. A
// function left empty does what is named beside it.
struct TRecoveryServices {
    // The host exchange of one record (HostSendReceive: 1 reply stored, 2 error text, other
    // values nothing received). Empty: the program's host link.
    std::function<int(QString& errText, THostDataset* build, THostDataset* reply, THostDataset* build2,
                      THostDataset* reply2, int buildType, int replyType)>
        SendReceive;
    // TInvDM::InvUpdate (true = failed); empty: nothing is updated.
    std::function<bool(const QString& status, const QString& serial, const QString& invType, const QDateTime& at,
                       const QString& control, const QString& reason)>
        InvUpdate;
    // TInvDM::FindDetailId (serial, tag code); empty: 0.
    std::function<int(const QString& serial, const QString& tagCode)> FindDetailId;
    // Station type (3 = remote title clerk) and the remote title-clerk filter; 0 / "".
    std::function<int()> StationType;
    std::function<QString()> RemoteTC;
    // The main window runs the offline sync; false.
    std::function<bool()> DoingOfflineSync;
    // The data module's after-recover step (bundle id, QA debit fee) and the purge of the QA
    // debit-fee table; nothing.
    std::function<void(const QString& control)> DoAfterRecover;
    std::function<void()> PurgeQADebitFeeDB;
    // The host link's open (0 = open) and close, and the transaction-list request; empty: the
    // program's host link.
    std::function<int(const QString& companyCode, bool unattended)> HostOpen;
    std::function<void()> HostClose;
    std::function<bool(const QString& reqType, QStringList& list, bool showMessages, const QDate& from,
                       const QDate& to)>
        RequestRecoveryList;
    // Refreshes the data module's registration table after a run; nothing.
    std::function<void()> RefreshRegistrations;

    int OpenHost(const QString& companyCode, bool unattended) const;
    void CloseHost() const;
    bool RequestList(const QString& reqType, QStringList& list, bool showMessages, const QDate& from,
                     const QDate& to) const;

    static const TRecoveryServices& Current();
    static void Set(const TRecoveryServices& services);
};

// One recovery run over four tables: the recovery rows (QzRegtCm) and their companions
// (QzRegt2Cm), the registration rows (QzRegt) and theirs (QzRegt2), all joined on Control.
// The host's copy of each asked-for deal is written over (or added to) the registration rows,
// the status letter and transaction type follow the host's answer, and the deal's plate and
// decal are brought in line in the inventory. The tables are not owned and stay open.
// User-interface thread only; the host link must be open.
class TRecovery {
public:
    TRecovery(TDataSet& recovery, TDataSet& registration, TDataSet& recovery2, TDataSet& registration2);

    static inline const QString TextPending = QStringLiteral("Pending Registration Successfully Recovered");
    static inline const QString TextCompleted = QStringLiteral("Completed Registration Successfully Recovered");
    static inline const QString TextVoided = QStringLiteral("Pending voided Registration Successfully Recovered");
    static inline const QString TextFilters = QStringLiteral("Can't recover. Check filters.");

    // Gives each recovery row without a companion row one; forgets the cached filter.
    void Prepare();
    // True when the run FAILED (a row got no reply; the rows after it stay unsent).
    bool RecoverRegistrations();
    bool RecoverDocumentStatus();

    // The steps of a run, on the current recovery row and its companion.
    int ApplyRecoveryReply();
    bool RecoveryFilterMatches();
    void ConvertRecoveredInventoryIds();
    void UpdateRecoveredInventory();
    void CopyRecoveredRegistration();
    void ReleaseRecoveryMark(const QString& control);
    void CopyRecoveredDocumentStatus();

    bool Rejected() const { return FRejected; }
    const TInvConvert& Converter() const { return FConvert; }

    // The filter rule alone: the groups of a comma-separated filter text against a deal's owner
    // type, vehicle status, plate/tag code and make.
    static bool FilterMatches(const QString& filter, const QString& own1Type, const QString& vehicleStatus,
                              const QString& plateTagCode, const QString& vehMake);

private:
    int SendWithRetries();
    bool LocateCompanion();
    QString Text(TDataSet& ds, const char* field) const;
    void SetText(TDataSet& ds, const char* field, const QString& value);
    void PostIfEditing(TDataSet& ds);

    TDataSet& Rcvr;
    TDataSet& Reg;
    TDataSet& Rcvr2;
    TDataSet& Reg2;
    TInvConvert FConvert;
    bool FRejected = false;
    bool FFilterRead = false;
    QString FFilter;
};

// The routines the daily run and the offline sync call: a run bound by PrepareRecoveryTables
// stays in force until the next binding (or ReleaseRecoveryTables).
void PrepareRecoveryTables(TDataSet& recovery, TDataSet& registration, TDataSet& recovery2, TDataSet& registration2);
bool RecoverRegistrations();   // True = failed (also when nothing is bound)
bool RecoverDocumentStatus();  // True = failed (also when nothing is bound)
void ReleaseRecoveryTables();
