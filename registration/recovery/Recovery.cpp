/*
 * Sends each recovery request to the host and carries the answers into the registration tables.
 * PrepareRecoveryTables has to bind the four tables first; RecoverRegistrations or
 * RecoverDocumentStatus then walks the request rows, and both send through SendWithRetries. The
 * reply is stored over the request row and its companion, where ApplyRecoveryReply translates the
 * host's status before the walk decides what to copy. Either walk ends at the first row whose
 * exchange fails and then returns true, so true means failure throughout. Host calls go through
 * the replaceable functions of TRecoveryServices.
 */
#include "registration/recovery/Recovery.h"
#include "hostlink/sender/Host.h"

#include <memory>

#include "database/catalogue/RecordCopy.h"
#include "database/engine/DataSet.h"
#include "database/engine/Transaction.h"
#include "hostlink/EngineHostDataset.h"
#include "hostlink/HostFieldTables.h"
#include "hostlink/HostLink.h"
#include "platform/Clock.h"

namespace {
TRecoveryServices& Stored() {
    static TRecoveryServices services;
    return services;
}

// The single bound run, shared by the free functions at the end; null while no tables are bound.
std::unique_ptr<TRecovery>& Bound() {
    static std::unique_ptr<TRecovery> run;
    return run;
}

// A link error text is answered by asking again, three times in all.
constexpr int MaxExchanges = 3;
} // namespace

const TRecoveryServices& TRecoveryServices::Current() { return Stored(); }
void TRecoveryServices::Set(const TRecoveryServices& services) { Stored() = services; }

int TRecoveryServices::OpenHost(const QString& companyCode, bool unattended) const {
    // The leading :: reaches the global function. Without it the name would mean the member, which
    // is empty in that branch.
    return HostOpen ? HostOpen(companyCode, unattended) : ::HostOpen(companyCode, unattended);
}

void TRecoveryServices::CloseHost() const { HostClose ? HostClose() : ::HostClose(); }

bool TRecoveryServices::RequestList(const QString& reqType, QStringList& list, bool showMessages, const QDate& from,
                                    const QDate& to) const {
    return RequestRecoveryList ? RequestRecoveryList(reqType, list, showMessages, from, to)
                               : ::RequestRecoveryList(reqType, list, showMessages, from, to);
}

TRecovery::TRecovery(TDataSet& recovery, TDataSet& registration, TDataSet& recovery2, TDataSet& registration2)
    : Rcvr(recovery), Reg(registration), Rcvr2(recovery2), Reg2(registration2) {}

// A field the table does not have reads as empty text, so callers cannot tell it from a blank one.
QString TRecovery::Text(TDataSet& ds, const char* field) const {
    TField* f = ds.FindField(QLatin1String(field));
    return f ? f->AsString() : QString();
}

void TRecovery::SetText(TDataSet& ds, const char* field, const QString& value) {
    ds.FieldByName(QLatin1String(field)).SetAsString(value);
}

void TRecovery::PostIfEditing(TDataSet& ds) {
    if (ds.Active() && (ds.State() == TDataSetState::Edit || ds.State() == TDataSetState::Insert))
        ds.Post();
}

// Makes the tables ready for a walk: pending edits are posted, each request gets a companion row,
// and the remembered filter is dropped so that this run reads it afresh.
void TRecovery::Prepare() {
    FFilterRead = false;
    FFilter.clear();
    PostIfEditing(Rcvr);
    PostIfEditing(Rcvr2);
    QStringList missing;
    for (Rcvr.First(); !Rcvr.Eof(); Rcvr.Next()) {
        const QString control = Text(Rcvr, "Control");
        if (!Rcvr2.Locate(QStringLiteral("Control"), control))
            missing << control;
    }
    for (const QString& control : missing) {
        Rcvr2.Append();
        SetText(Rcvr2, "Control", control);
        Rcvr2.Post();
    }
    Rcvr.First();
}

// RecoverRegistrations calls this for each row before sending, so that the second record of the
// reply is stored over the companion of the same deal.
bool TRecovery::LocateCompanion() { return Rcvr2.Locate(QStringLiteral("Control"), Text(Rcvr, "Control")); }

namespace {
// The values of the current row, to put back when the reply stored over it cannot be taken.
QList<QVariant> Snapshot(TDataSet& ds) {
    QList<QVariant> values;
    // A closed or empty table gives an empty list, which Restore takes as nothing to put back.
    if (!ds.Active() || ds.IsEmpty())
        return values;
    for (int i = 0; i < ds.FieldCount(); ++i)
        values << ds.Fields(i).Value();
    return values;
}

void Restore(TDataSet& ds, const QList<QVariant>& values) {
    if (values.isEmpty() || values.size() != ds.FieldCount())
        return;
    if (ds.State() == TDataSetState::Browse)
        ds.Edit();
    // Auto-increment fields are left out because the database assigns their values.
    for (int i = 0; i < ds.FieldCount(); ++i)
        if (ds.Fields(i).DataType() != TFieldType::AutoInc)
            ds.Fields(i).SetValue(values[i]);
    ds.Post();
}
} // namespace

int TRecovery::ApplyRecoveryReply() {
    const TRecoveryServices& services = TRecoveryServices::Current();
    int result = 0;
    QString fault;
    {
        // Read before the exchange, because the reply overwrites the row and the check below needs
        // the number that was asked for.
        const QString control = Text(Rcvr, "Control");
        const QList<QVariant> before = Snapshot(Rcvr), before2 = Snapshot(Rcvr2);
        TEngineHostDataset build(Rcvr), build2(Rcvr2);
        QString errText;
        // The same dataset serves for sending and receiving, so the reply replaces the request in
        // place. That is why both rows were saved first.
        result = services.SendReceive ? services.SendReceive(errText, &build, &build, &build2, &build2, rtTitle, rtTitle)
                                      : HostSendReceive(errText, &build, &build, &build2, &build2, rtTitle, rtTitle);
        // A reply that is not the whole record of the deal asked for is not taken: the rows get
        // back what they held, and the deal is asked for again as after a link error.
        if (result == 1)
            fault = HostCheckTitleReply(build.Row(), control);
        if (!fault.isEmpty()) {
            // Cancelling drops a reply that is still being edited; Restore then also undoes one
            // that was already posted.
            for (TDataSet* ds : {&Rcvr, &Rcvr2})
                if (ds->State() != TDataSetState::Browse)
                    ds->Cancel();
            Restore(Rcvr, before);
            Restore(Rcvr2, before2);
            // Reported as result 2, the link error that SendWithRetries answers by asking again.
            result = 2;
        }
    }
    // The exchange may leave the rows posted or in edit. Both are brought into edit for the writes
    // below, except a companion table without rows.
    if (Rcvr.State() == TDataSetState::Browse)
        Rcvr.Edit();
    if (Rcvr2.State() == TDataSetState::Browse && !Rcvr2.IsEmpty())
        Rcvr2.Edit();
    // Cleared for each reply, so that a refusal of an earlier deal does not count for this one.
    FRejected = false;
    if (!fault.isEmpty()) {
        // Returns before the status is read: the restored row holds the old TransStat, which is no
        // answer to this request.
        SetText(Rcvr, "Msg10", QStringLiteral("Failure: ") + fault);
        Rcvr.Post();
        PostIfEditing(Rcvr2);
        return result;
    }
    // The first character is the host's verdict, the second the state of the deal. "0R" with
    // PlateTagCode "SR" gives TransactionStatus T and TransType RENC; "1P" gives N and PEND. A
    // lone "0" changes none of these fields.
    const QString status = Text(Rcvr, "TransStat").trimmed().left(2);
    if (!status.isEmpty()) {
        const QChar result0 = status[0];
        const QChar state = status.size() > 1 ? status[1] : QChar();
        if (result0 == u'0') {
            if (state == u'P') {
                SetText(Rcvr, "TransactionStatus", QStringLiteral("P"));
                SetText(Rcvr, "TransType", QStringLiteral("REGT"));
                SetText(Rcvr, "Msg10", TextPending);
            } else if (state == u'R') {
                const QString code = Text(Rcvr, "PlateTagCode").trimmed();
                SetText(Rcvr, "TransactionStatus", QStringLiteral("T"));
                SetText(Rcvr, "TransType", code == u"S" || code == u"SR" ? QStringLiteral("RENC") : QStringLiteral("REGT"));
                SetText(Rcvr, "Msg10", TextCompleted);
            } else if (state == u'X') {
                SetText(Rcvr, "TransactionStatus", QStringLiteral("Y"));
                SetText(Rcvr, "TransType", QStringLiteral("VOID"));
                SetText(Rcvr, "Msg10", TextVoided);
            }
        } else if (result0 == u'1') {
            FRejected = true;
            // A refusal without a state letter keeps the TransactionStatus and shows the host's
            // Msg1 as the reason in Msg10.
            if (state.isNull()) {
                SetText(Rcvr, "Msg10", QStringLiteral("Failure: ") + Text(Rcvr, "Msg1"));
            } else if (state == u'P') {
                SetText(Rcvr, "TransactionStatus", QStringLiteral("N"));
                SetText(Rcvr, "TransType", QStringLiteral("PEND"));
            } else if (state == u'R') {
                SetText(Rcvr, "TransactionStatus", QStringLiteral("O"));
                SetText(Rcvr, "TransType", QStringLiteral("PEND"));
            }
        }
    }
    Rcvr.Post();
    PostIfEditing(Rcvr2);
    return result;
}

// Only result 2 is repeated; any other result ends the loop at once. Results 2, 2, 1 give 1, while
// 2, 2, 2 give 2 after the third exchange.
int TRecovery::SendWithRetries() {
    int result = ApplyRecoveryReply();
    for (int runs = 1; result == 2 && runs < MaxExchanges; ++runs)
        result = ApplyRecoveryReply();
    return result;
}

// The filter is a comma list of up to four groups of five: owner type, vehicle status, plate tag
// code, a TRUE that reverses the make test, and the make. An empty criterion accepts any value,
// and one matching group is enough. "1,,N,TRUE,ABC" takes deals of owner type 1 with tag code N
// and any make but ABC.
bool TRecovery::FilterMatches(const QString& filter, const QString& own1Type, const QString& vehicleStatus,
                              const QString& plateTagCode, const QString& vehMake) {
    const QStringList fields = filter.split(u',');
    auto field = [&fields](int i) { return i < fields.size() ? fields[i].trimmed() : QString(); };
    for (int group = 0; group < 4; ++group) {
        const int base = group * 5;
        const QString f1 = field(base), f2 = field(base + 1), f3 = field(base + 2), f4 = field(base + 3),
                      f5 = field(base + 4);
        // A group without criteria is skipped rather than matching everything, so an empty filter
        // matches no deal. The TRUE flag alone does not count as a criterion.
        if (f1.isEmpty() && f2.isEmpty() && f3.isEmpty() && f5.isEmpty())
            continue;
        const bool match = (f1.isEmpty() || f1 == own1Type) && (f2.isEmpty() || f2 == vehicleStatus) &&
                           (f3.isEmpty() || f3 == plateTagCode);
        const bool result = f4 == u"TRUE" ? match && (f5.isEmpty() || vehMake != f5)
                                          : match && (f5.isEmpty() || vehMake == f5);
        if (result)
            return true;
    }
    return false;
}

bool TRecovery::RecoveryFilterMatches() {
    const TRecoveryServices& services = TRecoveryServices::Current();
    // The filter applies to station type 3 only; elsewhere, or when the type is not supplied,
    // every deal passes.
    if (!services.StationType || services.StationType() != 3)
        return true;
    // The separate flag lets an empty filter count as read, so it is not fetched again for each
    // deal.
    if (!FFilterRead) {
        FFilter = services.RemoteTC ? services.RemoteTC() : QString();
        FFilterRead = true;
    }
    if (FilterMatches(FFilter, Text(Rcvr, "Own1Type"), Text(Rcvr, "VehicleStatus"), Text(Rcvr, "PlateTagCode"),
                      Text(Rcvr, "VehMake")))
        return true;
    // Writes to the request row, so the caller must have it in edit.
    SetText(Rcvr, "Msg10", TextFilters);
    return false;
}

// TradeAmount holds the decal type code in a recovered row. The converted code is written back
// because both the sticker search here and the inventory update afterwards use it. The plate type
// is taken as received, and an id is 0 when no search function is set.
void TRecovery::ConvertRecoveredInventoryIds() {
    const TRecoveryServices& services = TRecoveryServices::Current();
    auto find = [&services](const QString& serial, const QString& tag) {
        return services.FindDetailId ? services.FindDetailId(serial, tag) : 0;
    };
    const QString decalType = FConvert.ConvertInvCode(Text(Rcvr, "TradeAmount"));
    SetText(Rcvr, "TradeAmount", decalType);
    SetText(Rcvr, "PlateId", QString::number(find(Text(Rcvr, "Plate"), Text(Rcvr, "PlateType"))));
    SetText(Rcvr, "StickerId", QString::number(find(Text(Rcvr, "Sticker"), decalType)));
}

// Books the recovered plate and decal in the inventory and puts the row into its final form for
// copying. The request row must be in edit.
void TRecovery::UpdateRecoveredInventory() {
    const TRecoveryServices& services = TRecoveryServices::Current();
    const QString code = Text(Rcvr, "PlateTagCode").left(2).trimmed();
    bool plate = false, decal = false;
    // N, SR and WR involve both a plate and a decal; S, TI and W a decal only. With any other code
    // nothing is booked, though the ids are still converted.
    if (code == u"N" || code == u"SR" || code == u"WR")
        plate = decal = true;
    else if (code == u"S" || code == u"TI" || code == u"W")
        decal = true;
    const QString letter = Text(Rcvr, "TransactionStatus").left(1);
    QString status = QStringLiteral("P");
    if (letter == u"T")
        status = QStringLiteral("T");
    else if (letter == u"X")
        status = QStringLiteral("R");
    // Has to run before the bookings, which read the converted decal type from TradeAmount.
    ConvertRecoveredInventoryIds();
    const QDateTime now = TClock::Instance().Now();
    const QString control = Text(Rcvr, "Control").left(8);
    if (services.InvUpdate) {
        if (plate && !Text(Rcvr, "PlateType").isEmpty())
            services.InvUpdate(status, Text(Rcvr, "Plate").left(10), Text(Rcvr, "PlateType"), now, control, QString());
        if (decal && Text(Rcvr, "PlateTagCode") != u"T" && Text(Rcvr, "PlateEmissionCode") != u"Y")
            services.InvUpdate(status, Text(Rcvr, "Sticker").left(10), Text(Rcvr, "TradeAmount"), now, control,
                               QString());
    }
    // Comes after the bookings, which need the plate where the host put it. With Plate "A1" and
    // TradeMake "B2" the row ends with RepPlate "A1", Plate "B2" and an empty TradeMake; Plate
    // must be saved to RepPlate before it is overwritten.
    if (code == u"SR") {
        SetText(Rcvr, "RepPlate", Text(Rcvr, "Plate"));
        SetText(Rcvr, "Plate", Text(Rcvr, "TradeMake"));
        SetText(Rcvr, "TradeMake", QString());
    }
}

// Stores the recovered deal over the local one, or as a new one when the number is not known here.
void TRecovery::CopyRecoveredRegistration() {
    const QString control = Text(Rcvr, "Control");
    {
        TTransaction transaction(*Reg.Database());
        if (Reg.Locate(QStringLiteral("Control"), control)) {
            // Saved before the copy overwrites it: a local MarlowL1 that is not empty outlives the
            // recovery, otherwise the recovered value stands.
            const QString marlowL1 = Text(Reg, "MarlowL1");
            CopyDataSetRecord(Rcvr, Reg);
            if (!marlowL1.isEmpty()) {
                Reg.Edit();
                SetText(Reg, "MarlowL1", marlowL1);
                Reg.Post();
            }
        } else {
            InsertDataSetRecord(Rcvr, Reg);
        }
        if (!Reg2.Active())
            Reg2.Open();
        // Without a companion row the main record is still taken over and Reg2 is left as it was.
        if (Rcvr2.Locate(QStringLiteral("Control"), control)) {
            if (Reg2.Locate(QStringLiteral("Control"), control))
                CopyDataSetRecord(Rcvr2, Reg2);
            else
                InsertDataSetRecord(Rcvr2, Reg2);
        }
        transaction.Commit();
    }
    // Called after the commit, so the handler finds the deal already stored.
    if (const TRecoveryServices& services = TRecoveryServices::Current(); services.DoAfterRecover)
        services.DoAfterRecover(control);
}

bool TRecovery::RecoverRegistrations() {
    const TRecoveryServices& services = TRecoveryServices::Current();
    PostIfEditing(Rcvr);
    PostIfEditing(Rcvr2);
    if (services.PurgeQADebitFeeDB)
        services.PurgeQADebitFeeDB();
    for (Rcvr.First(); !Rcvr.Eof(); Rcvr.Next()) {
        const bool companion = LocateCompanion();
        if (Text(Rcvr, "TransType").trimmed() != u"RCVR")
            continue;
        // Ends the whole walk: deals already copied stay, and the remaining requests are not sent.
        if (SendWithRetries() != 1)
            return true;
        // The reply was posted by ApplyRecoveryReply, so the row is opened again for the filter
        // message and the inventory step, which write to it.
        Rcvr.Edit();
        if (companion)
            Rcvr2.Edit();
        const QString status = Text(Rcvr, "TransStat").trimmed();
        const bool offline = services.DoingOfflineSync && services.DoingOfflineSync();
        // A rejected deal is taken over only when the host's reply carries it; a deal is never
        // blanked by an answer without its data.
        const bool copy = (status.startsWith(u'0') && RecoveryFilterMatches()) ||
                          (offline && FRejected && !Text(Rcvr, "VehVIN").trimmed().isEmpty());
        // Done before the post, so that the converted codes and the exchanged plates are part of
        // what is copied.
        if (copy)
            UpdateRecoveredInventory();
        Rcvr.Post();
        PostIfEditing(Rcvr2);
        // A refused deal that is not copied has its recovery mark released instead. An accepted
        // deal that the filter held back gets neither.
        if (copy)
            CopyRecoveredRegistration();
        else if (status.startsWith(u'1'))
            ReleaseRecoveryMark(Text(Rcvr, "Control"));
    }
    return false;
}

// A deal a stopped send left marked for recovery may be sent again once the host has answered
// that it holds no accepted copy of it (a recovered copy replaces the deal, mark and all).
void TRecovery::ReleaseRecoveryMark(const QString& control) {
    if (Reg.Locate(QStringLiteral("Control"), control))
        THost::ReleaseRecoveryMark(Reg);
}

// Updates deals that exist here and never adds one.
void TRecovery::CopyRecoveredDocumentStatus() {
    if (!Reg.Locate(QStringLiteral("Control"), Text(Rcvr, "Control")))
        return;
    const QString recovered = Text(Rcvr, "VehRecallInd");
    // An empty indicator clears the local one but leaves LeaseMail and the messages as they are.
    if (recovered.isEmpty()) {
        Reg.Edit();
        SetText(Reg, "VehRecallInd", QString());
        Reg.Post();
        return;
    }
    // An unchanged indicator means nothing is written, even when the messages differ.
    if (recovered == Text(Reg, "VehRecallInd"))
        return;
    Reg.Edit();
    SetText(Reg, "VehRecallInd", recovered);
    SetText(Reg, "LeaseMail", Text(Rcvr, "LeaseMail"));
    for (int i = 1; i <= 10; ++i) {
        const QByteArray name = "Msg" + QByteArray::number(i);
        SetText(Reg, name.constData(), Text(Rcvr, name.constData()));
    }
    Reg.Post();
}

// A lighter walk than RecoverRegistrations: no filter, no inventory and no copy of the whole deal,
// just the document fields of accepted replies.
bool TRecovery::RecoverDocumentStatus() {
    PostIfEditing(Rcvr);
    for (Rcvr.First(); !Rcvr.Eof(); Rcvr.Next()) {
        if (Text(Rcvr, "TransType").trimmed() != u"RCVR")
            continue;
        if (SendWithRetries() != 1)
            return true;
        Rcvr.Edit();
        const bool accepted = Text(Rcvr, "TransStat").trimmed().startsWith(u'0');
        Rcvr.Post();
        if (accepted)
            CopyRecoveredDocumentStatus();
    }
    return false;
}

// Replaces any earlier binding. The run keeps references, so the four tables must be open now and
// outlive it until ReleaseRecoveryTables.
void PrepareRecoveryTables(TDataSet& recovery, TDataSet& registration, TDataSet& recovery2, TDataSet& registration2) {
    Bound() = std::make_unique<TRecovery>(recovery, registration, recovery2, registration2);
    Bound()->Prepare();
}

// Without a bound run the answer is true, which callers read as a failed recovery.
bool RecoverRegistrations() { return Bound() ? Bound()->RecoverRegistrations() : true; }
bool RecoverDocumentStatus() { return Bound() ? Bound()->RecoverDocumentStatus() : true; }
void ReleaseRecoveryTables() { Bound().reset(); }
