/*
 * Keeps the stock of serial-numbered items: reserving, changing status, receiving, purging,
 * recounting and suggesting orders. Each item is a QzIvDetail row under a QzIvMaster series row,
 * whose available, unassigned and assigned counters have to move in the same transaction as the
 * item's status. A finished change is reported through TablesChanged, which refreshes the open
 * tables and emits InventoryChanged, or waits while a TBatch is alive. Several receiving methods
 * read the current record of IvSelectTbl, so SerialFormat or another Locate has to place it first.
 * Many of the bool methods that change stock return true for failure.
 */
#include "inventory/InvDM.h"

#include <QSet>
#include <algorithm>

#include "database/catalogue/MarlowTableType.h"
#include "database/crypto/MarlowSecurity.h"
#include "database/engine/Database.h"
#include "database/engine/DatabaseError.h"
#include "database/engine/Query.h"
#include "database/engine/Transaction.h"
#include "database/modules/ModuleDatabases.h"
#include "database/modules/ModuleEnvironment.h"
#include "inventory/InvPoComm.h"
#include "inventory/InvServices.h"
#include "platform/Clock.h"
#include "platform/Messages.h"

namespace {

// The module Instance returns. A module constructed while this is set does not replace it, and
// once its owner is destroyed it stays null until another module is constructed.
TInvDM* TheModule = nullptr;

const QString Master = QStringLiteral("QzIvMaster");
const QString Detail = QStringLiteral("QzIvDetail");
const QString Select = QStringLiteral("QzIvSelect");
const QString Pos = QStringLiteral("NivaPos");
const QString InvPos = QStringLiteral("NivaInvPos");
// Order lines with this number are left out when NivaPosReceiptItemsExist looks for receipts.
constexpr int PlaceholderPo = 99999999;

// True only for a text of exactly one character found in letters; an empty or longer status never
// matches.
bool IsOneOf(const QString& letter, const char* letters) {
    return letter.size() == 1 && QByteArray(letters).contains(letter.at(0).toLatin1());
}

// Runs a SELECT on db and hands each row to fn.
template <typename Fn>
void ForRows(TDatabase& db, const QString& sql, const QVariantMap& params, Fn fn) {
    // fn receives the query standing on the current row and must not move it. A return inside fn
    // only skips to the next row; the loop cannot be stopped early, so single-row callers put
    // LIMIT 1 in the SQL.
    TQuery q;
    q.SetDatabase(&db);
    q.SetSQL(sql);
    q.SetParams(params);
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
        fn(q);
    q.Close();
}

void Info(const QString& text) { TMessages::Instance().MessageDlg(text, TMsgKind::Information, TMsgButtons::Ok); }

} // namespace

// A snapshot of one item row plus the tag code of its series, filled by ReadItem. StationId stays
// an invalid QVariant when the column is null, which lets UpdateItem tell "no station" from a
// station number.
struct TInvDM::TItem {
    int Id = 0;
    int MasterId = 0;
    QString Serial, Stat, OrigStat, PoliceId, Reason, Control, TagCode;
    QVariant StationId;
};

TInvDM::TInvDM(QObject* parent) : QObject(parent), Databases(TModuleDatabases::Acquire()) {
    const QString company = TModuleDatabases::CompanyName;
    const QString data = TModuleDatabases::DataName;
    // These tables live in the company database and follow it when ResetCompanyDBPath changes the
    // folder; the selection and mask tables below belong to the shared data database.
    const std::pair<TTable*, int> companyTables[] = {
        {&InvMasterTbl, ttIvMaster}, {&InvDetailTbl, ttIvDetail},     {&StationTbl, ttStations},
        {&NivaPosTbl, ttNivaPos},    {&NivaPosWipTbl, ttNivaPosWip},   {&NivaInvPosTbl, ttNivaInvPos},
        {&NivaPosTmpTbl, ttNivaPosTmp}, {&NivaInvxlistTbl, ttNivaInvxList}};
    for (const auto& [table, kind] : companyTables) {
        table->SetDatabaseName(company);
        table->SetTableName(MarlowTableName(kind));
    }
    IvSelectTbl.SetDatabaseName(data);
    IvSelectTbl.SetTableName(MarlowTableName(ttInvSel));
    IvMaskTbl.SetDatabaseName(data);
    IvMaskTbl.SetTableName(MarlowTableName(ttInvMask));

    // A work line without description is not stored: its pending insert or edit is cancelled,
    // so the order's other actions go on rather than meeting the same refusal again.
    NivaPosWipTbl.Events.BeforePost = [](TDataSet& ds) {
        if (ds.FieldByName("IvDescription").AsString().isEmpty())
            ds.Cancel();
    };
    // Tells listeners after each post or delete whether the order table still has lines. A daily
    // run suppresses the signal.
    auto posChanged = [this](TDataSet& ds) {
        if (!TInvServices::Current().IsDailyRun())
            emit PosTableChanged(!ds.IsEmpty());
    };
    NivaPosTbl.Events.AfterPost = posChanged;
    NivaPosTbl.Events.AfterDelete = posChanged;
    // Stamps clerk and date on rows posted through these two table objects. Changes made by direct
    // SQL or through other TTable objects do not pass here, so those statements set IvClerk and
    // IvModDate themselves.
    auto stamp = [this](TDataSet& ds) {
        ds.FieldByName("IvClerk").SetAsString(UserId());
        ds.FieldByName("IvModDate").SetAsDate(TClock::Instance().Today());
    };
    InvMasterTbl.Events.BeforePost = stamp;
    InvDetailTbl.Events.BeforePost = stamp;
    if (!TheModule)
        TheModule = this;
}

TInvDM::~TInvDM() {
    // The order helper was built with a reference to this module, so it goes first, while the
    // module's tables still exist.
    Comm.reset();
    if (TheModule == this)
        TheModule = nullptr;
}

// Built on first use and kept until the module is destroyed; the returned reference must not
// outlive the module.
TInvPoComm& TInvDM::PoComm() {
    if (!Comm)
        Comm = std::make_unique<TInvPoComm>(*this);
    return *Comm;
}

TInvDM* TInvDM::Instance() { return TheModule; }

TDatabase& TInvDM::CompanyDb() { return Databases->Company(); }
TDatabase& TInvDM::DataDb() { return Databases->Data(); }

QString TInvDM::UserId() const { return TModuleEnvironment::Current().CurrentUserId(); }
QString TInvDM::TodayText() const { return TClock::Instance().Today().toString(QStringLiteral("yyyyMMdd")); }

// --- opening -----------------------------------------------------------------------------------

void TInvDM::OpenTables() {
    // Tables already open are left as they are, so a repeated call keeps their position. The
    // station codes are filled in last, once StationTbl is open and can be refreshed.
    for (TTable* t : {&StationTbl, &InvDetailTbl, &InvMasterTbl, &IvSelectTbl, &IvMaskTbl})
        if (!t->Active())
            t->Open();
    FillStationCodes();
}

void TInvDM::CloseTables() {
    for (TTable* t : {&StationTbl, &InvDetailTbl, &InvMasterTbl, &IvSelectTbl, &IvMaskTbl})
        t->Close();
}

void TInvDM::OpenPosTables() {
    // The try block stands inside the loop, so an order table that cannot be opened stays closed
    // without keeping the later ones from opening.
    for (TTable* t : {&NivaPosWipTbl, &NivaPosTbl, &NivaInvPosTbl, &NivaPosTmpTbl, &NivaInvxlistTbl}) {
        try {
            if (!t->Active())
                t->Open();
        } catch (const EDatabaseError&) {
        }
    }
}

void TInvDM::ClosePosTables() {
    for (TTable* t : {&NivaPosWipTbl, &NivaPosTbl, &NivaInvPosTbl, &NivaPosTmpTbl, &NivaInvxlistTbl})
        t->Close();
}

// Moves the module to the current company's folder. All tables on the company database are closed
// before the folder changes and reopened afterwards, and listeners are told last, when the new
// data can be read. An empty path leaves the folder alone but still reopens everything.
void TInvDM::ResetCompanyDBPath() {
    PreSynced = false;
    CloseTables();
    ClosePosTables();
    const QString folder = TModuleEnvironment::Current().CurrentCompanyPath();
    if (!folder.isEmpty() && CompanyDb().Folder() != folder)
        CompanyDb().SetFolder(folder);
    OpenTables();
    OpenPosTables();
    emit InventoryChanged();
}

// Writes this computer's id into the security code and terminal id of the first station record,
// but only where they are empty. It works on its own table object, so the cursor of StationTbl is
// not moved by the edit. An error is swallowed and leaves the codes unfilled.
void TInvDM::FillStationCodes() {
    try {
        TTable t;
        t.SetDatabase(&CompanyDb());
        t.SetTableName(MarlowTableName(ttStations));
        t.Open();
        t.First();
        if (t.IsEmpty())
            return;
        bool changed = false;
        for (const char* field : {"IvSecurityCode", "IvTerminalId"}) {
            if (t.FieldByName(field).AsString().isEmpty()) {
                // Edit is entered once, at the first empty field. If both fields are already
                // filled, the record is never put into edit state and nothing is posted.
                if (!changed)
                    t.Edit();
                t.FieldByName(field).SetAsString(TMarlowSecurity::PCID());
                changed = true;
            }
        }
        if (changed)
            t.Post();
        // StationTbl is a separate cursor on the same table and needs a refresh to show the codes
        // just written.
        if (StationTbl.Active())
            StationTbl.Refresh();
    } catch (const std::exception&) {
    }
}

// Reads the terminal id of the first station by id code. When it is empty the codes are filled in
// and the value is read once more; an empty result means there is no station, the fill did not
// work or the database raised an error.
QString TInvDM::GetTerminalID() {
    try {
        const QString sql = QStringLiteral("SELECT IvTerminalId FROM QzStations ORDER BY IvStationIdCode LIMIT 1");
        QString id = CompanyDb().SelectValue(sql).toString();
        if (id.isEmpty()) {
            FillStationCodes();
            id = CompanyDb().SelectValue(sql).toString();
        }
        return id;
    } catch (const std::exception&) {
        return QString();
    }
}

// --- reservation -------------------------------------------------------------------------------

bool TInvDM::Reserve(const QString& masterSql, const QVariantMap& params, QString& serial, QString& tagCode,
                     QString& itemId, bool Presearch, const QString& control) {
    // Single values, read without opening a query: every item of an import of thousands comes here.
    // A series whose available items all carry serials already taken (a range taken in twice)
    // gives way to the next one.
    QStringList tried;
    // The result is inverted: true means nothing could be reserved, false means serial, tagCode
    // and itemId are set. Each pass picks one series and then one available item in it. If series
    // 7 has available items but all their serials are taken elsewhere, the next pass adds "AND
    // MasterIdCode NOT IN (7)" and tries another series. Because a series is never picked twice,
    // the loop ends.
    int masterId = 0, id = 0;
    while (id == 0) {
        const QString sql = tried.isEmpty() ? masterSql
                                            : QString(masterSql).replace(
                                                  QStringLiteral(" ORDER BY "),
                                                  QStringLiteral(" AND MasterIdCode NOT IN (%1) ORDER BY ").arg(tried.join(u',')));
        masterId = CompanyDb().SelectValue(sql, params).toInt();
        // No series is left that matches the condition and has a counter above zero.
        if (masterId == 0)
            return true;
        // The ids go into the SQL text rather than into parameters; they are integers read from
        // the database.
        tried << QString::number(masterId);
        tagCode = CompanyDb()
                      .SelectValue(QStringLiteral("SELECT IvTagCode FROM QzIvMaster WHERE MasterIdCode = :m"),
                                   {{"m", masterId}})
                      .toString();
        // A serial that another item of the type holds in any other state may already be on a
        // deal: it is never reserved again.
        id = CompanyDb()
                 .SelectValue(QStringLiteral("SELECT d.DetailIdCode FROM QzIvDetail d WHERE d.IvMasterID = :m AND "
                                             "d.IvStat = 'A' AND NOT EXISTS (SELECT 1 FROM QzIvDetail o WHERE "
                                             "o.IvMasterID IN (SELECT MasterIdCode FROM QzIvMaster WHERE "
                                             "IvTagCode = :c) AND o.IvSerial = d.IvSerial AND o.IvStat <> 'A') "
                                             "ORDER BY d.IvSerial LIMIT 1"),
                              {{"m", masterId}, {"c", tagCode}})
                 .toInt();
        // A series whose counter drifted (no item available at all) reports nothing available.
        if (id == 0 && !CompanyDb()
                            .SelectValue(QStringLiteral("SELECT 1 FROM QzIvDetail WHERE IvMasterID = :m AND "
                                                        "IvStat = 'A' LIMIT 1"),
                                         {{"m", masterId}})
                            .isValid())
            return true;
    }
    serial = CompanyDb()
                 .SelectValue(QStringLiteral("SELECT IvSerial FROM QzIvDetail WHERE DetailIdCode = :id"), {{"id", id}})
                 .toString();
    itemId = QString::number(id);
    // A presearch only names the item that would be taken. Nothing is marked, so a later call may
    // return the same item or, if stock changed meanwhile, another one.
    if (Presearch)
        return false;
    {
        // Marking the item and lowering the counter belong together; one without the other would
        // leave IvAvailable different from the number of items in status A.
        TTransaction tx(CompanyDb());
        CompanyDb().ExecSQL(QStringLiteral("UPDATE QzIvDetail SET IvStat = 'V', IvRcvdDate = :d, IvModDate = :d, "
                                           "IvClerk = :u, IvControlID = :k WHERE DetailIdCode = :id"),
                            {{"d", TodayText()},
                             {"u", UserId()},
                             {"k", control.isEmpty() ? QVariant() : QVariant(control)},
                             {"id", id}});
        CompanyDb().ExecSQL(QStringLiteral("UPDATE QzIvMaster SET IvAvailable = IvAvailable - 1, IvModDate = :d, "
                                           "IvClerk = :u WHERE MasterIdCode = :m"),
                            {{"d", TodayText()}, {"u", UserId()}, {"m", masterId}});
        tx.Commit();
    }
    TablesChanged();
    return false;
}

namespace {
// The series with the oldest receipt date comes first, then the lower id. %1 takes the caller's
// condition. Reserve inserts its exclusion list before " ORDER BY ", so the text has to contain
// that phrase exactly once, with single spaces.
const char* MasterPick = "SELECT MasterIdCode FROM QzIvMaster WHERE %1 AND IvAvailable > 0 "
                         "ORDER BY IvRcvdDate, MasterIdCode LIMIT 1";
}

// Reserves by selection id. As in Reserve, true means that nothing was available.
bool TInvDM::InvGet(int IvDescId, QString& serial, QString& tagCode, QString& itemId, bool Presearch,
                    const QString& control) {
    return Reserve(QString::fromLatin1(MasterPick).arg(QStringLiteral("IvSelectID = :id")), {{"id", IvDescId}}, serial,
                   tagCode, itemId, Presearch, control);
}

// Reserves by tag code. The caller already knows the code, so the one Reserve reports is dropped.
bool TInvDM::InvGet(const QString& tagCode, QString& serial, QString& itemId, bool Presearch, const QString& control) {
    QString code;
    return Reserve(QString::fromLatin1(MasterPick).arg(QStringLiteral("IvTagCode = :c")), {{"c", tagCode}}, serial,
                   code, itemId, Presearch, control);
}

// Gives the reserved items of one deal back to stock, except those whose serial is in keep, and
// returns "tagcode serial" for each one released. An empty control returns at once, since it names
// no deal.
QStringList TInvDM::ReleaseReservedFor(const QString& control, const QStringList& keep) {
    QStringList released;
    if (control.isEmpty())
        return released;
    // The rows are collected before any change, so the updates do not alter the result set while
    // it is being read.
    QList<std::pair<QString, QString>> items;
    ForRows(CompanyDb(),
            QStringLiteral("SELECT d.IvSerial, m.IvTagCode FROM QzIvDetail d JOIN QzIvMaster m ON m.MasterIdCode = "
                           "d.IvMasterID WHERE d.IvStat = 'V' AND d.IvControlID = :k ORDER BY d.DetailIdCode"),
            {{"k", control}}, [&](TQuery& q) {
                items.append({q.FieldByName("IvSerial").AsString(), q.FieldByName("IvTagCode").AsString()});
            });
    {
        TTransaction tx(CompanyDb());
        for (const auto& [serial, tagCode] : items) {
            // UpdateItem returns true on failure, so a failed release is skipped like a kept one
            // and does not appear in the result. Passing control makes it choose the twin this
            // deal holds.
            if (keep.contains(serial) || UpdateItem(QStringLiteral("A"), serial, tagCode, TClock::Instance().Now(),
                                                    control, QString()))
                continue;
            released << tagCode + u' ' + serial;
        }
        tx.Commit();
    }
    // Reported once after the commit, not per item; UpdateItem itself never reports.
    if (!released.isEmpty())
        TablesChanged();
    return released;
}

// Returns the control of the live deal that holds the item, or an empty text. The item's own
// control is tried first, then the deal rows that name the serial. When a serial exists twice, the
// sort prefers the row that carries a control.
QString TInvDM::DealHolding(const QString& serial, const QString& tagCode) {
    QString status, control;
    ForRows(CompanyDb(),
            QStringLiteral("SELECT d.IvStat, d.IvControlID FROM QzIvDetail d JOIN QzIvMaster m ON m.MasterIdCode = "
                           "d.IvMasterID WHERE d.IvSerial = :s AND m.IvTagCode = :c ORDER BY CASE WHEN "
                           "COALESCE(d.IvControlID, '') <> '' THEN 0 ELSE 1 END, d.DetailIdCode LIMIT 1"),
            {{"s", serial}, {"c", tagCode}}, [&](TQuery& q) {
                status = q.FieldByName("IvStat").AsString();
                control = q.FieldByName("IvControlID").AsString();
            });
    // Without a matching item there is nothing to hold, and without the deal table there is no
    // deal to ask.
    if (status.isEmpty() || !CompanyDb().TableExists(QStringLiteral("QzRegt")))
        return QString();
    // A deal counts as live while its row exists with a TransactionStatus other than 'Y'; a null
    // status counts as live too.
    auto live = [&](const QString& deal) {
        return !deal.isEmpty() && CompanyDb()
                                      .SelectValue(QStringLiteral("SELECT 1 FROM QzRegt WHERE Control = :k AND "
                                                                  "COALESCE(TransactionStatus, '') <> 'Y'"),
                                                   {{"k", deal}})
                                      .isValid();
    };
    if (status != u"A" && live(control))
        return control;
    // A deal row that carries the item holds it whatever the item says (a temporary tag's row
    // carries its deal's decal: the deal holds it).
    const QVariant carrier = CompanyDb().SelectValue(
        QStringLiteral("SELECT CASE WHEN PlateTagCode = 'X' AND RegCertFee LIKE 'N@%' THEN SUBSTR(RegCertFee, 3) "
                       "ELSE Control END FROM QzRegt WHERE COALESCE(TransactionStatus, '') <> 'Y' AND ((Plate = :s AND "
                       "PlateType = :c) OR (RepPlate = :s AND PlateType = :c) OR (Sticker = :s AND TradeAmount = :c)) "
                       "ORDER BY rowid LIMIT 1"),
        {{"s", serial}, {"c", tagCode}});
    // For a row with PlateTagCode 'X' and RegCertFee "N@1234", SUBSTR from position 3 yields
    // "1234", the deal the tag belongs to; other rows yield their own Control. No row gives an
    // invalid value and so an empty text.
    return carrier.toString();
}

bool TInvDM::InvGet(const QString& tagType, const QString& tagCode, QString& serial, QString& itemId) {
    QString code;
    return Reserve(QString::fromLatin1(MasterPick).arg(QStringLiteral("IvTagType = :t AND IvTagCode = :c")),
                   {{"t", tagType}, {"c", tagCode}}, serial, code, itemId, false);
}

// --- status changes ----------------------------------------------------------------------------

bool TInvDM::ReadItem(int itemId, TItem& item) {
    // The series is a left join, so an item whose series is missing is still read, with an empty
    // tag code. When no row has the id, item is left untouched and false is returned.
    bool found = false;
    ForRows(CompanyDb(),
            QStringLiteral("SELECT d.DetailIdCode, d.IvMasterID, d.IvSerial, d.IvStat, d.IvOrigStat, d.IvPoliceID, "
                           "d.IvReasonCode, d.IvControlID, d.StationID, m.IvTagCode FROM QzIvDetail d LEFT JOIN "
                           "QzIvMaster m ON m.MasterIdCode = d.IvMasterID WHERE d.DetailIdCode = :id"),
            {{"id", itemId}}, [&](TQuery& q) {
                found = true;
                item.Id = itemId;
                item.MasterId = int(q.FieldByName("IvMasterID").AsInteger());
                item.Serial = q.FieldByName("IvSerial").AsString();
                item.Stat = q.FieldByName("IvStat").AsString();
                item.OrigStat = q.FieldByName("IvOrigStat").AsString();
                item.PoliceId = q.FieldByName("IvPoliceID").AsString();
                item.Reason = q.FieldByName("IvReasonCode").AsString();
                item.Control = q.FieldByName("IvControlID").AsString();
                item.TagCode = q.FieldByName("IvTagCode").AsString();
                item.StationId = q.FieldByName("StationID").IsNull() ? QVariant() : q.FieldByName("StationID").Value();
            });
    return found;
}

// Moves the series counters for one item going from oldStatus to newStatus. From A to S gives a =
// -1 and s = +1; from A to V only a = -1, since V has no counter. The two must differ: A to A
// would come out as -1, because the old letter is tested first.
void TInvDM::ApplyCounterChange(int masterId, const QString& oldStatus, const QString& newStatus) {
    auto delta = [&](const char* letter) {
        if (oldStatus == QLatin1String(letter))
            return -1;
        return newStatus == QLatin1String(letter) ? 1 : 0;
    };
    const int a = delta("A"), u = delta("U"), s = delta("S");
    // Neither status has a counter, for example V to P, so the series row and its modification
    // date stay untouched.
    if (a == 0 && u == 0 && s == 0)
        return;
    CompanyDb().ExecSQL(QStringLiteral("UPDATE QzIvMaster SET IvAvailable = COALESCE(IvAvailable, 0) + :a, "
                                       "IvUnassigned = COALESCE(IvUnassigned, 0) + :un, IvAssigned = "
                                       "COALESCE(IvAssigned, 0) + :s, IvModDate = :d, IvClerk = :u WHERE "
                                       "MasterIdCode = :m"),
                        {{"a", a}, {"un", u}, {"s", s}, {"d", TodayText()}, {"u", UserId()}, {"m", masterId}});
}

// Changes the status of one item, found by serial and tag code, and adjusts its series in the same
// transaction. Returns true on failure: no such item, no return reason given, or a row that cannot
// be read. It does not call TablesChanged, so callers can change several items and report once.
bool TInvDM::UpdateItem(const QString& status, const QString& serial, const QString& tagCode, const QDateTime& when,
                        const QString& control, const QString& reasonIn) {
    // Where a range was taken in twice, the change goes to the twin the deal holds, else to one
    // not yet in that state: a release never lands on the available twin and strands the other.
    const int id = CompanyDb()
                       .SelectValue(QStringLiteral("SELECT DetailIdCode FROM QzIvDetail WHERE IvSerial = :s AND "
                                                   "IvMasterID IN (SELECT MasterIdCode FROM QzIvMaster WHERE "
                                                   "IvTagCode = :c) ORDER BY CASE WHEN :k <> '' AND IvControlID = :k "
                                                   "THEN 0 ELSE 1 END, CASE WHEN IvStat = :st THEN 1 ELSE 0 END, "
                                                   "IvMasterID, DetailIdCode LIMIT 1"),
                                    {{"s", serial}, {"c", tagCode}, {"k", control}, {"st", status}})
                       .toInt();
    if (id <= 0)
        return true;
    QString reason = reasonIn;
    // A return needs a reason. The question comes before this method's own transaction and before
    // any write, so a user who gives none leaves the item unchanged.
    if (status == QLatin1String("R") && reason.isEmpty() && !GetIvReturnedCode(status, reason, serial))
        return true;
    TItem item;
    if (!ReadItem(id, item))
        return true;
    QString stat = status, policeId = item.PoliceId, origStat = item.OrigStat;
    QVariant origStation;
    bool setOrigStation = false;
    // Damaged and missing items are stored as N, with the letter kept in IvPoliceID. An available
    // item at station 1 set to D becomes IvStat N, IvPoliceID D, IvOrigStat A and OrigStationID 1.
    // If IvOrigStat is already filled, it and the original station are kept, so a second report
    // does not overwrite the first.
    if (status == QLatin1String("D") || status == QLatin1String("M")) {
        policeId = status;
        if (origStat.isEmpty()) {
            origStat = QStringLiteral("A");
            if (item.StationId.isValid()) {
                origStation = item.StationId;
                setOrigStation = true;
            }
        }
        stat = QStringLiteral("N");
    }
    // An invalid date, or one at the very start of the epoch (0 milliseconds), counts as not given
    // and is replaced by today.
    const QDate day = when.isValid() && when.toMSecsSinceEpoch() != 0 ? when.date() : TClock::Instance().Today();
    QString controlOut = control, reasonOut = reason;
    bool clearIssue = false, setIssue = false;
    // An item going back to stock loses its deal, its reason and its issue date, so nothing ties
    // it to the earlier use.
    if (stat == QLatin1String("A")) {
        clearIssue = true;
        reasonOut.clear();
        controlOut.clear();
    }
    // These four statuses stamp the issue date with today, unless InvUpdatePreSynced is running.
    // Statuses other than these and A leave the date as it is.
    if (IsOneOf(status, "DMNR") && !PreSynced)
        setIssue = true;

    TTransaction tx(CompanyDb());
    QString sql = QStringLiteral("UPDATE QzIvDetail SET IvStat = :st, IvPoliceID = :p, IvOrigStat = :o, "
                                 "IvRcvdDate = :r, IvControlID = :c, IvReasonCode = :rc, IvModDate = :d, IvClerk = :u");
    // Empty texts are bound as null, so cleared columns do not end up holding empty strings.
    QVariantMap params{{"st", stat},
                       {"p", policeId.isEmpty() ? QVariant() : QVariant(policeId)},
                       {"o", origStat.isEmpty() ? QVariant() : QVariant(origStat)},
                       {"r", day.toString(QStringLiteral("yyyyMMdd"))},
                       {"c", controlOut.isEmpty() ? QVariant() : QVariant(controlOut)},
                       {"rc", reasonOut.isEmpty() ? QVariant() : QVariant(reasonOut)},
                       {"d", TodayText()},
                       {"u", UserId()},
                       {"id", id}};
    // The parameter is bound only when its clause is in the SQL, so text and parameter map always
    // match.
    if (setOrigStation) {
        sql += QStringLiteral(", OrigStationID = :os");
        params.insert("os", origStation);
    }
    if (setIssue)
        sql += QStringLiteral(", IvIssueDate = :d");
    else if (clearIssue)
        sql += QStringLiteral(", IvIssueDate = NULL");
    CompanyDb().ExecSQL(sql + QStringLiteral(" WHERE DetailIdCode = :id"), params);
    // The comparison keeps ApplyCounterChange from being called with equal letters. It gets the
    // requested letter, not the stored N; D, M and N all have no counter, so an available item
    // marked damaged just takes 1 from IvAvailable.
    if (item.Stat != status) {
        ApplyCounterChange(item.MasterId, item.Stat, status);
    }
    tx.Commit();
    // Raised only after the commit, for a real change to D, M, N or R outside a pre-synced update.
    // The callback is optional and is tested before use.
    if (item.Stat != status && IsOneOf(status, "DMNR") && !PreSynced && TInvServices::Current().SetAutoINVU)
        TInvServices::Current().SetAutoINVU(true);
    return false;
}

// The single-item form: it changes the item and, if that worked, reports at once. True means
// failure, as in UpdateItem.
bool TInvDM::InvUpdate(const QString& status, const QString& serial, const QString& tagCode, const QDateTime& when,
                       const QString& control, const QString& reason) {
    const bool failed = UpdateItem(status, serial, tagCode, when, control, reason);
    if (!failed)
        TablesChanged();
    return failed;
}

// Runs InvUpdate with PreSynced set, which leaves the issue date unstamped and does not raise the
// automatic update flag. The flag is shared by the whole module, so it has to be cleared on a
// throw as well, or later ordinary updates would skip both steps.
bool TInvDM::InvUpdatePreSynced(const QString& status, const QString& serial, const QString& tagCode,
                                const QDateTime& when, const QString& control, const QString& reason) {
    PreSynced = true;
    try {
        const bool failed = InvUpdate(status, serial, tagCode, when, control, reason);
        PreSynced = false;
        return failed;
    } catch (...) {
        PreSynced = false;
        throw;
    }
}

// Turns the inverted bool of InvUpdate into a return code: true becomes rcFailure.
TReturnCode TInvDM::InvSetStatus(const QString& status, const QString& serial, const QString& tagCode,
                                 const QDateTime& when, const QString& control, const QString& reason) {
    return InvUpdate(status, serial, tagCode, when, control, reason) ? rcFailure : rcSuccess;
}

// Books one status on the plate and the decal named in a deal row, then posts the row before the
// commit. Items that cannot be updated do not stop the work: the row is posted in any case, and
// TablesChanged follows once at the end.
void TInvDM::ModifyInv(const QString& status, const QString& reason, TDataSet& reg) {
    TTransaction tx(CompanyDb());
    // The caller may hand over a row that is already being edited or inserted; only a browsing one
    // is put into edit state. Either way the Post below ends it.
    if (reg.State() == TDataSetState::Browse)
        reg.Edit();
    const QDateTime now = TClock::Instance().Now();
    const QString control = reg.FieldByName("Control").AsString();
    const QString plateType = reg.FieldByName("PlateType").AsString();
    const QString plateTagCode = reg.FieldByName("PlateTagCode").AsString();
    if (!plateType.isEmpty()) {
        const QString serial = plateTagCode == QLatin1String("SR") ? reg.FieldByName("RepPlate").AsString()
                                                                   : reg.FieldByName("Plate").AsString();
        if (!UpdateItem(status, serial, plateType, now, control, reason) && status == QLatin1String("A")) {
            reg.FieldByName("Plate").Clear();
            reg.FieldByName("PlateType").Clear();
        }
    }
    // A temporary tag's row carries a copy of its deal's decal: the decal is the deal's, booked
    // (and given back) with the deal only.
    if (plateTagCode != QLatin1String("L") && plateTagCode != QLatin1String("T") && plateTagCode != QLatin1String("X")) {
        // False from UpdateItem means the change was made. The row forgets its decal only when the
        // item really went back to stock; after a failure it keeps serial and type.
        if (!UpdateItem(status, reg.FieldByName("Sticker").AsString(), reg.FieldByName("TradeAmount").AsString(), now,
                        control, reason) &&
            status == QLatin1String("A")) {
            reg.FieldByName("Sticker").Clear();
            reg.FieldByName("TradeAmount").Clear();
        }
    }
    reg.Post();
    tx.Commit();
    TablesChanged();
}

// Asks for a return reason, but only for status R with no reason yet; otherwise it returns true
// and leaves reason as it came. False means that no dialog is installed, the user declined or the
// code came back empty.
bool TInvDM::GetIvReturnedCode(const QString& status, QString& reason, const QString& serial) {
    if (status != QLatin1String("R") || !reason.isEmpty())
        return true;
    const TInvServices& services = TInvServices::Current();
    QString code;
    if (!services.AskReturnReason || !services.AskReturnReason(serial, code) || code.isEmpty())
        return false;
    reason = code;
    return true;
}

// Asks nothing: the text is emptied and the call always succeeds.
bool TInvDM::GetIvPoliceId(const QString&, QString& text) {
    text.clear();
    return true;
}

bool TInvDM::GetInventory(TInvInfo& info) {
    QString serial, tagCode, id;
    // InvGet returns true when nothing is available, so the result is turned round here: this
    // method returns true on success. On failure info keeps its old serial and id.
    if (InvGet(info.SelectId, serial, tagCode, id, false))
        return false;
    info.Serial = serial;
    info.Id = id;
    return true;
}

bool TInvDM::IssueInventory(TInvRec& rec) {
    // Each part is paired with the message number passed to ShowStringError when that part cannot
    // be reserved.
    const std::pair<TInvInfo*, int> wanted[] = {
        {&rec.PlateRec, 40003}, {&rec.StickerRec, 40002}, {&rec.UnstickerRec, 40004}};
    int failedId = 0;
    {
        // Either all requested parts are reserved or none. The first failure leaves the loop, and
        // the block then ends without a commit.
        TTransaction tx(CompanyDb());
        for (const auto& [info, messageId] : wanted) {
            if (!info->Issue)
                continue;
            if (!GetInventory(*info)) {
                failedId = messageId;
                break;
            }
        }
        if (failedId == 0)
            tx.Commit();
    }
    if (failedId != 0) {
        // Nothing was reserved: the transaction rolled back every item taken so far.
        for (const auto& [info, messageId] : wanted) {
            // All three parts are cleared, including ones not requested, so no caller keeps a
            // serial whose reservation was undone.
            info->Serial.clear();
            info->Id.clear();
        }
        // Reserve may already have refreshed the tables for items taken before the failure; a
        // second refresh shows them as available again.
        TablesChanged();
        if (TInvServices::Current().ShowStringError)
            TInvServices::Current().ShowStringError(failedId);
        return false;
    }
    return true;
}

// Sets one status on up to three parts in one transaction and reports once. It always returns
// true; a part that UpdateItem refuses does not stop the others.
bool TInvDM::UpdateInventoryStatus(const QString& status, TInvRec& rec, const QString& control) {
    TTransaction tx(CompanyDb());
    for (TInvInfo* info : {&rec.PlateRec, &rec.StickerRec, &rec.UnstickerRec}) {
        const int id = info->Id.toInt();
        TItem item;
        // An empty id converts to 0 and is skipped, as is an id whose row no longer exists.
        if (id <= 0 || !ReadItem(id, item))
            continue;
        UpdateItem(status, item.Serial, item.TagCode, TClock::Instance().Now(), control, QString());
    }
    tx.Commit();
    TablesChanged();
    return true;
}

// --- look-ups ----------------------------------------------------------------------------------

QString TInvDM::GetInvStatStr(const QString& status) {
    // Only the first character counts, so "A1" reads as Available. An empty status is turned into
    // '\0' and falls through to the empty text.
    switch (status.isEmpty() ? '\0' : status.at(0).toLatin1()) {
    case 'A': return QStringLiteral("Available");
    case 'D': return QStringLiteral("Damaged");
    case 'M': return QStringLiteral("Missing");
    case 'N': return QStringLiteral("Update");
    case 'P': return QStringLiteral("Pending");
    case 'R': return QStringLiteral("Returned");
    case 'S': return QStringLiteral("Assigned");
    case 'T': return QStringLiteral("Transmitted");
    case 'U': return QStringLiteral("Unassigned");
    case 'V': return QStringLiteral("Reserved");
    case 'X': return QStringLiteral("Voided");
    default: return QString();
    }
}

// The same texts as GetInvStatStr, except that a voided item shows nothing.
QString TInvDM::InventoryStatusText(const QString& status) {
    return status.startsWith(QLatin1Char('X')) ? QString() : GetInvStatStr(status);
}

QString TInvDM::ConditionText(const QString& ivReturn) {
    if (ivReturn.isEmpty())
        return QStringLiteral("Unsent");
    switch (ivReturn.at(0).toLatin1()) {
    // A blank differs from an empty value: the blank shows no text at all, while an empty value
    // and unknown codes read "Unsent".
    case ' ': return QString();
    case '0': return QStringLiteral("Successful Update");
    case '1': return QStringLiteral("Specification error");
    case '2': return QStringLiteral("Item not found");
    case '3': return QStringLiteral("Not in OnHand status");
    case '4': return QStringLiteral("Invalid ownership");
    case '5': return QStringLiteral("Not currently available");
    default: return QStringLiteral("Unsent");
    }
}

// Builds the tag code of a year decal: "Y" and two digits. "2024" gives "Y24", "24" gives "Y24"
// and "5" gives "Y05"; a text already starting with Y, such as "y24", is only trimmed and raised
// to "Y24".
QString TInvDM::DecalTagCode(const QString& year) {
    const QString y = year.trimmed().toUpper();
    if (y.startsWith(QLatin1Char('Y')))
        return y;
    if (y.size() >= 3)
        return QStringLiteral("Y") + y.right(2);
    return QStringLiteral("Y") + y.rightJustified(2, QLatin1Char('0'));
}

bool TInvDM::InvGetDesc(const QString& tagCode, QString& item, QString& desc) {
    try {
        bool found = false;
        ForRows(DataDb(),
                QStringLiteral("SELECT IvTagCode, IvDescription FROM QzIvSelect WHERE IvTagCode = :c ORDER BY rowid "
                               "LIMIT 1"),
                {{"c", tagCode}}, [&](TQuery& q) {
                    found = true;
                    const QString code = q.FieldByName("IvTagCode").AsString();
                    const QString d = q.FieldByName("IvDescription").AsString();
                    // Code "P1" with description "Plate" gives "P1-Plate|P1": the text to show,
                    // then a bar and the bare code, as in InvGetDescList.
                    item = QStringLiteral("%1-%2|%3").arg(code, d, code);
                    desc = QStringLiteral("%1-%2").arg(code, d);
                });
        Q_UNUSED(found);
        return false;
    } catch (const std::exception&) {
        Info(QStringLiteral("Unable to get inventory description."));
        return true;
    }
}

void TInvDM::InvGetDescList(QList<TInvListItem>& list, const QString& tagType1, const QString& tagType2,
                            const QString& tagType3, const QString& plateTagCode) {
    // Lists the types whose tag type is one of those given, sorted by text without regard to case.
    // A third type brings in the second as well, even when that one is empty. A database error
    // shows a message and leaves whatever was collected so far.
    list.clear();
    QStringList types{tagType1};
    if (!tagType3.isEmpty())
        types = {tagType1, tagType2, tagType3};
    else if (!tagType2.isEmpty())
        types = {tagType1, tagType2};
    // With plate tag code N, type RP2 is left out of a list that asks for plates in its first or
    // second tag type.
    const bool skipRp2 =
        plateTagCode == QLatin1String("N") && (tagType1 == QLatin1String("P") || tagType2 == QLatin1String("P"));
    try {
        ForRows(DataDb(),
                QStringLiteral("SELECT IvSelectIdCode, IvTagType, IvTagCode, IvDescription FROM QzIvSelect ORDER BY "
                               "rowid"),
                {}, [&](TQuery& q) {
                    if (!types.contains(q.FieldByName("IvTagType").AsString()))
                        return;
                    const QString code = q.FieldByName("IvTagCode").AsString();
                    if (skipRp2 && code == QLatin1String("RP2"))
                        return;
                    TInvListItem item{QStringLiteral("%1-%2|%3").arg(code, q.FieldByName("IvDescription").AsString(), code),
                                      int(q.FieldByName("IvSelectIdCode").AsInteger())};
                    // Finds the first entry not smaller than the new one, which is both the place
                    // to insert it and the only place where an equal text can stand. The list thus
                    // stays sorted without a final sort.
                    auto at = std::lower_bound(list.begin(), list.end(), item, [](const TInvListItem& a, const TInvListItem& b) {
                        return a.Text.compare(b.Text, Qt::CaseInsensitive) < 0;
                    });
                    // Equal texts, ignoring case, are kept once; the row with the lower rowid wins
                    // because the rows come in that order.
                    if (at != list.end() && at->Text.compare(item.Text, Qt::CaseInsensitive) == 0)
                        return;
                    list.insert(at, item);
                });
    } catch (const std::exception&) {
        Info(QStringLiteral("Unable to get inventory available list."));
    }
}

void TInvDM::InvGetSeriesList(QList<TInvListItem>& list, const QString& tagType) {
    // Lists every available serial of a tag type in the order Reserve prefers series: oldest
    // receipt first. The number in each entry is the item's id, not a selection id as in
    // InvGetDescList.
    list.clear();
    ForRows(CompanyDb(),
            QStringLiteral("SELECT d.DetailIdCode, d.IvSerial FROM QzIvDetail d JOIN QzIvMaster m ON m.MasterIdCode = "
                           "d.IvMasterID WHERE m.IvTagType = :t AND m.IvAvailable > 0 AND d.IvStat = 'A' ORDER BY "
                           "m.IvRcvdDate, m.MasterIdCode, d.IvSerial"),
            {{"t", tagType}}, [&](TQuery& q) {
                list << TInvListItem{q.FieldByName("IvSerial").AsString(), int(q.FieldByName("DetailIdCode").AsInteger())};
            });
    if (list.isEmpty())
        Info(QStringLiteral("Unable to get inventory available list."));
}

// Adds up the available counters of all series with this description. With no such series the sum
// is null, which converts to 0.
int TInvDM::InvCount(const QString& description) {
    return CompanyDb()
        .SelectValue(QStringLiteral("SELECT SUM(IvAvailable) FROM QzIvMaster WHERE IvDescription = :d"), {{"d", description}})
        .toInt();
}

// Looks in one series only. Returns 0 if the serial is not there; of duplicates, the lowest id is
// taken.
int TInvDM::FindDetailId(const QString& serial, int masterId) {
    return CompanyDb()
        .SelectValue(QStringLiteral("SELECT DetailIdCode FROM QzIvDetail WHERE IvMasterID = :m AND IvSerial = :s "
                                    "ORDER BY DetailIdCode LIMIT 1"),
                     {{"m", masterId}, {"s", serial}})
        .toInt();
}

namespace {
// The item by its series' index: ordered by the join's columns, SQLite would walk every item of
// the series in row order to spare itself a sort.
const char* DetailPick = "SELECT DetailIdCode%1 FROM QzIvDetail WHERE IvSerial = :s AND IvMasterID IN (SELECT "
                         "MasterIdCode FROM QzIvMaster WHERE IvTagCode = :c) ORDER BY IvMasterID, DetailIdCode LIMIT 1";
} // namespace

// Returns -1 when no series has the tag code, and 0 when the type is stocked but the serial is not
// in it. Callers that only need a hit should test for a value above 0.
int TInvDM::FindDetailId(const QString& serial, const QString& tagCode) {
    if (!CompanyDb().SelectValue(QStringLiteral("SELECT 1 FROM QzIvMaster WHERE IvTagCode = :c LIMIT 1"), {{"c", tagCode}}).isValid())
        return -1;
    // One value: read without opening a query (every status change of an item comes here).
    return CompanyDb()
        .SelectValue(QString::fromLatin1(DetailPick).arg(QString()), {{"s", serial}, {"c", tagCode}})
        .toInt();
}

// As above, but also gives the first letter of the status. It stays a null QChar when nothing is
// found or the column is empty.
int TInvDM::FindDetailId(const QString& serial, const QString& tagCode, QChar& status) {
    status = QChar();
    if (!CompanyDb().SelectValue(QStringLiteral("SELECT 1 FROM QzIvMaster WHERE IvTagCode = :c LIMIT 1"), {{"c", tagCode}}).isValid())
        return -1;
    int id = 0;
    ForRows(CompanyDb(), QString::fromLatin1(DetailPick).arg(QStringLiteral(", IvStat")),
            {{"s", serial}, {"c", tagCode}}, [&](TQuery& q) {
                id = int(q.FieldByName("DetailIdCode").AsInteger());
                const QString st = q.FieldByName("IvStat").AsString();
                status = st.isEmpty() ? QChar() : st.at(0);
            });
    return id;
}

// Returns 0 when the item does not exist or has no series.
int TInvDM::FindMasterId(int itemId) {
    return CompanyDb()
        .SelectValue(QStringLiteral("SELECT IvMasterID FROM QzIvDetail WHERE DetailIdCode = :id"), {{"id", itemId}})
        .toInt();
}

// Returns the id of the first selection row with this type and code, or -1 when there is none.
int TInvDM::SelectId(const QString& tagType, const QString& tagCode) {
    const QVariant v = DataDb().SelectValue(
        QStringLiteral("SELECT IvSelectIdCode FROM QzIvSelect WHERE IvTagType = :t AND IvTagCode = :c ORDER BY rowid LIMIT 1"),
        {{"t", tagType}, {"c", tagCode}});
    return v.isValid() ? v.toInt() : -1;
}

// The year goes through DecalTagCode first, so "2024" looks for type Y with code "Y24"; the month
// below is used as given.
int TInvDM::FindDecalSelectId(const QString& year) { return SelectId(QStringLiteral("Y"), DecalTagCode(year)); }
int TInvDM::FindMonthDecalSelectId(const QString& month) { return SelectId(QStringLiteral("X"), month); }
int TInvDM::FindMultiUseSelectId() { return SelectId(QStringLiteral("U"), QStringLiteral("MU")); }

// Leaves InvMasterTbl standing on the series. That position matters: UpdateInvTables extends
// whichever series is current there.
bool TInvDM::LocateMasterRecord(int masterId) {
    if (!InvMasterTbl.Active())
        InvMasterTbl.Open();
    return InvMasterTbl.Locate(QStringLiteral("MasterIdCode"), masterId);
}

bool TInvDM::TransferItemsExist() {
    // Items marked damaged or missing through UpdateItem are stored as N as well, so they are
    // found here too.
    return CompanyDb().SelectValue(QStringLiteral("SELECT 1 FROM QzIvDetail WHERE IvStat = 'N' LIMIT 1")).isValid();
}

// --- ordering ----------------------------------------------------------------------------------

int TInvDM::GetQtyOnHand(const QString& tagCode) {
    // Counts available, unassigned and assigned items. Reserved ones are in none of the three
    // counters and do not count as on hand.
    return CompanyDb()
        .SelectValue(QStringLiteral("SELECT SUM(COALESCE(IvAvailable, 0) + COALESCE(IvUnassigned, 0) + "
                                    "COALESCE(IvAssigned, 0)) FROM QzIvMaster WHERE IvTagCode = :c"),
                     {{"c", tagCode}})
        .toInt();
}

int TInvDM::GetQtyOnOrder(const QString& tagCode) {
    // UpdatePosTables lowers IvCount by what each partial receipt brought in, so the sum is what
    // is still to come.
    return CompanyDb()
        .SelectValue(QStringLiteral("SELECT SUM(IvCount) FROM NivaPos WHERE IvTagCode = :c"), {{"c", tagCode}})
        .toInt();
}

// Suggests how many items to order to bring stock plus open orders up to the maximum level. With
// minimum 10, maximum 50, pack 20 and a position of 8, 42 are missing, which rounds down to 40. A
// type without a row in NivaInvPos gives 0.
int TInvDM::GetSuggestedOrderQty(const QString& tagCode) {
    bool found = false;
    int minLevel = 0, maxLevel = 0, pack = 1;
    ForRows(CompanyDb(),
            QStringLiteral("SELECT IvMinLevel, IvMaxLevel, IvStandardPack FROM NivaInvPos WHERE IvTagCode = :c ORDER BY "
                           "rowid LIMIT 1"),
            {{"c", tagCode}}, [&](TQuery& q) {
                found = true;
                minLevel = int(q.FieldByName("IvMinLevel").AsInteger());
                maxLevel = int(q.FieldByName("IvMaxLevel").AsInteger());
                pack = int(q.FieldByName("IvStandardPack").AsInteger());
            });
    if (!found)
        return 0;
    // A missing or zero pack size would divide by zero below.
    if (pack < 1)
        pack = 1;
    const int position = GetQtyOnHand(tagCode) + GetQtyOnOrder(tagCode);
    // Ordering starts at the minimum itself: with a minimum of 10, a position of 11 orders nothing
    // and a position of 10 does.
    if (minLevel - position < 0)
        return 0;
    int quantity = maxLevel - position;
    // A minimum set above the maximum would ask for a negative quantity: nothing is ordered.
    if (quantity < 0)
        return 0;
    // Rounds down to whole packs, but never to nothing: 15 missing at a pack of 25 first gives 0
    // and then one full pack of 25, which may go above the maximum.
    if (pack != 1) {
        quantity = (quantity / pack) * pack;
        if (quantity == 0)
            quantity = pack;
    }
    return quantity;
}

// True as soon as one type has a suggested order. The codes are read first, so the further queries
// run after the list's own query is closed. A database error counts as nothing to order.
bool TInvDM::NivaInvBelowWaterMark() {
    try {
        QStringList codes;
        ForRows(CompanyDb(), QStringLiteral("SELECT IvTagCode FROM NivaInvPos"), {},
                [&](TQuery& q) { codes << q.FieldByName("IvTagCode").AsString(); });
        for (const QString& code : codes)
            if (GetSuggestedOrderQty(code) > 0)
                return true;
    } catch (const std::exception&) {
    }
    return false;
}

// Looks for order lines ready to be booked in: something received or the line closed by force, and
// the line also flagged as modified. Lines with the placeholder number or with no quantity left
// are not considered.
bool TInvDM::NivaPosReceiptItemsExist() {
    bool found = false;
    ForRows(CompanyDb(),
            QStringLiteral("SELECT IvReceiptCount, IvForceClose, IvLineModFlag FROM NivaPos WHERE IvPoNumber <> :p AND "
                           "IvCount > 0"),
            {{"p", PlaceholderPo}}, [&](TQuery& q) {
                if ((q.FieldByName("IvReceiptCount").AsInteger() > 0 || q.FieldByName("IvForceClose").AsBoolean()) &&
                    q.FieldByName("IvLineModFlag").AsBoolean())
                    found = true;
            });
    return found;
}

// --- receiving ---------------------------------------------------------------------------------

QString TInvDM::SerialFormat(const QString& tagCode) {
    // Returns the template by which NextSerial steps this type, or an empty text for an unknown
    // tag code. On success it leaves IvSelectTbl on the type's record, which ValidateSeries,
    // DuplicateInvText and the insert in UpdateInvTables read afterwards.
    if (!IvSelectTbl.Active())
        IvSelectTbl.Open();
    if (!IvSelectTbl.Locate(QStringLiteral("IvTagCode"), tagCode))
        return QString();
    // Items are made and walked through by the wheels the receipt's check steps by, so the
    // items stored are exactly the range received.
    return StepTemplate(IvSelectTbl.FieldByName("IvBeginTemplate").AsString(),
                        IvSelectTbl.FieldByName("IvEndTemplate").AsString());
}

bool TInvDM::ValidateSeries(const QString& serial) {
    // Checks against the templates of the current IvSelectTbl record, so the caller has to place
    // that table on the right type first. Type RP3 is passed on as a special case.
    const QString tagCode = IvSelectTbl.FieldByName("IvTagCode").AsString();
    return SerialMatchesTemplates(serial, IvSelectTbl.FieldByName("IvBeginTemplate").AsString(),
                                  IvSelectTbl.FieldByName("IvEndTemplate").AsString(), tagCode == QLatin1String("RP3"));
}

// Creates nothing: it tells whether a receipt should start a new series, by trying whether one
// step changes the serial. An empty serial, or one that the template leaves as it is, returns
// false. Calling SerialFormat also places IvSelectTbl on the type.
bool TInvDM::CreateNewIvMaster(const QString& serial, const QString& tagCode) {
    const QString endTemplate = SerialFormat(tagCode);
    if (serial.isEmpty())
        return false;
    QString next = serial;
    NextSerial(next, endTemplate, 1);
    return next != serial;
}

// Works out all serials of a receipt before any item is written and throws if one is already in
// stock under this tag code, whatever its status. With count 3 the result is first and the two
// serials after it.
QStringList TInvDM::NewSerials(const QString& tagCode, const QString& first, const QString& stepTemplate, int count) {
    QSet<QString> held;
    TQuery q;
    q.SetDatabase(&CompanyDb());
    q.SetSQL(QStringLiteral("SELECT IvSerial FROM QzIvDetail WHERE IvMasterID IN (SELECT MasterIdCode FROM QzIvMaster "
                            "WHERE IvTagCode = :c)"));
    q.SetParam(QStringLiteral("c"), tagCode);
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
        held.insert(q.FieldByName("IvSerial").AsString());
    q.Close();
    QStringList serials;
    serials.reserve(count);
    QSet<QString> seen;
    QString serial = first;
    for (int i = 0; i < count; ++i) {
        if (held.contains(serial))
            throw ESerialRange(QStringLiteral("Serial %1 is already in the %2 inventory.  Inventory not added.")
                                   .arg(serial, tagCode));
        // Stepping can lead back to a serial already produced, when the range is longer than the
        // template can tell apart. The set catches this, which the check against stock cannot.
        if (seen.contains(serial))
            throw ESerialRange(QStringLiteral("The range from %1 would hold serial %2 twice.  Inventory not added.")
                                   .arg(first, serial));
        seen.insert(serial);
        serials << serial;
        NextSerial(serial, stepTemplate, 1);
    }
    return serials;
}

// Returns the tag code of an available year or month decal with this serial. If several types have
// it, the oldest receipt decides.
QString TInvDM::AvailableDecalType(const QString& serial) {
    if (serial.isEmpty())
        return QString();
    return CompanyDb()
        .SelectValue(QStringLiteral("SELECT m.IvTagCode FROM QzIvDetail d JOIN QzIvMaster m ON m.MasterIdCode = "
                                    "d.IvMasterID WHERE d.IvSerial = :s AND d.IvStat = 'A' AND m.IvTagType IN ('Y', 'X') "
                                    "ORDER BY m.IvRcvdDate, m.MasterIdCode LIMIT 1"),
                     {{"s", serial}})
        .toString();
}

// Unlike AvailableDecalType this accepts a plate in any status, but an available one comes first.
QString TInvDM::StockPlateType(const QString& serial) {
    if (serial.isEmpty())
        return QString();
    return CompanyDb()
        .SelectValue(QStringLiteral("SELECT m.IvTagCode FROM QzIvDetail d JOIN QzIvMaster m ON m.MasterIdCode = "
                                    "d.IvMasterID WHERE d.IvSerial = :s AND m.IvTagType = 'P' ORDER BY CASE WHEN "
                                    "d.IvStat = 'A' THEN 0 ELSE 1 END, m.IvRcvdDate, m.MasterIdCode LIMIT 1"),
                     {{"s", serial}})
        .toString();
}

bool TInvDM::FindItem(const QString& serial, bool plate, QString& tagCode, QString& status) {
    // tagCode is both input and output: when filled it limits the search to that type, when empty
    // any plate type or any decal type will do, and on success it holds the type found. On failure
    // tagCode and status keep their values.
    if (serial.isEmpty())
        return false;
    bool found = false;
    ForRows(CompanyDb(),
            QStringLiteral("SELECT m.IvTagCode, d.IvStat FROM QzIvDetail d JOIN QzIvMaster m ON m.MasterIdCode = "
                           "d.IvMasterID WHERE d.IvSerial = :s AND m.IvTagType %1 AND (:c = '' OR m.IvTagCode = :c) "
                           "ORDER BY CASE WHEN d.IvStat = 'A' THEN 0 ELSE 1 END, m.IvRcvdDate, m.MasterIdCode LIMIT 1")
                .arg(plate ? QStringLiteral("= 'P'") : QStringLiteral("IN ('Y', 'X')")),
            {{"s", serial}, {"c", tagCode}}, [&](TQuery& q) {
                tagCode = q.FieldByName("IvTagCode").AsString();
                status = q.FieldByName("IvStat").AsString();
                found = true;
            });
    return found;
}

// Lists each serial held more than once under the same tag code as "tagcode serial", even when its
// copies lie in different series. The same serial under two tag codes is not a duplicate.
QStringList TInvDM::DuplicateSerials() {
    QStringList found;
    TQuery q;
    q.SetDatabase(&CompanyDb());
    q.SetSQL(QStringLiteral("SELECT m.IvTagCode AS TagCode, d.IvSerial AS Serial FROM QzIvDetail d JOIN QzIvMaster m "
                            "ON m.MasterIdCode = d.IvMasterID GROUP BY m.IvTagCode, d.IvSerial HAVING COUNT(*) > 1 "
                            "ORDER BY m.IvTagCode, d.IvSerial"));
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
        found << q.FieldByName("TagCode").AsString() + u' ' + q.FieldByName("Serial").AsString();
    q.Close();
    return found;
}

// Adds count items to a series, starting at serial. It opens no transaction and does not touch the
// counters; UpdateInvTables does both around it.
void TInvDM::AppendItems(int masterId, QString serial, const QString& stepTemplate, const QString& status, int count) {
    const QString tagCode =
        CompanyDb()
            .SelectValue(QStringLiteral("SELECT IvTagCode FROM QzIvMaster WHERE MasterIdCode = :m"), {{"m", masterId}})
            .toString();
    // Comes before the first Append, so a clash anywhere in the range throws while no item has
    // been written yet.
    const QStringList serials = NewSerials(tagCode, serial, stepTemplate, count);
    TTable items;
    items.SetDatabase(&CompanyDb());
    items.SetTableName(Detail);
    items.Open();
    // The fields are looked up once, not for every item; the references are used only while the
    // table is open.
    TField& fMaster = items.FieldByName("IvMasterID");
    TField& fSerial = items.FieldByName("IvSerial");
    TField& fRcvd = items.FieldByName("IvRcvdDate");
    TField& fStat = items.FieldByName("IvStat");
    TField& fMod = items.FieldByName("IvModDate");
    TField& fClerk = items.FieldByName("IvClerk");
    const QDate today = TClock::Instance().Today();
    const QString user = UserId();
    for (const QString& serial : serials) {
        items.Append();
        fMaster.SetAsInteger(masterId);
        fSerial.SetAsString(serial);
        fRcvd.SetAsDate(today);
        fStat.SetAsString(status);
        fMod.SetAsDate(today);
        fClerk.SetAsString(user);
        items.Post();
    }
    items.Close();
}

void TInvDM::UpdateInvTables(const QString& SerialLow, const QString& SerialHigh, const QString& Status,
                             const QString& TagCode, int ReceiptCount) {
    // The same upper limit per series is checked by InvResync.
    if (ReceiptCount < 0 || ReceiptCount > 65535)
        throw ESerialRange(QStringLiteral("Receipt count %1 outside 0 to 65535").arg(ReceiptCount));
    // This call comes before the selection record is read, because it places IvSelectTbl on the
    // type through SerialFormat.
    const bool newSeries = CreateNewIvMaster(SerialLow, TagCode);
    const QString endTemplate = SerialFormat(TagCode);
    const bool titleClerk = TInvServices::Current().IsTitleClerk();
    const QString counter = titleClerk ? QStringLiteral("IvUnassigned") : QStringLiteral("IvAvailable");
    // Receipts marked damaged or missing raise no counter. With 500 items and an empty status,
    // IvAvailable rises by 500, or IvUnassigned for a title clerk; with D both stay, while IvCount
    // still rises by 500.
    const int counted = Status.isEmpty() ? ReceiptCount : 0;
    const QString itemStatus = Status == QLatin1String("D")   ? QStringLiteral("D")
                               : Status == QLatin1String("M") ? QStringLiteral("M")
                               : titleClerk                   ? QStringLiteral("U")
                                                              : QStringLiteral("A");
    // Covers the series row and all its items. If AppendItems throws on a serial already held, the
    // new series or the raised counters are undone too.
    TTransaction tx(CompanyDb());
    int masterId = 0;
    if (newSeries) {
        if (!IvSelectTbl.Active() || IvSelectTbl.IsEmpty())
            throw EDatabaseError(QStringLiteral("No inventory type has tag code %1").arg(TagCode),
                                 EDatabaseError::TKind::NotFound);
        TTable master;
        master.SetDatabase(&CompanyDb());
        master.SetTableName(Master);
        master.Open();
        master.Append();
        master.FieldByName("IvSelectID").SetAsInteger(IvSelectTbl.FieldByName("IvSelectIdCode").AsInteger());
        for (const char* f : {"IvDescription", "IvTagType", "IvTagCode", "IvCounty"})
            master.FieldByName(f).SetAsString(IvSelectTbl.FieldByName(f).AsString());
        master.FieldByName("IvRcvdDate").SetAsDate(TClock::Instance().Today());
        master.FieldByName("IvSerialLow").SetAsString(SerialLow);
        master.FieldByName("IvSerialHigh").SetAsString(SerialHigh);
        master.FieldByName("IvCount").SetAsInteger(ReceiptCount);
        // All three counters are set to 0 rather than left null, then the one that applies gets
        // its value.
        for (const char* f : {"IvAvailable", "IvUnassigned", "IvAssigned"})
            master.FieldByName(f).SetAsInteger(0);
        master.FieldByName(counter).SetAsInteger(counted);
        master.FieldByName("IvModDate").SetAsDate(TClock::Instance().Today());
        master.FieldByName("IvClerk").SetAsString(UserId());
        master.Post();
        // Reads back the key of the row just posted. This relies on keys growing with each insert
        // and on the read taking place inside the transaction.
        masterId = CompanyDb().SelectValue(QStringLiteral("SELECT MAX(MasterIdCode) FROM QzIvMaster")).toInt();
        master.Close();
    } else {
        if (!InvMasterTbl.Active() || InvMasterTbl.IsEmpty())
            throw EDatabaseError(QStringLiteral("No series to extend"), EDatabaseError::TKind::NotFound);
        // Extends the series InvMasterTbl currently stands on, so the caller must have located it,
        // for example through LocateMasterRecord.
        masterId = int(InvMasterTbl.FieldByName("MasterIdCode").AsInteger());
        CompanyDb().ExecSQL(QStringLiteral("UPDATE QzIvMaster SET IvSerialHigh = :h, IvCount = COALESCE(IvCount, 0) + "
                                           ":n, %1 = COALESCE(%1, 0) + :k, IvModDate = :d, IvClerk = :u WHERE "
                                           "MasterIdCode = :m")
                                .arg(counter),
                            {{"h", SerialHigh}, {"n", ReceiptCount}, {"k", counted}, {"d", TodayText()},
                             {"u", UserId()}, {"m", masterId}});
    }
    AppendItems(masterId, SerialLow, endTemplate, itemStatus, ReceiptCount);
    tx.Commit();
    TablesChanged();
}

// Deletes series last changed before the given day that have nothing available or unassigned,
// together with their items. Returns true on failure, after a message; neither deletion is then
// kept.
bool TInvDM::InvPurge(const QDate& purgeDate) {
    try {
        TTransaction tx(CompanyDb());
        const QVariantMap p{{"d", purgeDate.toString(QStringLiteral("yyyyMMdd"))}};
        const QString old = QStringLiteral("SELECT MasterIdCode FROM QzIvMaster WHERE IvModDate < :d AND "
                                           "COALESCE(IvAvailable, 0) = 0 AND COALESCE(IvUnassigned, 0) = 0");
        // Items go first: both statements find the series through QzIvMaster, so with the series
        // already deleted their items would no longer be found.
        CompanyDb().ExecSQL(QStringLiteral("DELETE FROM QzIvDetail WHERE IvMasterID IN (%1)").arg(old), p);
        CompanyDb().ExecSQL(QStringLiteral("DELETE FROM QzIvMaster WHERE MasterIdCode IN (%1)").arg(old), p);
        tx.Commit();
        TablesChanged();
        return false;
    } catch (const std::exception&) {
        Info(QStringLiteral("Unable to delete inventory."));
        return true;
    }
}

bool TInvDM::InvResync() {
    // Rebuilds the counters from the items themselves, after removing items without a series and
    // putting station numbers in order. It all runs in one transaction, so an error leaves the
    // stock as it was, shows a message and returns true.
    bool failed = false;
    try {
        TTransaction tx(CompanyDb());
        TDatabase& db = CompanyDb();
        db.ExecSQL(QStringLiteral("DELETE FROM QzIvDetail WHERE IvMasterID IS NULL OR IvMasterID NOT IN (SELECT "
                                  "MasterIdCode FROM QzIvMaster)"));
        // Available items belong to station 1. Unassigned, missing, damaged and returned ones
        // belong to none, which the next statement enforces.
        db.ExecSQL(QStringLiteral("UPDATE QzIvDetail SET StationID = 1 WHERE IvStat = 'A' AND (StationID IS NULL OR "
                                  "StationID <> 1)"));
        db.ExecSQL(QStringLiteral("UPDATE QzIvDetail SET StationID = NULL WHERE IvStat IN ('U', 'M', 'D', 'R') AND "
                                  "StationID IS NOT NULL"));
        struct TCounts {
            int Id;
            qint64 Avail, Unassigned, Assigned, Total;
            qint64 OldAvail, OldUnassigned, OldAssigned, OldTotal;
        };
        std::vector<TCounts> counts;
        ForRows(db,
                QStringLiteral("SELECT m.MasterIdCode AS Id, m.IvAvailable AS OA, m.IvUnassigned AS OU, m.IvAssigned AS "
                               "OS, m.IvCount AS OT, (SELECT COUNT(*) FROM QzIvDetail d WHERE d.IvMasterID = "
                               "m.MasterIdCode AND d.IvStat = 'A') AS A, (SELECT COUNT(*) FROM QzIvDetail d WHERE "
                               "d.IvMasterID = m.MasterIdCode AND d.IvStat = 'U') AS U, (SELECT COUNT(*) FROM QzIvDetail "
                               "d WHERE d.IvMasterID = m.MasterIdCode AND (d.IvStat = 'S' OR (d.IvStat = 'N' AND "
                               "d.IvPoliceID = 'S'))) AS S, (SELECT COUNT(*) FROM QzIvDetail d WHERE d.IvMasterID = "
                               "m.MasterIdCode) AS T FROM QzIvMaster m"),
                {}, [&](TQuery& q) {
                    counts.push_back({int(q.FieldByName("Id").AsInteger()), q.FieldByName("A").AsInteger(),
                                      q.FieldByName("U").AsInteger(), q.FieldByName("S").AsInteger(),
                                      q.FieldByName("T").AsInteger(), q.FieldByName("OA").AsInteger(),
                                      q.FieldByName("OU").AsInteger(), q.FieldByName("OS").AsInteger(),
                                      q.FieldByName("OT").AsInteger()});
                });
        for (const TCounts& c : counts) {
            // Throwing here abandons the whole resync, including counters already corrected for
            // earlier series.
            if (c.Total > 65535)
                throw std::overflow_error("A series holds more than 65535 items");
            // Series that already agree are not written, so their IvModDate stays old and InvPurge
            // can still judge them by age.
            if (c.Avail == c.OldAvail && c.Unassigned == c.OldUnassigned && c.Assigned == c.OldAssigned &&
                c.Total == c.OldTotal)
                continue;
            db.ExecSQL(QStringLiteral("UPDATE QzIvMaster SET IvAvailable = :a, IvUnassigned = :un, IvAssigned = :s, "
                                      "IvCount = :t, IvModDate = :d, IvClerk = :u WHERE MasterIdCode = :m"),
                       {{"a", c.Avail}, {"un", c.Unassigned}, {"s", c.Assigned}, {"t", c.Total}, {"d", TodayText()},
                        {"u", UserId()}, {"m", c.Id}});
        }
        tx.Commit();
    } catch (const std::exception& e) {
        // Database errors carry their own text; for other exceptions what() is converted from the
        // local encoding.
        const auto* dbError = dynamic_cast<const EDatabaseError*>(&e);
        Info(QStringLiteral("Unable to resync inventory.\r") +
             (dbError ? dbError->Message() : QString::fromLocal8Bit(e.what())));
        failed = true;
    }
    // Runs after a failure as well, so open tables show what is really stored.
    TablesChanged();
    return failed;
}

// Recounts one series by the same rules as InvResync: N items with IvPoliceID 'S' count as
// assigned. It writes even when nothing differs, opens no transaction and does not call
// TablesChanged, so that is left to the caller.
void TInvDM::RecountSeries(int masterId) {
    const QVariantMap p{{"m", masterId}};
    // The condition is put in brackets because one of them contains OR; without them it would also
    // count items of other series.
    auto count = [&](const char* condition) {
        return CompanyDb()
            .SelectValue(QStringLiteral("SELECT COUNT(*) FROM QzIvDetail WHERE IvMasterID = :m AND (%1)")
                             .arg(QLatin1String(condition)),
                         p)
            .toInt();
    };
    CompanyDb().ExecSQL(QStringLiteral("UPDATE QzIvMaster SET IvAvailable = :a, IvUnassigned = :un, IvAssigned = :s, "
                                       "IvCount = :t, IvModDate = :d, IvClerk = :u WHERE MasterIdCode = :m"),
                        {{"a", count("IvStat = 'A'")},
                         {"un", count("IvStat = 'U'")},
                         {"s", count("IvStat = 'S' OR (IvStat = 'N' AND IvPoliceID = 'S')")},
                         {"t", count("1 = 1")},
                         {"d", TodayText()},
                         {"u", UserId()},
                         {"m", masterId}});
}

// --- purchase-order support --------------------------------------------------------------------

bool TInvDM::ValidateDuplicateInv(TDataSet& table, const QString& begSerial, const QString& endSerial, int skipRecNo) {
    // True when the range overlaps another line. The cursor of table moves as described for
    // DuplicateInvText.
    return !DuplicateInvText(table, begSerial, endSerial, skipRecNo).isEmpty();
}

QString TInvDM::DuplicateInvText(TDataSet& table, const QString& begSerial, const QString& endSerial, int skipRecNo) {
    // Compares a serial range with the other lines of the same tag code, taken from the current
    // IvSelectTbl record, and returns a text about the first overlap or an empty one. skipRecNo is
    // the 1-based position of the line being checked, which would otherwise overlap itself; 0
    // skips none.
    const QString tagCode = IvSelectTbl.FieldByName("IvTagCode").AsString();
    QString overlap;
    TField& fTag = table.FieldByName("IvTagCode");
    TField& fLow = table.FieldByName("IvSerialLow");
    TField& fHigh = table.FieldByName("IvSerialHigh");
    int recNo = 0;
    for (table.First(); !table.Eof(); table.Next()) {
        ++recNo;
        if (recNo == skipRecNo || fTag.AsString() != tagCode)
            continue;
        if (SerialRangesOverlap(fLow.AsString(), fHigh.AsString(), begSerial, endSerial)) {
            overlap = OverlapText(tagCode, fLow.AsString(), fHigh.AsString(), begSerial, endSerial);
            break;
        }
    }
    // Puts the cursor back on the line being checked: for 3, First and then two steps on. With 0
    // the cursor stays on the overlapping line or at the end.
    if (skipRecNo > 0) {
        table.First();
        table.MoveBy(skipRecNo - 1);
    }
    return overlap;
}

// Settles the current order line after its receipt was booked in. With 100 ordered and 40
// received, the line stays open with 60 to come, IvPrevReceiptCount rises by 40 and the receipt
// fields are emptied for the next delivery.
void TInvDM::UpdatePosTables() {
    TDataSet& line = NivaPosTbl;
    const qint64 count = line.FieldByName("IvCount").AsInteger();
    const qint64 receipt = line.FieldByName("IvReceiptCount").AsInteger();
    if (receipt < count && !line.FieldByName("IvForceClose").AsBoolean()) {
        line.Edit();
        line.FieldByName("IvCount").SetAsInteger(count - receipt);
        line.FieldByName("IvPrevReceiptCount").SetAsInteger(line.FieldByName("IvPrevReceiptCount").AsInteger() + receipt);
        line.FieldByName("IvReceiptCount").SetAsInteger(0);
        line.FieldByName("IvSerialLow").Clear();
        line.FieldByName("IvSerialHigh").Clear();
        line.FieldByName("IvLineModFlag").SetAsBoolean(false);
        line.FieldByName("IvStatus").Clear();
        line.Post();
    } else {
        // A line fully received, received in excess or closed by force is removed from the order
        // table.
        line.Delete();
    }
}

// While the guard is on, an insert into the temporary table is cancelled as soon as it begins, so
// no empty row can arise. Switching it off removes the handler.
void TInvDM::SetNivaPosTmpInsertGuard(bool on) {
    NivaPosTmpTbl.Events.AfterInsert = on ? TDataSetEvent([](TDataSet& ds) { ds.Cancel(); }) : TDataSetEvent();
}

// While at least one batch is alive, TablesChanged only notes that something changed. Batches may
// be nested, and a null module makes the object do nothing.
TInvDM::TBatch::TBatch(TInvDM* module) : Module(module) {
    if (Module)
        ++Module->Batches;
}

TInvDM::TBatch::~TBatch() {
    // The count is lowered in the middle of the test, so it drops for every module, changed or
    // not. Only the last batch to end goes on, and only if a change was noted.
    if (!Module || --Module->Batches > 0 || !Module->ChangedInBatch)
        return;
    // Reset before reporting, so a later batch without changes does not report this one again.
    Module->ChangedInBatch = false;
    // An exception leaving a destructor would end the program, so a failed refresh is dropped
    // here.
    try {
        Module->TablesChanged();
    } catch (...) {
    }
}

void TInvDM::TablesChanged() {
    if (Batches > 0) {
        ChangedInBatch = true;
        return;
    }
    // Only tables in browse state are refreshed, so a record being edited or inserted is not
    // disturbed. The signal comes last, when the refreshed rows can be read.
    for (TTable* t : {&InvMasterTbl, &InvDetailTbl})
        if (t->Active() && t->State() == TDataSetState::Browse)
            t->Refresh();
    emit InventoryChanged();
}
