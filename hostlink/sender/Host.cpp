#include "hostlink/sender/Host.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <exception>
#include <optional>

#include "database/catalogue/RecUtils.h"
#include "database/catalogue/RecordCopy.h"
#include "database/engine/Database.h"
#include "database/engine/Query.h"
#include "database/engine/Transaction.h"
#include "database/modules/ModuleEnvironment.h"
#include "database/modules/RegDataModule.h"
#include "hostlink/EngineHostDataset.h"
#include "hostlink/HostLink.h"
#include "hostlink/sender/HostRules.h"
#include "hostlink/sender/HostServices.h"
#include "hostlink/sender/PrepareRow.h"
#include "hostlink/sender/StockGate.h"
#include "platform/Messages.h"
#include "shell/MessageMask.h"
#include "shell/QuorTypes.h"

namespace {

bool LastRunOpenFailed = false;  // the last transmission's link did not open
THost::TStepHook StepHook;
THost::TProgressHook ProgressHook;

// How far the deals of a send have gone, beside the open link and to whoever follows the send.
void ShowSent(int sent, qsizetype total) {
    HostShowProgress(THost::SentText.arg(sent).arg(total));
    if (ProgressHook)
        ProgressHook(sent, int(total));
}

void Step(THost::TStep step, const QString& control) {
    if (StepHook)
        StepHook(step, control);
}

TRegDataModule& Dm() {
    TRegDataModule* dm = THostServices::Current().DataModule;
    if (!dm)
        dm = TRegDataModule::Instance();
    Q_ASSERT(dm);
    return *dm;
}

const THostServices& Services() { return THostServices::Current(); }

QString Text(TDataSet& ds, const char* name) { return ds.FieldByName(QLatin1String(name)).AsString(); }
void SetText(TDataSet& ds, const char* name, const QString& value) {
    if (value.isEmpty())
        ds.FieldByName(QLatin1String(name)).Clear();
    else
        ds.FieldByName(QLatin1String(name)).SetAsString(value);
}

void EnsureOpen(TDataSet& ds) {
    if (!ds.Active())
        ds.Open();
}

void AddOnce(QStringList& list, const QString& control) {
    if (!list.contains(control))
        list << control;
}

bool In(const QString& value, std::initializer_list<const char*> set) {
    for (const char* s : set)
        if (value.compare(QLatin1String(s), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void LogError(const QString& line) {
    if (Services().LogError)
        Services().LogError(line);
}

void ProcessEvents() {
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

class TBusyCursor {
public:
    TBusyCursor() {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
            Set = true;
        }
    }
    ~TBusyCursor() {
        if (Set)
            QGuiApplication::restoreOverrideCursor();
    }
    // While a box is shown the normal cursor comes back.
    void Pause() {
        if (Set)
            QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
    }
    void Resume() {
        if (Set)
            QGuiApplication::restoreOverrideCursor();
    }

private:
    bool Set = false;
};


TPrepareContext PrepareContext() {
    const TModuleEnvironment& env = TModuleEnvironment::Current();
    TPrepareContext c;
    c.CommVer = env.CurrentCommVer();
    c.CompanyCode = env.CurrentMarlowCode();
    c.UserId = env.CurrentUserId();
    c.CompanyIsDealer = Services().Flag(Services().CompanyIsDealer, true);
    return c;
}

bool LocateExact(TDataSet& ds, const QString& control) {
    EnsureOpen(ds);
    return !control.isEmpty() && ds.Locate(QStringLiteral("Control"), control);
}

// The companion row of the deal RegTbl is on, made when missing.
void LocateCompanion(TRegDataModule& dm, const QString& control) {
    EnsureOpen(dm.RegtTbl2);
    if (!dm.RegtTbl2.Locate(QStringLiteral("Control"), control)) {
        dm.RegtTbl2.Append();
        SetText(dm.RegtTbl2, "Control", control);
        dm.RegtTbl2.Post();
    }
}

void DeleteCurrent(TDataSet& ds) {
    if (ds.Active() && !ds.IsEmpty())
        ds.Delete();
}

QString Mark(TDataSet& deal) { return deal.FieldByName(THost::MarkColumn).AsString(); }
void SetMark(TDataSet& deal, const QString& mark) {
    if (mark.isEmpty())
        deal.FieldByName(THost::MarkColumn).Clear();
    else
        deal.FieldByName(THost::MarkColumn).SetAsString(mark);
}

// Runs change on the deal row, in edit: a browsing row is posted after it.
void ChangeDeal(TDataSet& deal, const std::function<void()>& change) {
    const bool browsing = deal.State() == TDataSetState::Browse;
    if (browsing)
        deal.Edit();
    change();
    if (browsing)
        deal.Post();
}

// A deal the host already took: completed, or pending at the host after its accepted first
// step (it goes again only as its second step, once the clerk made it ready: R).
bool TakenByHost(TDataSet& deal) {
    const QString letter = deal.FieldByName(u"TransactionStatus").AsString();
    return letter.compare(u"T", Qt::CaseInsensitive) == 0 || letter.compare(u"P", Qt::CaseInsensitive) == 0;
}

// The reply dataset of one exchange: the first row the host link adds opens the transaction
// that stores the reply with the deal's outcome, so neither is kept without the other.
class TReplyDataset : public TEngineHostDataset {
public:
    TReplyDataset(TDataSet& data, std::function<void()> beforeAppend)
        : TEngineHostDataset(data), BeforeAppend(std::move(beforeAppend)) {}
    void Append() override {
        BeforeAppend();
        TEngineHostDataset::Append();
    }

private:
    std::function<void()> BeforeAppend;
};

} // namespace

// One run of the sender: a transmission with all its follow-ups (backouts, temporary-tag
// refreshes, the tags held back for their parents), the start's settling of stopped sends, the
// recovery window taking the reply tables, or a document exchange. One runs at a time; what a
// run learns is kept here and told once, at its end.
struct TSendRun {
    TRegDataModule& dm = Dm();
    QStringList AwaitRecovery;  // deals of the run whose host answer is not known
    bool PapersFailed = false;  // printing the papers of stored replies failed

    TSendRun() { Current() = this; }
    ~TSendRun() { Current() = nullptr; }
    TSendRun(const TSendRun&) = delete;
    TSendRun& operator=(const TSendRun&) = delete;
    static TSendRun*& Current() {
        static TSendRun* run = nullptr;
        return run;
    }

    // One link session over the list (it may grow), its replies applied, then its follow-ups.
    bool Transmit(QStringList& list);
    void Backout(QStringList& list);
    QStringList ApplyStoredReplies(QStringList* tempTags);
    // The reply tables emptied for this run; the replies a stopped send left are applied first.
    QStringList ApplyThenClear(QStringList* tempTags = nullptr);
    void TellAwaiting(TBusyCursor* cursor = nullptr);
};

// The steps of one link session of a run.
struct THostSend {
    TSendRun& Run;
    TRegDataModule& dm = Run.dm;
    QStringList& List;
    QStringList BackoutList, RefreshList;
    QStringList& AwaitRecovery = Run.AwaitRecovery;
    // Temporary tags whose parent is answered in this session: sent once the parent's answer is
    // applied, since the tag's own check and data depend on it.
    QStringList HeldForParent;
    QStringList Answered;      // deals of this session with a reply waiting to be applied
    QStringList PrintedBefore;  // offline tags sent again: their tag was printed when they went offline
    QStringList KeptOffline;    // tags taken offline here because their deal is offline
    bool Stopped = false;       // the host closed or took a deal into reserve: nothing more goes
    int Processed = 0;
    bool BackoutAccepted = false;
    bool PrintFailed = false;
    THostSend(TSendRun& run, QStringList& list) : Run(run), List(list) {}

    bool WaitsForParent(qsizetype index);
    QString UnacceptedParent();
    void KeepTagOffline(const QString& tag, const QString& parent);
    void SendHeldTags(bool& result);

    bool PassesChecks();
    QString SendDeal();
    bool OfflineBranch(bool errorTag);
    void AcceptedBranch(bool errorTag);
    void CreateTempTag(bool send);
    bool TagExists(const QString& regCertFee);
    bool DealExists(const QString& control, bool notCompleted);
    void ProcessSendReplies(bool printReports, TBusyCursor& cursor);
    void PrintReplies(bool printReports, TBusyCursor& cursor);
    void PrintStored();
    void FlagWaitingTags(qsizetype from);
    void PrintReports(TBusyCursor& cursor);
    void ApplyReply(const QString& transStat);
    bool ApplyBackoutReply();
    void ApplyStored(const QString& control);
    void RefreshTempTags();
};

bool THost::IsSending() { return TSendRun::Current() != nullptr; }

void THost::SetStepHook(TStepHook hook) { StepHook = std::move(hook); }

void THost::SetProgressHook(TProgressHook hook) { ProgressHook = std::move(hook); }

bool THost::IsMarkedForRecovery() { return IsMarkedForRecovery(Dm().RegTbl); }

bool THost::IsMarkedForRecovery(TDataSet& deal) { return Mark(deal) == RecoverMark; }

bool THost::MayBeHeldByHost(TDataSet& deal) {
    return MayBeHeldByHost(Mark(deal), deal.FieldByName(u"TransactionStatus").AsString());
}

bool THost::MayBeHeldByHost(const QString& mark, const QString& letter) {
    // V and W: the link failed while the deal was with the host.
    return mark == RecoverMark || mark == SendingMark || letter == u"V" || letter == u"W";
}

bool THost::MayBeHeldByHost(TDatabase& company, const QString& control) {
    if (control.isEmpty() || !company.TableExists(QStringLiteral("QzRegt")))
        return false;
    TQuery q;
    q.SetDatabase(&company);
    q.SetSQL(QStringLiteral("SELECT %1 AS Mark, TransactionStatus FROM QzRegt WHERE Control = :c").arg(MarkColumn));
    q.SetParam(QStringLiteral("c"), control);
    q.Open();
    const bool held = !q.Eof() && MayBeHeldByHost(q.FieldByName(u"Mark").AsString(),
                                                    q.FieldByName(u"TransactionStatus").AsString());
    q.Close();
    return held;
}

void THost::MarkForRecovery(TDataSet& deal) {
    ChangeDeal(deal, [&deal] {
        SetMark(deal, RecoverMark);
        SetText(deal, "Msg1", RecoverText);
    });
}

QStringList THost::AwaitingRecovery(TDatabase& company) {
    QStringList controls;
    if (!company.TableExists(QStringLiteral("QzRegt")))
        return controls;
    TQuery q;
    q.SetDatabase(&company);
    q.SetSQL(QStringLiteral("SELECT Control FROM QzRegt WHERE %1 = :mark AND Control IS NOT NULL ORDER BY rowid")
                 .arg(MarkColumn));
    q.SetParam(QStringLiteral("mark"), RecoverMark);
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
        controls << q.FieldByName(u"Control").AsString();
    return controls;
}

void THost::ReleaseRecoveryMark(TDataSet& deal) {
    if (!IsMarkedForRecovery(deal))
        return;
    ChangeDeal(deal, [&deal] {
        SetMark(deal, QString());
        if (Text(deal, "Msg1") == RecoverText)
            SetText(deal, "Msg1", QString());
    });
}

bool THost::LastOpenFailed() { return LastRunOpenFailed; }

QStringList& THost::RejectionReasons() {
    static QStringList reasons;
    return reasons;
}

bool THost::IsTempTagClass() {
    TEncTable& reg = Dm().RegTbl;
    return Text(reg, "VehTransmissionType") == u"Y" || Text(reg, "PlateTagCode") == u"X";
}

bool THost::IsReserveClass() { return In(Text(Dm().RegTbl, "TransactionStatus"), {"V", "W"}); }

bool THost::IsValidAddress() {
    TEncTable& reg = Dm().RegTbl;
    const bool lessee = Text(reg, "Own1Type").compare(u"L", Qt::CaseInsensitive) == 0;
    const char* const lesseeFields[] = {"LeaseAddress", "LeaseZIP", "LeaseCity", "LeaseState"};
    const char* const ownerFields[] = {"OwnAddress1", "OwnZIP", "OwnCity", "OwnState"};
    for (int i = 0; i < 4; ++i) {
        if (Text(reg, lessee ? lesseeFields[i] : ownerFields[i]).trimmed().isEmpty()) {
            TMessages::Instance().MessageDlg(
                lessee ? QStringLiteral("Please correct the Lessee Address information and re-transmit the deal.\r\n"
                                        "[Address , Zip, City, State]")
                       : QStringLiteral("Please correct the Owner Address information and re-transmit the deal.\r\n"
                                        "[Address 1, Zip, City, State]"),
                TMsgKind::Error, TMsgButtons::Ok);
            return false;
        }
    }
    if (Text(reg, "VehTransmissionType") == u"Y" && !lessee && Text(reg, "OwnState") != u"QZ") {
        TMessages::Instance().MessageDlg(QStringLiteral("Primary owner address should be QZ"), TMsgKind::Error,
                                         TMsgButtons::Ok);
        return false;
    }
    return true;
}

// A deal this station refuses to send keeps the reason among its messages, where the entry
// form shows it after the box has gone.
static void KeepRefusal(TDataSet& deal, const QString& text) {
    QStringList lines;
    for (const QString& line : text.split(u'\n'))
        if (const QString l = line.trimmed(); !l.isEmpty())
            lines << QString(l).replace(QStringLiteral("&&"), QStringLiteral("&"));
    ChangeDeal(deal, [&] {
        for (int i = 1; i <= 10; ++i) {
            const QByteArray name = QByteArray("Msg") + QByteArray::number(i);
            const int width = deal.FieldByName(QLatin1String(name)).Size();
            const QString line = lines.value(i - 1);
            SetText(deal, name.constData(), width > 0 ? line.left(width) : line);
        }
    });
}

bool THostSend::PassesChecks() {
    TEncTable& reg = dm.RegTbl;
    const QString code = Text(reg, "PlateTagCode");
    const QString letter = Text(reg, "TransactionStatus");
    const QString control = Text(reg, "Control");
    if (HostRules::DocumentsBlock(Text(reg, "VehRecallInd"), letter, code, Text(reg, "NotaryDate"))) {
        TMessages::Instance().MessageDlg(QStringLiteral("Cannot Transmit until documents are approved."),
                                         TMsgKind::Warning, TMsgButtons::Ok);
        return false;
    }
    const QString parent = Text(reg, "RegCertFee").mid(2);
    if (code == u"X" && In(letter, {"F", "E"}) && !parent.isEmpty() && !dm.IsTempTagParentControlIdFound(parent)) {
        TMessages::Instance().MessageDlg(
            QStringLiteral("An Internal error occured while processing your deal.\r\nTo complete your transaction, "
                           "please start a new deal.\r\nIf the issue persists, please contact Marlow Support team for "
                           "assistance."),
            TMsgKind::Error, TMsgButtons::Ok, mrOk, QStringLiteral("Deal Processing Error"));
        return false;
    }
    if (code == u"X" && Text(reg, "TransType") == u"REGT" && dm.CrossingTempTagLimit(parent)) {
        const QString text =
            QStringLiteral("Could not complete the Temp Tag request.\r\nYou have reached the maximum limit to generate "
                           "TempTag with ") +
            parent + QStringLiteral(" T&&R transaction.");
        TMessages::Instance().MessageDlg(text, TMsgKind::Error, TMsgButtons::Ok);
        KeepRefusal(reg, text);
        return false;
    }
    // A certificate is one printed tag: a deal whose number came by template, import or preload
    // never takes over the tag of the deal that already carries it.
    const QString certificate = Text(reg, "Warranty").trimmed();
    if (code != u"X" && Text(reg, "VehTransmissionType") == u"Y" && !certificate.isEmpty() &&
        Text(reg, "RegCertFee").trimmed().isEmpty()) {
        TQuery q;
        q.SetDatabase(reg.Database());
        q.SetSQL(QStringLiteral("SELECT Control, PlateTagCode, RegCertFee FROM QzRegt WHERE Warranty = :w AND "
                                "Control <> :c AND (COALESCE(PlateTagCode, '') = 'X' OR VehTransmissionType = 'Y') "
                                "ORDER BY rowid"));
        q.SetParam(QStringLiteral("w"), certificate);
        q.SetParam(QStringLiteral("c"), control);
        q.Open();
        QString holder;
        for (q.First(); !q.Eof() && holder.isEmpty(); q.Next()) {
            const QString link = Text(q, "RegCertFee").trimmed();
            const bool tag = Text(q, "PlateTagCode") == u"X";
            if (tag && link == QStringLiteral("N@") + control)
                continue;  // this deal's own tag
            holder = tag && link.startsWith(u"N@") ? link.mid(2) : Text(q, "Control");
        }
        q.Close();
        if (!holder.isEmpty()) {
            const QString text = THost::CertificateTakenText.arg(certificate, holder);
            TMessages::Instance().MessageDlg(text, TMsgKind::Error, TMsgButtons::Ok);
            KeepRefusal(reg, text);
            return false;
        }
    }
    // A plate or decal from stock goes out with one deal only, whichever road put it on this one.
    if (const QString text = TStockGate::Refusal(reg); !text.isEmpty()) {
        TMessages::Instance().MessageDlg(text, TMsgKind::Error, TMsgButtons::Ok);
        KeepRefusal(reg, text);
        return false;
    }
    if (code == u"X" && Text(reg, "RegCertFee").isEmpty() && In(Text(reg, "OwnState"), {"QZ", ""})) {
        const QString text =
            QStringLiteral("Owner Address should be Out-of-State.\r\nPlease verify and re-transmit the deal. \r\n") +
            control + QStringLiteral(" temp tag transaction. ");
        TMessages::Instance().MessageDlg(text, TMsgKind::Error, TMsgButtons::Ok);
        KeepRefusal(reg, text);
        return false;
    }
    return true;
}

QString THostSend::SendDeal() {
    TEncTable& reg = dm.RegTbl;
    EnsureOpen(dm.RegCommTbl);
    EnsureOpen(dm.RegCommTbl2);
    const QString control = Text(reg, "Control");
    LocateCompanion(dm, control);
    if (!reg.Locate(QStringLiteral("Control"), control))
        return QStringLiteral("1");
    const QString msg10 = Text(reg, "Msg10");
    const QString letter = Text(reg, "TransactionStatus");
    QString status = QStringLiteral("1");

    // The deal is marked as with the host before the host can accept it; a station that stops
    // before the reply is stored finds the mark and never sends the deal blindly again.
    reg.Edit();
    SetMark(reg, THost::SendingMark);
    reg.Post();
    Step(THost::stMarked, control);

    // The row is prepared in the edit buffer and the record built from it; the prepared values
    // are posted with the outcome, so a deal is never left prepared but unsent.
    reg.Edit();
    std::optional<TTransaction> outcome;
    const auto begin = [&] {
        if (!outcome)
            outcome.emplace(*reg.Database());
    };
    try {
        TEngineHostDataset build(reg), build2(dm.RegtTbl2);
        TReplyDataset reply(dm.RegCommTbl, begin), reply2(dm.RegCommTbl2, begin);
        TPrepareRow::Apply(build.Row(), PrepareContext());
        QString errText;
        int result = HostSendReceive(errText, &build, &reply, &build2, &reply2, rtTitle, rtTitle);
        begin();
        Step(THost::stAnswered, control);
        // Why the host's answer is not known although the request may have reached it; such a
        // deal may have been taken, so only a recovery can tell (it is never sent blindly again).
        QString unknown;
        if (result == 1) {
            if (const QString fault = HostCheckTitleReply(reply.Row(), control); !fault.isEmpty()) {
                DeleteCurrent(dm.RegCommTbl2);
                DeleteCurrent(dm.RegCommTbl);
                unknown = QStringLiteral("Host reply dropped: ") + fault;
            }
        } else if (HostRequestLeft()) {
            for (TDataSet* ds : std::initializer_list<TDataSet*>{&dm.RegCommTbl2, &dm.RegCommTbl})
                if (ds->State() != TDataSetState::Browse)
                    ds->Cancel();  // a reply that could not be stored
            // The host's error text may quote an owner's number: kept and logged masked.
            unknown = result == 2   ? TMessageMask::Mask(errText)
                      : result == 3 ? QStringLiteral("No reply from the host in time")
                                    : QStringLiteral("The host link failed after the deal was sent");
        }
        const bool sr = Text(reg, "PlateTagCode") == u"SR";
        if (!unknown.isEmpty()) {
            // The deal stays as it was before the send, marked.
            reg.Cancel();
            reg.Edit();
            THost::MarkForRecovery(reg);
            const int width = reg.FieldByName(u"Msg2").Size();
            SetText(reg, "Msg2", width > 0 ? unknown.left(width) : unknown);
            for (int i = 3; i <= 10; ++i)
                SetText(reg, QByteArray("Msg" + QByteArray::number(i)).constData(), QString());
            reg.Post();
            AddOnce(AwaitRecovery, control);
            LogError(QStringLiteral("Deal %1 marked for recovery from the host: %2")
                         .arg(control, result == 1 ? QStringLiteral("its reply was dropped") : unknown));
        } else if (result == 1) {
            TEncTable& r = dm.RegCommTbl;
            const QString transStat = Text(r, "TransStat");
            status = transStat;
            r.Edit();
            SetText(r, "Msg10", msg10);
            SetText(r, "TransactionStatus", HostRules::ReplyRowLetter(transStat, letter));
            if (Text(r, "VehType") == u"L" && Text(r, "VehBody") == u"LSV")
                SetText(r, "EmisStationNum", QStringLiteral("903"));
            r.Post();
            if (HostRules::IsAccepted(transStat)) {
                status = HostRules::SendStatus(transStat, Text(r, "TransType"), letter);
            } else if (transStat == u"2R") {
                SetText(reg, "TransactionStatus", HostRules::ReservedLetter(letter));
            } else if (transStat.startsWith(u'2') && THost::IsTempTagClass()) {
                for (const char* f : {"Plate", "PlateExpDate", "Own1ID", "Own2ID", "Lease1Id", "Lease2Id"})
                    SetText(reg, f, Text(r, f));
                SetText(reg, "TransactionStatus", HostRules::OfflineLetter(letter));
                if (Text(r, "EmisStationNum") == u"903")
                    SetText(reg, "EmisStationNum", QStringLiteral("903"));
            }
            // The stored deal keeps its own plates; the reply carries the swap the host saw.
            if (sr)
                TPrepareRow::RestorePlates(build.Row());
            // The mark stays until the reply is applied.
            reg.Post();
        } else if (result == 2) {
            // Refused on this side before anything left (a value that cannot travel).
            const int width = reg.FieldByName(u"Msg1").Size();
            const QString text = TMessageMask::Mask(errText);
            SetText(reg, "Msg1", width > 0 ? text.left(width) : text);
            if (sr)
                TPrepareRow::RestorePlates(build.Row());
            SetMark(reg, QString());
            reg.Post();
        } else if (result == 3 || result == 4 || result == 5) {
            // Nothing left: the deal stays exactly as it was before the send.
            reg.Cancel();
            reg.Edit();
            SetMark(reg, QString());
            reg.Post();
        } else {
            // The link failed before anything left: reserved, sent again later.
            SetText(reg, "TransactionStatus", HostRules::ReservedLetter(letter));
            if (sr)
                TPrepareRow::RestorePlates(build.Row());
            SetMark(reg, QString());
            reg.Post();
        }
        outcome->Commit();
        Step(THost::stSaved, control);
    } catch (...) {
        if (reg.State() != TDataSetState::Browse)
            reg.Cancel();
        throw;
    }
    ProcessEvents();
    return status;
}

bool THostSend::TagExists(const QString& regCertFee) {
    return !regCertFee.isEmpty() && LocateExact(dm.RegTempTagTbl, regCertFee) &&
           LocateExact(dm.RegTempTagTbl2, regCertFee);
}

bool THostSend::DealExists(const QString& control, bool notCompleted) {
    if (!LocateExact(dm.RegTempTagTbl, control))
        return false;
    return !notCompleted || Text(dm.RegTempTagTbl, "TransactionStatus") != u"T";
}

void THostSend::CreateTempTag(bool send) {
    TEncTable& reg = dm.RegTbl;
    const QString control = Text(reg, "Control");
    QString tag = Text(reg, "Warranty");
    dm.AddTempTAG(dm.RegCommTbl, dm.RegCommTbl2, QStringLiteral("N@") + control, tag, QString());
    // The link goes on the reply row too, so copying the reply back keeps it.
    dm.RegCommTbl.Edit();
    SetText(dm.RegCommTbl, "RegCertFee", tag);
    dm.RegCommTbl.Post();
    if (reg.Locate(QStringLiteral("Control"), control)) {
        reg.Edit();
        SetText(reg, "RegCertFee", tag);
        reg.Post();
    }
    if (send)
        AddOnce(List, tag);
}

bool THostSend::OfflineBranch(bool errorTag) {
    TEncTable& reg = dm.RegTbl;
    const QString control = Text(reg, "Control");
    if (errorTag)
        AddOnce(RefreshList, control);
    if (In(Text(reg, "TransactionStatus"), {"F", "E"}) && Text(reg, "VehTransmissionType") == u"Y") {
        if (TagExists(Text(reg, "RegCertFee")))
            return true;
        if (In(Text(reg, "TransType"), {"REGT", "PEND"}) && !THost::IsValidAddress()) {
            AddOnce(BackoutList, control);
            return false;
        }
        if (errorTag && DealExists(Text(reg, "Warranty"), false)) {
            AddOnce(RefreshList, control);
            return true;
        }
        CreateTempTag(true);
        KeepTagOffline(Text(reg, "RegCertFee"), control);
    }
    return true;
}

// The host has no record of the tag's deal yet, so the tag does not go before it: it goes
// offline here as it would on the host's own "not available" (a reply row with status 2 that
// prints its offline tag and is applied with the others; letter E), carrying the host's words
// to its deal, or else that it waits for the deal. The later send of the deal sends it after.
void THostSend::KeepTagOffline(const QString& tag, const QString& parent) {
    TEncTable& reg = dm.RegTbl;
    TEncTable& r = dm.RegCommTbl;
    QStringList words;
    if (Text(r, "Control") == parent && Text(r, "TransStat").startsWith(u'2'))
        for (int i = 1; i <= 9; ++i)
            words << Text(r, QByteArray("Msg" + QByteArray::number(i)).constData());
    if (!LocateExact(reg, tag))
        return;
    const QString letter = Text(reg, "TransactionStatus");
    TTransaction transaction(*reg.Database());
    r.Append();
    TRecUtils::CopyFields(reg, r, QString(), false);
    r.Edit();
    SetText(r, "TransStat", QStringLiteral("2"));
    SetText(r, "TransactionStatus", HostRules::ReplyRowLetter(QStringLiteral("2"), letter));
    if (words.join(QString()).trimmed().isEmpty())
        words = QStringList{THost::TagWaitsForDealText.arg(parent)};
    for (int i = 1; i <= 9; ++i)
        SetText(r, QByteArray("Msg" + QByteArray::number(i)).constData(), words.value(i - 1));
    r.Post();
    reg.Edit();
    SetText(reg, "TransactionStatus", HostRules::OfflineLetter(letter));
    reg.Post();
    transaction.Commit();
    AddOnce(KeptOffline, tag);
    ++Processed;
    LogError(QStringLiteral("Temporary tag %1 kept offline: its deal %2 is not accepted by the host yet").arg(tag, parent));
    LocateExact(reg, parent);
}

void THostSend::AcceptedBranch(bool errorTag) {
    TEncTable& reg = dm.RegTbl;
    const QString control = Text(reg, "Control");
    const QString replyStat = Text(dm.RegCommTbl, "TransStat");
    const bool plainAccept = In(replyStat, {"0", "0P", "0R"});
    if (errorTag && plainAccept)
        AddOnce(RefreshList, control);
    if (!In(Text(reg, "TransactionStatus"), {"F", "E", "N", "O"}) || Text(reg, "VehTransmissionType") != u"Y")
        return;
    const QString regCertFee = Text(reg, "RegCertFee");
    if (TagExists(regCertFee)) {
        // A tag the host already took keeps the transaction id the host gave it.
        if (!In(Text(dm.RegTempTagTbl, "TransactionStatus"), {"T", "P"})) {
            dm.RegTempTagTbl.Edit();
            SetText(dm.RegTempTagTbl, "Fee4", Text(dm.RegCommTbl, "Fee4"));
            dm.RegTempTagTbl.Post();
        }
        if (!errorTag)
            AddOnce(List, regCertFee);
        return;
    }
    if (errorTag && DealExists(Text(reg, "Warranty"), true) && plainAccept) {
        AddOnce(RefreshList, control);
        return;
    }
    CreateTempTag(!errorTag);
}

void THostSend::PrintReports(TBusyCursor& cursor) {
    const THostServices& s = Services();
    if (!s.PrintReport)
        return;
    try {
        if (s.Flag(s.RPTPullTicket))
            s.PrintReport(hrPullTicket, HostRules::ReportSelection(hrPullTicket), false);
        s.PrintReport(hrRegDecal, HostRules::ReportSelection(hrRegDecal), false);
        s.PrintReport(hrRegNoDecal, HostRules::ReportSelection(hrRegNoDecal), false);
        // A tag sent again from offline had its tag printed when it went offline.
        s.PrintReport(hrTempTag, HostRules::Without(HostRules::ReportSelection(hrTempTag), PrintedBefore), false);
        if (s.PrintAfterUpdate2)
            s.PrintAfterUpdate2(true);
        s.PrintReport(hrCoverSheet, HostRules::ReportSelection(hrCoverSheet), false);
        if (s.Flag(s.RPTFull))
            s.PrintReport(hrFullReport, HostRules::ReportSelection(hrFullReport), (s.FullPrint ? s.FullPrint() : 0) == 1);
    } catch (const std::exception& e) {
        PrintFailed = true;
        cursor.Pause();
        const QString reason = QString::fromUtf8(e.what()).trimmed();
        TMessages::Instance().MessageDlg(
            QStringLiteral("Printing failed with the following exception: \r\n\r\n%1\r\n\r\nYou will need to manually "
                           "reprint the Registration Certificate and/or Pull Ticket and/or Decal once you have resolved "
                           "this problem.  Please call customer support.")
                .arg(reason.isEmpty() ? QStringLiteral("the printer gave no reason; nothing was printed.") : reason),
            TMsgKind::Error, TMsgButtons::Ok);
        cursor.Resume();
    }
}

bool THostSend::ApplyBackoutReply() {
    TEncTable& reg = dm.RegTbl;
    TEncTable& r = dm.RegCommTbl;
    reg.Edit();
    SetMark(reg, QString());
    if (!Text(r, "TransStat").startsWith(u'0')) {
        for (int i = 1; i <= 10; ++i) {
            const QByteArray name = QByteArray("Msg") + QByteArray::number(i);
            SetText(reg, name.constData(), Text(r, name.constData()));
        }
        reg.Post();
        return false;
    }
    SetText(reg, "Msg10", Text(r, "Msg10"));
    if (TModuleEnvironment::Current().CurrentRegProcType() == ptOneStep) {
        SetText(reg, "TransactionStatus", QStringLiteral("O"));
        SetText(reg, "TransType", QStringLiteral("REGT"));
    } else if (In(Text(r, "VehRecallInd"), {"2", "3", "4"})) {
        SetText(reg, "TransactionStatus", QStringLiteral("Y"));
        SetText(reg, "TransType", QStringLiteral("VOID"));
    } else {
        SetText(reg, "TransactionStatus", QStringLiteral("N"));
        SetText(reg, "TransType", QStringLiteral("PEND"));
    }
    SetText(reg, "VehModel", Text(r, "VehModel"));
    SetText(reg, "Fee4", Text(r, "Fee4"));
    reg.Post();
    return true;
}

void THostSend::ApplyReply(const QString& transStat) {
    TEncTable& reg = dm.RegTbl;
    TEncTable& r = dm.RegCommTbl;
    if (!HostRules::IsAccepted(transStat)) {
        reg.Edit();
        SetMark(reg, QString());
        for (int i = 1; i <= 10; ++i) {
            const QByteArray name = QByteArray("Msg") + QByteArray::number(i);
            SetText(reg, name.constData(), Text(r, name.constData()));
        }
        // The status stays with the deal (a VIN reject leads to the override on the next send);
        // an SR deal's plates were put back when it was stored after the exchange.
        SetText(reg, "TransStat", transStat);
        // A deal the host took into reserve in this call stays reserved until it is sent again.
        if (transStat != u"2R")
            SetText(reg, "TransactionStatus",
                HostRules::NotAcceptedLetter(Text(reg, "TransactionStatus"), Text(reg, "TransType"), transStat,
                                             THost::IsReserveClass(), THost::IsTempTagClass()));
        reg.Post();
        return;
    }
    r.Edit();
    if (Text(r, "PlateTagCode") == u"SR") {
        TEngineHostRow row(r);
        TPrepareRow::RestorePlates(row);
    }
    const bool pending = In(Text(r, "TransType"), {"PEND", "PNDR"});
    if (pending) {
        SetText(r, "TransType", QStringLiteral("REGT"));
        SetText(r, "TransactionStatus", QStringLiteral("P"));
    } else {
        SetText(r, "TransactionStatus", QStringLiteral("T"));
    }
    SetText(r, "Mark", QString());
    SetText(r, "Marlow2", QString());
    SetMark(r, QString());  // the copy over the deal ends its send mark
    // The host record does not carry the clerk's lienholder verification: the copy below must
    // not empty it, or a pending deal's second step finds its Lien page wanting it again.
    SetText(r, "Marlow1", Text(reg, "Marlow1"));
    r.Post();
    if (Services().ModifyInv)
        Services().ModifyInv(pending ? QStringLiteral("P") : QStringLiteral("T"), reg);
    CopyDataSetRecord(r, reg, QStringLiteral("MarlowL1"));
}

// The reports of the rows in the reply table, before they are applied.
void THostSend::PrintReplies(bool printReports, TBusyCursor& cursor) {
    const THostServices& s = Services();
    if (s.UseCommRegt)
        s.UseCommRegt(true);
    if (printReports)
        PrintReports(cursor);
    if (s.PrintReport && s.Flag(s.RPTRenewal)) {
        try {
            s.PrintReport(hrRenLog, HostRules::ReportSelection(hrRenLog), false);
        } catch (const std::exception& e) {
            LogError(QStringLiteral("Renewal log not printed: ") + QString::fromUtf8(e.what()));
        }
    }
    if (s.UseCommRegt)
        s.UseCommRegt(false);
}

void THostSend::ProcessSendReplies(bool printReports, TBusyCursor& cursor) {
    PrintReplies(printReports, cursor);

    TEncTable& r = dm.RegCommTbl;
    TEncTable& reg = dm.RegTbl;
    EnsureOpen(r);
    r.Refresh();
    TDatabase* db = reg.Database();
    for (;;) {
        r.First();
        if (r.Eof())
            break;
        const QString control = Text(r, "Control");
        if (!reg.Locate(QStringLiteral("Control"), control)) {
            r.Delete();
            continue;
        }
        const QString transStat = Text(r, "TransStat").left(2);
        try {
            TTransaction transaction(*db);
            // The backout result belongs to each backed-out deal's own reply.
            if (Text(reg, "TransactionStatus") == u"X")
                BackoutAccepted = ApplyBackoutReply() || BackoutAccepted;
            else
                ApplyReply(transStat);
            r.Delete();
            Step(THost::stApplying, control);
            transaction.Commit();
            Step(THost::stApplied, control);
        } catch (const std::exception& e) {
            for (TDataSet* ds : std::initializer_list<TDataSet*>{&reg, &r})
                if (ds->State() != TDataSetState::Browse)
                    ds->Cancel();
            cursor.Pause();
            TMessages::Instance().MessageDlg(QStringLiteral("Exception in CopyRecord: %1").arg(QString::fromUtf8(e.what())),
                                             TMsgKind::Error, TMsgButtons::Ok);
            cursor.Resume();
            LogError(QStringLiteral("Reply of deal %1 not applied: %2").arg(control, QString::fromUtf8(e.what())));
            // The deal stays as it was sent; its reply row goes so the next one is reached.
            if (r.Locate(QStringLiteral("Control"), control))
                r.Delete();
        }
    }
}

// A stored reply of a deal the station sent before it stopped: applied as the send would have,
// its temporary tag made when the deal carries one (the tag is left for the clerk to send).
void THostSend::ApplyStored(const QString& control) {
    TEncTable& r = dm.RegCommTbl;
    TEncTable& reg = dm.RegTbl;
    const QString transStat = Text(r, "TransStat").left(2);
    TTransaction transaction(*reg.Database());
    if (Text(reg, "TransactionStatus") == u"X") {
        ApplyBackoutReply();
    } else {
        if (HostRules::IsAccepted(transStat)) {
            AcceptedBranch(false);
            if (!reg.Locate(QStringLiteral("Control"), control) || !r.Locate(QStringLiteral("Control"), control))
                throw std::runtime_error("the deal or its reply went while its temporary tag was made");
        }
        ApplyReply(transStat);
    }
    if (dm.RegCommTbl2.Locate(QStringLiteral("Control"), control))
        dm.RegCommTbl2.Delete();
    r.Delete();
    Step(THost::stApplying, control);
    transaction.Commit();
    Step(THost::stApplied, control);
}

namespace {
// A query over the deals with the host: sql names the mark's column %1 and the sending mark
// :mark.
void OnSendingDeals(TQuery& q, TDatabase* db, const QString& sql) {
    q.SetDatabase(db);
    q.SetSQL(sql.arg(THost::MarkColumn));
    q.SetParam(QStringLiteral("mark"), THost::SendingMark);
}

// The Control column of what such a query selects.
QStringList SendingControls(TDatabase* db, const QString& sql) {
    TQuery q;
    OnSendingDeals(q, db, sql);
    q.Open();
    QStringList controls;
    for (q.First(); !q.Eof(); q.Next())
        controls << q.FieldByName(u"Control").AsString();
    return controls;
}

// The deals with the host whose stored reply has a host status: the replies ApplyStoredReplies
// applies.
QStringList StoredReplyControls(TRegDataModule& dm) {
    return SendingControls(dm.RegTbl.Database(),
                           QStringLiteral("SELECT DISTINCT c.Control FROM QzRegtCm c JOIN QzRegt d ON d.Control = "
                                          "c.Control WHERE d.%1 = :mark AND TRIM(COALESCE(c.TransStat, '')) <> ''"));
}
} // namespace

// The papers of the replies a stopped send left, printed as the send prints its replies: before
// they are applied, so a stop in between prints them again rather than never. The reply tables
// keep only those replies: rows of no deal with the host (a stopped document request's, say)
// are left-overs the next send empties, and print nothing.
void THostSend::PrintStored() {
    if (StoredReplyControls(dm).isEmpty())
        return;
    TDatabase& db = *dm.RegCommTbl.Database();
    {
        TTransaction transaction(db);
        TQuery q;
        OnSendingDeals(q, &db,
                       QStringLiteral("DELETE FROM QzRegtCm WHERE TRIM(COALESCE(TransStat, '')) = '' OR Control IS NULL "
                                      "OR Control NOT IN (SELECT Control FROM QzRegt WHERE %1 = :mark AND Control IS "
                                      "NOT NULL)"));
        q.ExecSQL();
        TQuery q2;
        q2.SetDatabase(&db);
        q2.SetSQL(QStringLiteral("DELETE FROM QzRegt2Cm WHERE Control IS NULL OR "
                                 "Control NOT IN (SELECT Control FROM QzRegtCm WHERE Control IS NOT NULL)"));
        q2.ExecSQL();
        transaction.Commit();
    }
    dm.RegCommTbl.Refresh();
    dm.RegCommTbl2.Refresh();
    TBusyCursor cursor;
    PrintReplies(true, cursor);
    Run.PapersFailed = Run.PapersFailed || PrintFailed;
}

QStringList THost::ApplyStoredReplies(QStringList* tempTags) {
    if (TSendRun* run = TSendRun::Current())
        return run->ApplyStoredReplies(tempTags);
    TSendRun run;
    return run.ApplyStoredReplies(tempTags);
}

QStringList TSendRun::ApplyStoredReplies(QStringList* tempTags) {
    QStringList settled;
    EnsureOpen(dm.RegTbl);
    EnsureOpen(dm.RegCommTbl);
    EnsureOpen(dm.RegCommTbl2);
    dm.RegTbl.Refresh();
    dm.RegCommTbl.Refresh();
    dm.RegCommTbl2.Refresh();
    const QStringList marked =
        SendingControls(dm.RegTbl.Database(), QStringLiteral("SELECT Control FROM QzRegt WHERE %1 = :mark"));
    if (marked.isEmpty())
        return settled;
    QStringList tags;
    QStringList& made = tempTags ? *tempTags : tags;
    const qsizetype listed = made.size();
    THostSend send(*this, made);
    send.PrintStored();
    for (const QString& control : marked) {
        if (!dm.RegTbl.Locate(QStringLiteral("Control"), control))
            continue;
        if (dm.RegCommTbl.Locate(QStringLiteral("Control"), control) &&
            !Text(dm.RegCommTbl, "TransStat").trimmed().isEmpty()) {
            try {
                send.ApplyStored(control);
                LogError(QStringLiteral("Reply of deal %1 applied after an interrupted send").arg(control));
                settled << control;
                continue;
            } catch (const std::exception& e) {
                for (TDataSet* ds : std::initializer_list<TDataSet*>{&dm.RegTbl, &dm.RegCommTbl, &dm.RegCommTbl2})
                    if (ds->State() != TDataSetState::Browse)
                        ds->Cancel();
                LogError(QStringLiteral("Stored reply of deal %1 not applied: %2").arg(control, QString::fromUtf8(e.what())));
                if (!dm.RegTbl.Locate(QStringLiteral("Control"), control))
                    continue;
            }
        }
        // The host may have accepted it; only a recovery can tell.
        dm.RegTbl.Edit();
        SetMark(dm.RegTbl, THost::RecoverMark);
        SetText(dm.RegTbl, "Msg1", THost::RecoverText);
        dm.RegTbl.Post();
        LogError(QStringLiteral("Deal %1 was with the host when the station stopped; marked for recovery").arg(control));
        settled << control;
    }
    send.FlagWaitingTags(listed);
    return settled;
}

// The temporary tags made for stored replies (List from index from on): the send would have sent
// them in the same call; until one is sent it says so.
void THostSend::FlagWaitingTags(qsizetype from) {
    for (qsizetype i = from; i < List.size(); ++i) {
        if (!dm.RegTbl.Locate(QStringLiteral("Control"), List[i]))
            continue;
        dm.RegTbl.Edit();
        SetText(dm.RegTbl, "Msg1", THost::TempTagWaitsText);
        dm.RegTbl.Post();
        LogError(QStringLiteral("Temporary tag %1 made after an interrupted send; not sent yet").arg(List[i]));
    }
}

THost::TStoppedSends THost::SettleStoppedSends() {
    TStoppedSends result;
    if (TSendRun::Current())
        return result;
    TSendRun run;
    TRegDataModule& dm = run.dm;
    const QStringList settled = run.ApplyStoredReplies(&result.TempTags);
    result.PapersFailed = run.PapersFailed;
    for (const QString& control : settled)
        (dm.RegTbl.Locate(QStringLiteral("Control"), control) && Mark(dm.RegTbl) == RecoverMark ? result.Recover
                                                                                                 : result.Applied)
            << control;
    return result;
}

// The deals settled; the temporary tags made for them are appended to tempTags. An error while
// applying leaves both tables as they are.
QStringList TSendRun::ApplyThenClear(QStringList* tempTags) {
    const QStringList settled = ApplyStoredReplies(tempTags);
    EnsureOpen(dm.RegCommTbl);
    EnsureOpen(dm.RegCommTbl2);
    dm.ClearCommTbl(dm.RegCommTbl);
    dm.ClearCommTbl(dm.RegCommTbl2);
    return settled;
}

bool THost::ClearReplyTables() {
    if (TSendRun::Current())
        return false;
    TSendRun run;
    run.ApplyThenClear();
    return true;
}

void TSendRun::TellAwaiting(TBusyCursor* cursor) {
    if (AwaitRecovery.isEmpty())
        return;
    if (cursor)
        cursor->Pause();
    TMessages::Instance().MessageDlg(THost::AwaitRecoveryText + QStringLiteral("\r\n") + AwaitRecovery.join(u", "),
                                     TMsgKind::Warning, TMsgButtons::Ok);
    if (cursor)
        cursor->Resume();
    AwaitRecovery.clear();
}

void THostSend::RefreshTempTags() {
    QStringList tags;
    dm.UpdateTempTagRecordFromTnR(&tags, &RefreshList);
    tags.removeDuplicates();
    tags.sort();
    if (!tags.isEmpty())
        Run.Transmit(tags);
}

// A temporary tag whose parent is answered in this session, or comes later in the list, waits
// for the parent's answer to be applied: until then the parent's row still shows its letter
// from before the send.
bool THostSend::WaitsForParent(qsizetype index) {
    TEncTable& reg = dm.RegTbl;
    if (Text(reg, "PlateTagCode") != u"X")
        return false;
    const QString parent = Text(reg, "RegCertFee").mid(2).trimmed();
    if (parent.isEmpty() || parent == List[index])
        return false;
    return Answered.contains(parent) || List.indexOf(parent, index + 1) > index;
}

// When the temporary tag RegTbl is on is an issue not at the host yet (REGT, new or offline: O
// or E) and links to a deal the host has not accepted (letter not P, T or R, as the parent check
// has it): that deal's control number, else empty. Such a tag never goes before its deal; one
// the host holds is not held.
QString THostSend::UnacceptedParent() {
    TEncTable& reg = dm.RegTbl;
    const QString link = Text(reg, "RegCertFee").trimmed();
    if (Text(reg, "PlateTagCode") != u"X" || !link.startsWith(u"N@") || Text(reg, "TransType") != u"REGT" ||
        !In(Text(reg, "TransactionStatus"), {"O", "E"}))
        return QString();
    const QString parent = link.mid(2).trimmed();
    if (parent.isEmpty() || parent == Text(reg, "Control") || !LocateExact(dm.RegTempTagTbl, parent) ||
        In(Text(dm.RegTempTagTbl, "TransactionStatus"), {"P", "T", "R"}))
        return QString();
    return parent;
}

// The held tags go in a session of their own, now that their parents' answers are applied. A
// tag whose parent the host did not accept (offline again, or refused) waits for its next send.
void THostSend::SendHeldTags(bool& result) {
    QStringList tags;
    EnsureOpen(dm.RegTempTagTbl);
    for (const QString& tag : HeldForParent) {
        if (!LocateExact(dm.RegTbl, tag))
            continue;
        if (const QString parent = UnacceptedParent(); !parent.isEmpty()) {
            LogError(QStringLiteral("Temporary tag %1 not sent: its deal %2 is not accepted by the host").arg(tag, parent));
            continue;
        }
        tags << tag;
    }
    dm.RegTempTagTbl.Close();
    if (!tags.isEmpty())
        result = Run.Transmit(tags) || result;
}

bool THost::SendToHost(QStringList& list) {
    if (TSendRun::Current()) {
        TMessages::Instance().MessageDlg(BusyText, TMsgKind::Information, TMsgButtons::Ok);
        return false;
    }
    TSendRun run;
    TBusyCursor cursor;
    const bool result = run.Transmit(list);
    run.TellAwaiting(&cursor);
    return result;
}

bool TSendRun::Transmit(QStringList& list) {
    TBusyCursor cursor;
    THostSend send(*this, list);
    // Replies a stopped send left are applied before anything is sent; the deals they settle
    // are not sent again in this call, the temporary tags made for them are.
    const QStringList settled = ApplyThenClear(&list);

    const int opened = HostOpen(TModuleEnvironment::Current().CurrentMarlowCode(), false);
    LastRunOpenFailed = opened != 0;
    QString lastStatus;
    bool result = false;
    try {
        if (opened == 0) {
            EnsureOpen(dm.RegTempTagTbl);
            EnsureOpen(dm.RegTempTagTbl2);
            EnsureOpen(dm.RegTbl);
            int sent = 0;
            for (qsizetype i = 0; i < list.size(); ++i) {
                ShowSent(sent, list.size());
                if (!LocateExact(dm.RegTbl, list[i]))
                    continue;
                if (send.KeptOffline.contains(list[i]))
                    continue;
                if (settled.contains(list[i])) {
                    if (THost::IsMarkedForRecovery())
                        AddOnce(AwaitRecovery, list[i]);
                    continue;
                }
                if (TakenByHost(dm.RegTbl)) {
                    LogError(QStringLiteral("Deal %1 not sent: the host already took it (letter %2)")
                                 .arg(list[i], Text(dm.RegTbl, "TransactionStatus")));
                    continue;
                }
                if (THost::IsMarkedForRecovery()) {
                    AddOnce(AwaitRecovery, list[i]);
                    continue;
                }
                if (send.WaitsForParent(i)) {
                    AddOnce(send.HeldForParent, list[i]);
                    continue;
                }
                if (!send.PassesChecks())
                    continue;
                // A tag whose deal the host has not accepted does not go: a new one goes offline
                // (its tag prints) while its deal is offline; the others wait for the deal.
                if (const QString parent = send.UnacceptedParent(); !parent.isEmpty()) {
                    const bool parentOffline = In(Text(dm.RegTempTagTbl, "TransactionStatus"), {"F", "E"});
                    if (parentOffline && Text(dm.RegTbl, "TransactionStatus") == u"O")
                        send.KeepTagOffline(list[i], parent);
                    else
                        LogError(QStringLiteral("Temporary tag %1 not sent: its deal %2 is not accepted by the host")
                                     .arg(list[i], parent));
                    continue;
                }
                TEncTable& reg = dm.RegTbl;
                const bool errorTag = In(Text(reg, "TransType"), {"REGT", "PEND"}) &&
                                      Text(reg, "TransactionStatus").compare(u"P", Qt::CaseInsensitive) != 0 &&
                                      Text(reg, "PlateTagCode").compare(u"X", Qt::CaseInsensitive) != 0 &&
                                      Text(reg, "UnUsed").compare(u"ERROR", Qt::CaseInsensitive) == 0;
                if (Text(reg, "PlateTagCode") == u"X" && In(Text(reg, "TransactionStatus"), {"F", "E"}))
                    AddOnce(send.PrintedBefore, list[i]);
                const QString status = send.SendDeal();
                ShowSent(++sent, list.size());
                AddOnce(send.Answered, list[i]);
                lastStatus = status;
                if (status == u"A" || status == u"2R") {
                    send.Stopped = true;
                    break;
                }
                if (status == u"2" && THost::IsTempTagClass()) {
                    if (send.OfflineBranch(errorTag))
                        ++send.Processed;
                } else if (status == u"0" || status == u"1R") {
                    send.AcceptedBranch(errorTag);
                    ++send.Processed;
                }
            }
        }
    } catch (const std::exception& e) {
        HostClose();
        LogError(QStringLiteral("Transmission stopped: ") + QString::fromUtf8(e.what()));
        cursor.Pause();
        TMessages::Instance().MessageDlg(QString::fromUtf8(e.what()), TMsgKind::Error, TMsgButtons::Ok);
        cursor.Resume();
        send.ProcessSendReplies(false, cursor);
        return false;
    }
    dm.RegTempTagTbl.Close();
    dm.RegTempTagTbl2.Close();
    HostClose();

    if (opened == 0) {
        send.ProcessSendReplies(send.Processed > 0, cursor);
        result = send.Processed > 0 || send.BackoutAccepted;
    }
    if (!send.BackoutList.isEmpty())
        Backout(send.BackoutList);
    if (!send.RefreshList.isEmpty())
        send.RefreshTempTags();

    if (lastStatus == u"2" || lastStatus == u"A") {
        cursor.Pause();
        ShowHostStatusMessage(lastStatus);
        if ((Text(dm.RegTbl, "PlateTagCode") == u"X" || !send.KeptOffline.isEmpty()) && !dm.IsReplacementTempTag)
            TMessages::Instance().MessageDlg(THost::DmvDownTempTagText, TMsgKind::Information, TMsgButtons::Ok);
        cursor.Resume();
    }
    // The parents' answers are applied: their tags go now.
    if (opened == 0 && !send.Stopped && !send.HeldForParent.isEmpty())
        send.SendHeldTags(result);
    return result;
}

void THost::BackoutDeal(QStringList& list) {
    if (TSendRun::Current()) {
        TMessages::Instance().MessageDlg(BusyText, TMsgKind::Information, TMsgButtons::Ok);
        return;
    }
    TSendRun run;
    run.Backout(list);
    run.TellAwaiting();
}

void TSendRun::Backout(QStringList& list) {
    EnsureOpen(dm.RegTbl);
    for (const QString& control : list) {
        if (!dm.RegTbl.Locate(QStringLiteral("Control"), control))
            continue;
        dm.RegTbl.Edit();
        SetText(dm.RegTbl, "TransType", QStringLiteral("BACK"));
        dm.RegTbl.Post();
    }
    const QStringList sent = list;
    Transmit(list);
    for (const QString& control : sent) {
        if (!dm.RegTbl.Locate(QStringLiteral("Control"), control))
            continue;
        const bool fromE = Text(dm.RegTbl, "TransactionStatus") == u"E";
        dm.RegTbl.Edit();
        SetText(dm.RegTbl, "TransactionStatus", fromE ? QStringLiteral("O") : QStringLiteral("N"));
        SetText(dm.RegTbl, "TransType", fromE ? QStringLiteral("REGT") : QStringLiteral("PEND"));
        dm.RegTbl.Post();
    }
}

namespace {
// One DOCU exchange and what came of it.
struct TDocumentAnswer {
    int Sent = 0;        // HostSendReceive's result (0: the link did not open)
    bool Sound = false;  // a whole reply was read
    QString TransStat, DocStatus;
    QString Result;  // SendDocumentToHost's answer
    // The host holds documents of the deal (a sound status answer says so).
    bool HostHoldsDocuments() const { return Sound && TransStat.startsWith(u'0') && In(DocStatus, {"2", "3", "4"}); }
};

void SetDocumentsMark(TRegDataModule& dm, const QString& control, bool on, const QString& docStatus = QString()) {
    if (!LocateExact(dm.RegTbl, control))
        return;
    dm.RegTbl.Edit();
    SetText(dm.RegTbl, THost::DocumentsMarkColumn.toLatin1().constData(), on ? THost::DocumentsSentMark : QString());
    if (!docStatus.isEmpty())
        SetText(dm.RegTbl, "VehRecallInd", docStatus);
    dm.RegTbl.Post();
}

// The DOCU record of the deal RegTbl is on (control), sent as controlNum, through the emptied
// reply tables. A submission marks the deal before it goes out; the mark goes when the host's
// answer is read, or when nothing can have left the station.
TDocumentAnswer DocumentExchange(TRegDataModule& dm, const QString& control, const QString& controlNum,
                                 const QString& inquiryKey) {
    TEncTable& r = dm.RegCommTbl;
    TEncTable& r2 = dm.RegCommTbl2;
    const bool submission = inquiryKey != u"DocsStatus" && inquiryKey != u"CancelDocs";
    EnsureOpen(r);
    EnsureOpen(r2);
    dm.ClearCommTbl(r);
    dm.ClearCommTbl(r2);
    LocateCompanion(dm, control);
    dm.RegTbl.Locate(QStringLiteral("Control"), control);
    r.Append();
    for (const QString& name : dm.RegTbl.FieldNames())
        if (r.FindField(name) && !dm.RegTbl.FieldByName(name).IsNull())
            r.FieldByName(name).SetAsString(dm.RegTbl.FieldByName(name).AsString());
    SetText(r, "StateCode", QStringLiteral("QZ01"));
    SetText(r, "CompanyCode", TModuleEnvironment::Current().CurrentMarlowCode());
    SetText(r, "TransType", QStringLiteral("DOCU"));
    SetText(r, "UserID", TModuleEnvironment::Current().CurrentUserId());
    for (int i = 1; i <= 10; ++i)
        SetText(r, QByteArray("Msg" + QByteArray::number(i)).constData(), QString());
    if (inquiryKey == u"CancelDocs") {
        SetText(r, "EmisTestType", QStringLiteral("C"));
    } else if (inquiryKey == u"DocsStatus") {
        SetText(r, "EmisTestType", QStringLiteral("S"));
    } else {
        SetText(r, "EmisTestType", QString());
        SetText(r, "LienA1MiddleName", inquiryKey);
    }
    SetText(r, "Control", controlNum);
    r.Post();
    r2.Append();
    for (const QString& name : dm.RegtTbl2.FieldNames())
        if (r2.FindField(name) && !dm.RegtTbl2.FieldByName(name).IsNull())
            r2.FieldByName(name).SetAsString(dm.RegtTbl2.FieldByName(name).AsString());
    SetText(r2, "Control", controlNum);
    r2.Post();

    TDocumentAnswer answer;
    if (HostOpen(TModuleEnvironment::Current().CurrentMarlowCode(), false) == 0) {
        try {
            // The host may take the bundle and the answer never reach the station: the mark
            // makes the next submission ask the host first.
            if (submission) {
                SetDocumentsMark(dm, control, true);
                Step(THost::stMarked, control);
            }
            TEngineHostDataset reply(r), reply2(r2);
            QString errText;
            const int sent = HostSendReceive(errText, &reply, &reply, &reply2, &reply2, rtTitle, rtTitle);
            answer.Sent = sent;
            Step(THost::stAnswered, control);
            if (sent == 1 && (!HostExchangeText().endsWith(u'%') || !HostReplyFault().isEmpty())) {
                LogError(QStringLiteral("Document status reply of %1 dropped: %2, %3 bytes")
                             .arg(controlNum,
                                  HostReplyFault().isEmpty() ? QStringLiteral("no closing \"%\"") : HostReplyFault())
                             .arg(HostExchangeText().size()));
                answer.Result = QStringLiteral("Failed");
            } else if (sent == 1) {
                answer.Sound = true;
                QString t = Text(r, "TransStat");
                if (t.isEmpty())
                    t = QStringLiteral("1");
                answer.TransStat = t;
                answer.DocStatus = Text(r, "VehRecallInd").left(1);
                if (t.startsWith(u'0')) {
                    answer.Result = QStringLiteral("Pass");
                    if (inquiryKey == u"DocsStatus") {
                        const QString doc = answer.DocStatus;
                        answer.Result = In(doc, {"2", "3", "4"}) ? QStringLiteral("Pass") + doc : QStringLiteral("Pass2");
                    }
                    if (answer.Result == u"Pass4")
                        for (int i = 1; i <= 10; ++i) {
                            const QString m = Text(r, QByteArray("Msg" + QByteArray::number(i)).constData());
                            if (m.isEmpty())
                                break;
                            THost::RejectionReasons() << m;
                        }
                    if (dm.RegtTbl2.Locate(QStringLiteral("Control"), control)) {
                        dm.RegtTbl2.Edit();
                        SetText(dm.RegtTbl2, "Lsr_misc1", Text(r2, "Lsr_misc1"));
                        dm.RegtTbl2.Post();
                    }
                } else if (t.startsWith(u'1')) {
                    answer.Result = QStringLiteral("Failed");
                    for (int i = 1; i <= 10; ++i) {
                        const QString m = Text(r, QByteArray("Msg" + QByteArray::number(i)).constData());
                        if (!m.isEmpty())
                            answer.Result += QStringLiteral("\r\n") + m;
                    }
                } else if (t.startsWith(u'2')) {
                    answer.Result = QStringLiteral("DMV is down");
                }
            } else if (sent == 2) {
                answer.Result = errText;
            } else if (sent != 3 && sent != 4 && sent != 5) {
                answer.Result = QStringLiteral("Failed");
            }
            // The host answered, or nothing left the station (no link, a record not sent): the
            // submission is settled. A submission the host took for review stays at review.
            if (submission && (answer.Sound || sent == 4 || sent == 5))
                SetDocumentsMark(dm, control, false, answer.Result == u"Pass" ? QStringLiteral("2") : QString());
        } catch (const std::exception& e) {
            LogError(QStringLiteral("Document status not sent: ") + QString::fromUtf8(e.what()));
            answer.Result = QStringLiteral("Failed");
        }
    }
    ProcessEvents();
    HostClose();
    return answer;
}
} // namespace

QString THost::SendDocumentToHost(const QString& controlNum, const QString& inquiryKey) {
    if (TSendRun::Current()) {
        TMessages::Instance().MessageDlg(BusyText, TMsgKind::Information, TMsgButtons::Ok);
        return {};
    }
    TSendRun run;
    TRegDataModule& dm = run.dm;
    const QString control = Text(dm.RegTbl, "Control");
    // Applying stored replies moves RegTbl (and may change this deal): it is read afterwards.
    run.ApplyThenClear();
    const bool submission = inquiryKey != u"DocsStatus" && inquiryKey != u"CancelDocs";
    if (submission && LocateExact(dm.RegTbl, control) &&
        Text(dm.RegTbl, DocumentsMarkColumn.toLatin1().constData()) == DocumentsSentMark) {
        // A submission went out before and its answer never came: the host is asked what it
        // holds before the documents are sent again.
        const TDocumentAnswer status = DocumentExchange(dm, control, controlNum, QStringLiteral("DocsStatus"));
        if (status.HostHoldsDocuments()) {
            SetDocumentsMark(dm, control, false, status.DocStatus);
            LogError(QStringLiteral("Documents of deal %1 reached the host before the station stopped; not "
                                    "submitted again")
                         .arg(control));
            dm.RegTbl.Locate(QStringLiteral("Control"), control);
            return status.Result;
        }
        if (!status.Sound) {
            // Still unknown: nothing is sent, the mark stays.
            dm.RegTbl.Locate(QStringLiteral("Control"), control);
            return status.Result.isEmpty() && status.Sent != 0 ? QStringLiteral("Failed") : status.Result;
        }
        SetDocumentsMark(dm, control, false);
    }
    const TDocumentAnswer answer = DocumentExchange(dm, control, controlNum, inquiryKey);
    dm.RegTbl.Locate(QStringLiteral("Control"), control);
    return answer.Result;
}
