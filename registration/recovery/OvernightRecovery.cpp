/*
 * Brings the company's deals up to date from the host in two passes of the same shape: collect
 * control numbers, empty the recovery tables, write a request row for each number, bind the four
 * tables and run the recovery over them. HostPass takes its numbers from the host's transaction
 * list, while DocumentStatus takes them from the local registration table. A pass goes no further
 * when the tables cannot be emptied, because a running send keeps its replies in them. HostPass
 * relies on a host link that is already open; DocumentStatus opens and closes its own.
 */
#include "registration/recovery/OvernightRecovery.h"

#include "database/crypto/EncTable.h"
#include "database/engine/DatabaseError.h"
#include "database/engine/Transaction.h"
#include "database/modules/ModuleDatabases.h"
#include "database/modules/ModuleEnvironment.h"
#include "hostlink/sender/Host.h"
#include "registration/recovery/Recovery.h"
#include "shell/LogFile.h"

namespace {
void Prepare(TEncTable& table, const char* name) {
    table.SetDatabaseName(TModuleDatabases::CompanyName);
    table.SetTableName(QLatin1String(name));
}

// Binds the four recovery tables for one run and releases them on every way out.
struct TBoundRecovery {
    TBoundRecovery(TEncTable& rcvr, TEncTable& reg, TEncTable& rcvr2, TEncTable& reg2) {
        PrepareRecoveryTables(rcvr, reg, rcvr2, reg2);
    }
    ~TBoundRecovery() { ReleaseRecoveryTables(); }
};

QString CompanyDatabase() { return TModuleEnvironment::Current().CurrentCompanyPath(); }
} // namespace

// The log may be null, in which case the run goes on without messages.
void TOvernightRecovery::Info(const QString& text) {
    if (Log)
        Log->Write(text, ltInformation);
}

QStringList TOvernightRecovery::DiscardCompleted(const QStringList& list) {
    QStringList kept = list;
    TEncTable reg;
    Prepare(reg, "QzRegt");
    reg.Open();
    // Walks from the end so that removeAt does not shift the entries still to be visited.
    for (qsizetype i = kept.size() - 1; i >= 0; --i) {
        const QString control = kept[i].trimmed();
        // A number unknown here, or known with a status other than T, stays in the list and is
        // asked for.
        if (reg.Locate(QStringLiteral("Control"), control) &&
            reg.FieldByName(u"TransactionStatus").AsString().trimmed() == u"T") {
            Info(QStringLiteral("Discarding existing control number: ") + control);
            kept.removeAt(i);
        }
    }
    reg.Close();
    return kept;
}

bool TOvernightRecovery::EmptyRecoveryTables() {
    // The recovery tables are the sender's reply tables: a reply a stopped send left is applied
    // before they are emptied, and a running send keeps them.
    if (THost::ClearReplyTables())
        return true;
    Info(QStringLiteral("A transmission is in progress: the recovery tables hold its replies and are left alone"));
    return false;
}

void TOvernightRecovery::BuildRecoveryRows(const QStringList& controls) {
    const TModuleEnvironment& env = TModuleEnvironment::Current();
    TEncTable rcvr;
    Prepare(rcvr, "QzRegtCm");
    rcvr.Open();
    Info(QStringLiteral("Clearing REGTCOMM for: ") + CompanyDatabase());
    TTransaction tx(*rcvr.Database());
    rcvr.EmptyTable();
    Info(QStringLiteral("Adding %1 control numbers to REGTCOMM for: %2").arg(controls.size()).arg(CompanyDatabase()));
    for (const QString& control : controls) {
        rcvr.Append();
        rcvr.FieldByName(u"Control").SetAsString(control.trimmed());
        rcvr.FieldByName(u"StateCode").SetAsString(QStringLiteral("QZ01"));
        // The recovery loops pass over any row whose TransType is not RCVR, so without this value
        // the number would never be sent.
        rcvr.FieldByName(u"TransType").SetAsString(QStringLiteral("RCVR"));
        rcvr.FieldByName(u"CompanyCode").SetAsString(env.CurrentMarlowCode());
        rcvr.FieldByName(u"Version").SetAsString(env.CurrentCommVer());
        rcvr.FieldByName(u"MarlowLevel").SetAsString(QStringLiteral("3"));
        rcvr.FieldByName(u"Dealer").SetAsString(env.CurrentDMVLicense());
        rcvr.Post();
    }
    tx.Commit();
    rcvr.Close();
}

bool TOvernightRecovery::HostPass(int stationType, const QDate& from, const QDate& to) {
    QStringList list;
    // Station type 2 asks for list type A; any other station type asks for P.
    const QString type = stationType == 2 ? QStringLiteral("A") : QStringLiteral("P");
    if (!TRecoveryServices::Current().RequestList(type, list, false, from, to))
        return false;
    Info(QStringLiteral("Looking for transactions to remove from RLST"));
    list = DiscardCompleted(list);
    // With nothing left to recover the pass counts as successful, and the recovery tables are not
    // touched.
    if (list.isEmpty()) {
        Info(QStringLiteral("No control numbers remaining in RLST.  Skipping RCVRs."));
        return true;
    }
    Info(QStringLiteral("Building REGTCOMM from RLST"));
    if (!EmptyRecoveryTables())
        return false;
    BuildRecoveryRows(list);

    Info(QStringLiteral("Processing transaction list from Marlow host"));
    TEncTable rcvr, reg, rcvr2, reg2;
    Prepare(rcvr, "QzRegtCm");
    Prepare(rcvr2, "QzRegt2Cm");
    Prepare(reg, "QzRegt");
    Prepare(reg2, "QzRegt2");
    for (TEncTable* t : {&rcvr, &reg, &rcvr2, &reg2})
        t->Open();
    Info(QStringLiteral("Contacting Marlow Host to Obtain RCVRs to update REGT for: ") + CompanyDatabase());
    bool failed = true;
    {
        // The inner block ends the binding before the tables are closed, since the bound run keeps
        // references to them.
        TBoundRecovery bound(rcvr, reg, rcvr2, reg2);
        // True means failure here, the reverse of this method's own result, hence the negation in
        // the return.
        failed = RecoverRegistrations();
    }
    for (TEncTable* t : {&rcvr, &reg, &rcvr2, &reg2})
        t->Close();
    // The replies have been carried over by now, so the outcome of this emptying does not change
    // the result.
    EmptyRecoveryTables();
    return !failed;
}

bool TOvernightRecovery::DocumentStatus() {
    const TRecoveryServices& svc = TRecoveryServices::Current();
    const TModuleEnvironment& env = TModuleEnvironment::Current();
    // Zero means the link is open. A failed opening is also followed by CloseHost.
    if (svc.OpenHost(env.CurrentMarlowCode(), true) != 0) {
        svc.CloseHost();
        return false;
    }
    bool failed = true;
    try {
        QStringList controls;
        {
            // The scan has its own table object in its own block, closed before the recovery
            // tables are emptied and the registration table is opened again for the run.
            TEncTable reg;
            Prepare(reg, "QzRegt");
            reg.Open();
            for (reg.First(); !reg.Eof(); reg.Next()) {
                const QString status = reg.FieldByName(u"TransactionStatus").AsString().trimmed();
                if ((status == u"P" || status == u"R") && reg.FieldByName(u"VehRecallInd").AsString().trimmed() == u"2")
                    controls << reg.FieldByName(u"Control").AsString().trimmed();
            }
            reg.Close();
        }
        if (!EmptyRecoveryTables()) {
            svc.CloseHost();
            return false;
        }
        // An empty list is not a special case: no row is written, the recovery loop has nothing to
        // send and the pass succeeds.
        BuildRecoveryRows(controls);
        TEncTable rcvr, reg, rcvr2, reg2;
        Prepare(rcvr, "QzRegtCm");
        Prepare(rcvr2, "QzRegt2Cm");
        Prepare(reg, "QzRegt");
        Prepare(reg2, "QzRegt2");
        for (TEncTable* t : {&rcvr, &reg, &rcvr2, &reg2}) {
            t->Open();
            t->First();
        }
        {
            TBoundRecovery bound(rcvr, reg, rcvr2, reg2);
            failed = RecoverDocumentStatus();
        }
        for (TEncTable* t : {&rcvr, &reg, &rcvr2, &reg2})
            t->Close();
        EmptyRecoveryTables();
    } catch (...) {
        // Closes the link before the exception goes on to the caller; the regular close below is
        // not reached then.
        svc.CloseHost();
        throw;
    }
    svc.CloseHost();
    return !failed;
}
