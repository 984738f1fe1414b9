/*
 * Exchanges orders, receipts and stock transfers with the host through one comm table, InvPoTbl,
 * whose current row is both the request sent and the reply received. An operation sets
 * TransactionType, opens the link (which also empties the comm table), posts request rows, sends
 * them one at a time, applies the replies to the company database in transactions and closes the
 * link. The cursor of InvPoTbl is shared state: the reply readers take whatever row it stands on,
 * so a reply must be read before the cursor moves or the table is emptied. Standard exceptions
 * raised while building, sending or applying close the link and reach the caller as EInvPoComm.
 */
#include "inventory/InvPoComm.h"

#include <QCoreApplication>
#include <QSet>
#include <memory>

#include "database/engine/Database.h"
#include "database/engine/DatabaseError.h"
#include "database/engine/Transaction.h"
#include "database/modules/ModuleDatabases.h"
#include "database/modules/ModuleEnvironment.h"
#include "hostlink/EngineHostDataset.h"
#include "hostlink/HostFieldTables.h"
#include "hostlink/HostLink.h"
#include "inventory/InvDM.h"
#include "inventory/InvServices.h"
#include "platform/Messages.h"

namespace {

// Lines in NivaPos under this order number are spared when GetOpenOrdersFromHost deletes the
// orders the host no longer lists.
constexpr int PlaceholderPo = 99999999;

// Field numbers start at 1. A number past the end gives an empty string, so a short reply needs no
// length check, and the item loops end at the first item without a tag code.
QString Field(const QStringList& fields, int number) { return fields.value(number - 1); }
// Field at position at of item k (item 0 starts at field 5).
QString ItemField(const QStringList& fields, int k, int at) { return Field(fields, 5 + 9 * k + at); }
// Blank, non-numeric or overflowing text counts as 0: " 12 " gives 12, "A1" gives 0. Callers can't
// tell a missing number from a real zero.
int Number(const QString& text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 0;
}

// The caller owns the table. Its cursor is separate from those of the module's tables, so walking
// it doesn't move them; in return the module's tables must be refreshed after writes made here,
// which ApplyReply does.
std::unique_ptr<TTable> OpenTable(TDatabase& db, const QString& name) {
    auto t = std::make_unique<TTable>();
    t->SetDatabase(&db);
    t->SetTableName(name);
    t->Open();
    return t;
}

} // namespace

// The comm table is only bound to its database here; ResetCommTable opens it on first use.
TInvPoComm::TInvPoComm(TInvDM& dm, QObject* parent) : QObject(parent), Dm(dm) {
    InvPoTbl.SetDatabaseName(TModuleDatabases::CompanyName);
    InvPoTbl.SetTableName(QStringLiteral("InvPoComm"));
}

TInvPoComm::~TInvPoComm() { CloseLink(); }

TInvPoComm& TInvPoComm::Instance(TInvDM& dm) { return dm.PoComm(); }

// The enum value is the index into this array, so the names must stay in the order of TTransType,
// and a new type needs its name at the matching position.
QString TInvPoComm::TransTypeName(TTransType type) {
    static const char* names[] = {"INVO", "INVQ", "INVR", "INVX", "INVT", "INVU"};
    return QString::fromLatin1(names[type]);
}

// --- link and comm table -----------------------------------------------------------------------

bool TInvPoComm::OpenLink() {
    // In a daily run no link is opened here and LinkOpened stays false, so CloseLink won't close
    // one either. Otherwise a non-zero result of HostOpen makes the calling operation return
    // without sending anything.
    if (!TInvServices::Current().IsDailyRun()) {
        if (HostOpen(TModuleEnvironment::Current().CurrentMarlowCode(), false) != 0)
            return false;
        LinkOpened = true;
    }
    // The comm table is emptied in both modes, so rows of an earlier operation can't mix with the
    // new ones.
    BuildOrAbort([&] { ResetCommTable(); });
    return true;
}

// Can be called repeatedly: the flag lets HostClose run once for each link opened here. Error
// paths and the destructor rely on this.
void TInvPoComm::CloseLink() {
    if (LinkOpened) {
        HostClose();
        LinkOpened = false;
    }
    InvPoTbl.Close();
}

// The link is closed before the throw because the exception skips the CloseLink at the end of the
// running operation.
void TInvPoComm::BuildOrAbort(const std::function<void()>& build) {
    try {
        build();
    } catch (const std::exception&) {
        CloseLink();
        throw EInvPoComm();
    }
}

// Bookmarks taken in the comm table before this call no longer lead to a row, so it must not run
// between building rows and sending them.
void TInvPoComm::ResetCommTable() {
    if (!InvPoTbl.Active())
        InvPoTbl.Open();
    InvPoTbl.EmptyTable();
    InvPoTbl.Refresh();
}

void TInvPoComm::AppendCommRow(const QString& list) { AppendCommRow(list, TransactionType); }

// The new row is left unposted so that the caller can still fill in further fields, such as PO1 or
// TitleNum. The caller must post it before taking its bookmark.
void TInvPoComm::AppendCommRow(const QString& list, TTransType type) {
    InvPoTbl.Append();
    InvPoTbl.FieldByName("StateCode").SetAsString(QStringLiteral("QZ07"));
    InvPoTbl.FieldByName("CompanyCode").SetAsString(TModuleEnvironment::Current().CurrentMarlowCode());
    InvPoTbl.FieldByName("Version").SetAsString(TModuleEnvironment::Current().CurrentCommVer());
    InvPoTbl.FieldByName("TransType").SetAsString(TransTypeName(type));
    InvPoTbl.FieldByName("INVUList").SetAsString(list);
}

// Sends the current comm row. The same dataset is passed for sending and receiving, so after a
// true result the reply is read from that row. On a false result, stop tells whether the remaining
// rows should be dropped as well.
bool TInvPoComm::SendRow(bool& stop) {
    stop = false;
    QString errText;
    int result = 0;
    BuildOrAbort([&] {
        TEngineHostDataset ds(InvPoTbl);
        result = HostSendReceive(errText, &ds, &ds, nullptr, nullptr, rtInvPO, rtInvPO);
    });
    if (result == 1)
        return true;
    // If the failed exchange left the row in an edit, the edit is dropped here, so the table is
    // back in browse state before the next row is visited.
    if (InvPoTbl.State() != TDataSetState::Browse)
        InvPoTbl.Cancel();
    ReportSendError(errText);
    // A daily run logs the failure and goes on with the next row; with a user present the first
    // failure ends the series.
    stop = !TInvServices::Current().IsDailyRun();
    return false;
}

// The index given to apply is the position in rows, which lets a caller keep a parallel list of
// its own data. Replies applied before a stop stay applied, since they were committed one by one.
void TInvPoComm::SendRows(const QList<TBookmark>& rows, const std::function<void(qsizetype)>& apply) {
    for (qsizetype i = 0; i < rows.size(); ++i) {
        InvPoTbl.GotoBookmark(rows[i]);
        bool stop = false;
        if (SendRow(stop))
            apply(i);
        else if (stop)
            break;
    }
}

// A daily run writes the text to its log even when it is empty; a dialog is shown only when there
// is something to say.
void TInvPoComm::ReportSendError(const QString& errText) {
    if (TInvServices::Current().IsDailyRun())
        TInvServices::Current().WriteError(errText);
    else if (!errText.isEmpty())
        TMessages::Instance().MessageDlg(errText, TMsgKind::Information, TMsgButtons::Ok);
}

// The argument is used only in a daily run. A user sees the host's own text from Msg1 of the
// current reply row instead.
void TInvPoComm::ReportHostError(const QString& dailyRunLine) {
    if (TInvServices::Current().IsDailyRun())
        TInvServices::Current().WriteError(dailyRunLine);
    else
        TMessages::Instance().MessageDlg(InvPoTbl.FieldByName("Msg1").AsString(), TMsgKind::Error, TMsgButtons::Ok);
}

// Reading stops at the first empty field: with Msg1, Msg2 and Msg4 filled, only the first two
// lines are returned.
QStringList TInvPoComm::HostMessageLines() {
    QStringList lines;
    for (int i = 1; i <= 10; ++i) {
        const QString line = InvPoTbl.FieldByName(QStringLiteral("Msg%1").arg(i)).AsString();
        if (line.isEmpty())
            break;
        lines << line;
    }
    return lines;
}

void TInvPoComm::ShowHostMessages() {
    if (TInvServices::Current().IsDailyRun())
        return;
    const QStringList lines = HostMessageLines();
    if (!lines.isEmpty())
        emit HostMessages(lines);
}

// Empty parts are kept by the split, which holds the field numbers steady: "$$$$" gives five empty
// fields. Characters outside Latin-1 don't survive the conversion.
QStringList TInvPoComm::ReplyFields() {
    return QString::fromLatin1(InvPoTbl.FieldByName("INVUList").AsString().toLatin1()).split(QLatin1Char('$'));
}

// The station with the lowest id supplies the terminal; without stations the result is empty.
QString TInvPoComm::FirstTerminalId() {
    return Dm.CompanyDb()
        .SelectValue(QStringLiteral("SELECT IvTerminalId FROM QzStations ORDER BY IvStationIdCode LIMIT 1"))
        .toString();
}

namespace {
// Refreshes the module's open tables after a reply was applied through tables of our own.
void RefreshModule(TInvDM& dm) {
    // A table in the middle of an edit or insert is passed over, so its pending row is left alone.
    for (TTable* t : {&dm.NivaPosTbl, &dm.NivaPosWipTbl, &dm.NivaInvPosTbl, &dm.NivaInvxlistTbl})
        if (t->Active() && t->State() == TDataSetState::Browse)
            t->Refresh();
    dm.TablesChanged();
}

// When several types share a tag code, the one with the lowest rowid wins. An unknown code gives
// an empty description.
QString TypeDescription(TInvDM& dm, const QString& tagCode) {
    return dm.DataDb()
        .SelectValue(QStringLiteral("SELECT IvDescription FROM QzIvSelect WHERE IvTagCode = :c ORDER BY rowid LIMIT 1"),
                     {{"c", tagCode}})
        .toString();
}
} // namespace

// Runs one reply's changes and then refreshes the module. Transactions are local to apply, so they
// have already ended when either refresh reads the tables, after success as well as after failure.
void TInvPoComm::ApplyReply(const std::function<void()>& apply) {
    try {
        apply();
    } catch (const std::exception&) {
        RefreshModule(Dm);
        CloseLink();
        throw EInvPoComm();
    }
    RefreshModule(Dm);
}

// The optional hook runs after the reply's last write but before the commit. If it throws, the
// commit is not reached and ApplyReply handles it like any other failure.
void TInvPoComm::CommitReply(TTransaction& tx) {
    if (BeforeReplyCommit)
        BeforeReplyCommit();
    tx.Commit();
}

// --- INVO --------------------------------------------------------------------------------------

void TInvPoComm::SendOrderToHost(QString& poNumber) {
    // The work lines are packed 20 to a comm row, so 45 lines make rows of 20, 20 and 5. Every row
    // gets its own reply, and an accepted one overwrites poNumber, so the caller ends up with the
    // number from the last accepted row.
    TransactionType = INVO;
    ItemsPerRow = 20;
    if (!OpenLink())
        return;
    QList<TBookmark> rows;
    BuildOrAbort([&] {
        const QString terminal = Dm.StationTbl.Active() && !Dm.StationTbl.IsEmpty()
                                     ? Dm.StationTbl.FieldByName("IvTerminalId").AsString()
                                     : FirstTerminalId();
        auto lines = OpenTable(Dm.CompanyDb(), QStringLiteral("NivaPosWip"));
        int items = 0;
        for (lines->First(); !lines->Eof(); lines->Next()) {
            // These four separators are the header, fields 1 to 4, and are written once per row
            // before its first item.
            if (items == 0)
                AppendCommRow(QStringLiteral("$$$$"));
            // Each piece holds exactly nine separators, the item width that ItemField counts on.
            // The first item's tag code is field 6, its count field 7 and its terminal field 12;
            // the second item's tag code is field 15. Adding or dropping a separator would shift
            // all later items.
            const QString piece = QStringLiteral("$%1$%2$$$$$%3$$")
                                      .arg(lines->FieldByName("IvTagCode").AsString())
                                      .arg(lines->FieldByName("IvCount").AsInteger())
                                      .arg(terminal);
            InvPoTbl.FieldByName("INVUList").SetAsString(InvPoTbl.FieldByName("INVUList").AsString() + piece);
            // The bookmark is taken after the post, when the row has its place in the table.
            if (++items == ItemsPerRow) {
                InvPoTbl.Post();
                rows << InvPoTbl.GetBookmark();
                items = 0;
            }
        }
        // Posts the last, partly filled row. With exactly 40 lines, items is 0 here and no empty
        // third row is sent.
        if (items > 0) {
            InvPoTbl.Post();
            rows << InvPoTbl.GetBookmark();
        }
    });
    QCoreApplication::processEvents();
    SendRows(rows, [&](qsizetype) { ApplyOrderReply(poNumber); });
    CloseLink();
}

// There are three outcomes. A PO1Status other than "0" turns the order down, possibly with
// corrected pack sizes; status "0" with another value in field 1 is reported as an error; "0" in
// both moves the confirmed lines from NivaPosWip to NivaPos.
void TInvPoComm::ApplyOrderReply(QString& poNumber) {
    const QStringList fields = ReplyFields();
    const QString status = InvPoTbl.FieldByName("PO1Status").AsString();
    ApplyReply([&] {
        if (status != QLatin1String("0")) {
            if (Field(fields, 1) != QLatin1String("0")) {
                TTransaction tx(Dm.CompanyDb());
                auto packs = OpenTable(Dm.CompanyDb(), QStringLiteral("NivaInvPos"));
                for (int k = 0; !ItemField(fields, k, 1).isEmpty(); ++k) {
                    // Position 4 of an item carries the standard pack. Items with a blank pack or
                    // a tag code not in NivaInvPos change nothing.
                    const QString pack = ItemField(fields, k, 4).trimmed();
                    if (pack.isEmpty() || !packs->Locate(QStringLiteral("IvTagCode"), ItemField(fields, k, 1)))
                        continue;
                    if (packs->FieldByName("IvStandardPack").AsInteger() != Number(pack)) {
                        packs->Edit();
                        packs->FieldByName("IvStandardPack").SetAsInteger(Number(pack));
                        packs->Post();
                    }
                }
                CommitReply(tx);
            }
            ShowHostMessages();
        } else if (Field(fields, 1) != QLatin1String("0")) {
            ReportHostError(poNumber + QStringLiteral(" error encounted from host, NivaPosWip file not updated."));
        } else {
            poNumber = Field(fields, 2);
            const QString date = Field(fields, 3);
            // Without an order number nothing is moved, and the lines stay in the work file.
            if (!poNumber.isEmpty()) {
                TTransaction tx(Dm.CompanyDb());
                auto work = OpenTable(Dm.CompanyDb(), QStringLiteral("NivaPosWip"));
                auto pos = OpenTable(Dm.CompanyDb(), QStringLiteral("NivaPos"));
                for (int k = 0; !ItemField(fields, k, 1).isEmpty(); ++k) {
                    // A moved work line is deleted below, so a tag code repeated in the reply
                    // finds another remaining line with that code or is skipped.
                    if (!work->Locate(QStringLiteral("IvTagCode"), ItemField(fields, k, 1)))
                        continue;
                    pos->Append();
                    pos->FieldByName("IvPoNumber").SetAsInteger(Number(poNumber));
                    pos->FieldByName("IvPoOrderDate").SetAsString(date);
                    pos->FieldByName("IvTagCode").SetAsString(ItemField(fields, k, 1));
                    pos->FieldByName("IvDescription").SetAsString(work->FieldByName("IvDescription").AsString());
                    // The count is the one the host confirmed, not the one in the work file; the
                    // description comes from the work line.
                    pos->FieldByName("IvCount").SetAsInteger(Number(ItemField(fields, k, 2)));
                    pos->FieldByName("IvForceClose").SetAsBoolean(false);
                    pos->Post();
                    // The delete belongs to the same transaction as the append, so a line is not
                    // committed to both tables or lost from both.
                    work->Delete();
                }
                CommitReply(tx);
            }
        }
    });
}

// --- INVQ --------------------------------------------------------------------------------------

void TInvPoComm::GetOpenOrdersFromHost(const QString& poNumber) {
    // With an order number only that order is requested. Without one there are two rounds: the
    // first asks which orders are open and prunes the local lines, the second fetches each listed
    // order.
    TransactionType = INVQ;
    if (!OpenLink())
        return;
    const bool daily = TInvServices::Current().IsDailyRun();
    QStringList pos;
    if (!poNumber.isEmpty()) {
        pos << poNumber;
    } else {
        BuildOrAbort([&] {
            AppendCommRow(QStringLiteral("$$$$$$$$$$$%1$").arg(FirstTerminalId()));
            InvPoTbl.Post();
        });
        bool stop = false;
        // Without an answer the method ends here in either mode, before the delete below, so a
        // failed exchange can't wipe the local orders.
        if (!SendRow(stop)) {
            CloseLink();
            return;
        }
        if (InvPoTbl.FieldByName("PO1Status").AsString() == QLatin1String("4")) {
            const QString msg = InvPoTbl.FieldByName("Msg1").AsString();
            if (daily)
                TInvServices::Current().WriteError(msg);
            else
                TMessages::Instance().MessageDlg(msg, TMsgKind::Information, TMsgButtons::Ok);
        }
        // The reply names up to ten orders in PO1 to PO10, and the first empty one ends the list.
        for (int i = 1; i <= 10; ++i) {
            const QString po = InvPoTbl.FieldByName(QStringLiteral("PO%1").arg(i)).AsString().trimmed();
            if (po.isEmpty())
                break;
            pos << po;
        }
        // The host answered: lines of orders it no longer lists as open go.
        ApplyReply([&] {
            TTransaction tx(Dm.CompanyDb());
            QStringList kept;
            QVariantMap params{{"p", PlaceholderPo}};
            // Builds one named parameter per order: two orders give "NOT IN (:k0,:k1)". With no
            // orders the clause is left out, and all lines with a positive count go except those
            // of the placeholder.
            for (int i = 0; i < pos.size(); ++i) {
                kept << QStringLiteral(":k%1").arg(i);
                params.insert(QStringLiteral("k%1").arg(i), Number(pos[i]));
            }
            Dm.CompanyDb().ExecSQL(QStringLiteral("DELETE FROM NivaPos WHERE IvPoNumber <> :p AND IvCount > 0") +
                                       (kept.isEmpty() ? QString() : QStringLiteral(" AND IvPoNumber NOT IN (%1)").arg(kept.join(','))),
                                   params);
            tx.Commit();
        });
    }
    if (!pos.isEmpty()) {
        QList<TBookmark> rows;
        BuildOrAbort([&] {
            // Removes the list request of the first round, so that only the order requests are in
            // the table.
            ResetCommTable();
            for (const QString& po : pos) {
                AppendCommRow(QStringLiteral("$$$$"));
                InvPoTbl.FieldByName("PO1").SetAsString(po);
                InvPoTbl.Post();
                rows << InvPoTbl.GetBookmark();
            }
        });
        SendRows(rows, [&](qsizetype) { ApplyOpenOrderReply(); });
    }
    CloseLink();
}

void TInvPoComm::ApplyOpenOrderReply() {
    // The requested number decides which local lines are replaced; if it is blank, the number in
    // field 2 of the reply does. New lines are stored under field 2.
    const QString requested = InvPoTbl.FieldByName("PO1").AsString().trimmed();
    // Any other status leaves the local lines of the order as they are.
    if (InvPoTbl.FieldByName("PO1Status").AsString() != QLatin1String("0")) {
        ShowHostMessages();
        return;
    }
    const QStringList fields = ReplyFields();
    if (Field(fields, 1) != QLatin1String("0")) {
        ReportHostError(requested + QStringLiteral(" error encounted from host, NivaPosWip file not updated."));
        return;
    }
    const QString po = Field(fields, 2);
    const QString date = Field(fields, 3);
    ApplyReply([&] {
        TTransaction tx(Dm.CompanyDb());
        // The local lines of this order that still expect stock are replaced by the host's.
        Dm.CompanyDb().ExecSQL(QStringLiteral("DELETE FROM NivaPos WHERE IvPoNumber = :p AND IvCount > 0"),
                               {{"p", Number(requested.isEmpty() ? po : requested)}});
        auto lines = OpenTable(Dm.CompanyDb(), QStringLiteral("NivaPos"));
        for (int k = 0; !ItemField(fields, k, 1).isEmpty(); ++k) {
            const QString tag = ItemField(fields, k, 1);
            const int ordered = Number(ItemField(fields, k, 2));
            const int previous = Number(ItemField(fields, k, 3));
            const int received = Number(ItemField(fields, k, 4));
            // Only the outstanding quantity is stored: 10 ordered with 4 received before gives a
            // count of 6. An item with 4 of 4 received gets no new line, and its old one has just
            // been deleted.
            if (ordered - previous <= 0)
                continue;
            lines->Append();
            lines->FieldByName("IvPoNumber").SetAsInteger(Number(po));
            lines->FieldByName("IvPoOrderDate").SetAsString(date);
            lines->FieldByName("IvTagCode").SetAsString(tag);
            lines->FieldByName("IvDescription").SetAsString(TypeDescription(Dm, tag));
            lines->FieldByName("IvCount").SetAsInteger(ordered - previous);
            // Zero counts and blank serials are left unset in the new line instead of being
            // written.
            if (previous != 0)
                lines->FieldByName("IvPrevReceiptCount").SetAsInteger(previous);
            if (received != 0)
                lines->FieldByName("IvReceiptCount").SetAsInteger(received);
            if (!ItemField(fields, k, 5).isEmpty())
                lines->FieldByName("IvSerialLow").SetAsString(ItemField(fields, k, 5));
            if (!ItemField(fields, k, 6).isEmpty())
                lines->FieldByName("IvSerialHigh").SetAsString(ItemField(fields, k, 6));
            lines->FieldByName("IvForceClose").SetAsBoolean(false);
            lines->Post();
        }
        CommitReply(tx);
    });
}

// --- INVR --------------------------------------------------------------------------------------

void TInvPoComm::HostReceiptUpdate(const QString& poNumber) {
    // Reports the receipts of one order, one line per comm row. The filter is put on the module's
    // shared NivaPosTbl and stays set when the method returns, even if the link can't be opened.
    TransactionType = INVR;
    ItemsPerRow = 1;
    TTable& lines = Dm.NivaPosTbl;
    if (!lines.Active())
        lines.Open();
    lines.SetFilter(QStringLiteral("IvPoNumber = :po AND (IvReceiptCount > 0 OR IvForceClose = TRUE)"),
                    {{"po", Number(poNumber)}});
    lines.SetFiltered(true);
    if (!OpenLink())
        return;
    QList<TBookmark> rows;
    BuildOrAbort([&] {
        const QString terminal = FirstTerminalId();
        for (lines.First(); !lines.Eof(); lines.Next()) {
            // A forced close takes precedence: a line that is force-closed and also has no count
            // is sent as "F", not "U". Ordinary lines send an empty flag.
            const QString flag = lines.FieldByName("IvForceClose").AsBoolean() ? QStringLiteral("F")
                                 : lines.FieldByName("IvCount").IsNull()       ? QStringLiteral("U")
                                                                                : QString();
            const qint64 receipt = lines.FieldByName("IvReceiptCount").AsInteger();
            // The order number becomes field 2, the flag 5, the tag code 6, the receipt count 9,
            // the serials 10 and 11, the terminal 12 and the status 13. ApplyReceiptReply finds
            // the line again by fields 6 and 10. A zero receipt is sent as blank.
            AppendCommRow(QStringLiteral("$%1$$$").arg(poNumber) +
                          QStringLiteral("%1$%2$$$%3$%4$%5$%6$%7$")
                              .arg(flag, lines.FieldByName("IvTagCode").AsString(),
                                   receipt == 0 ? QString() : QString::number(receipt),
                                   lines.FieldByName("IvSerialLow").AsString(),
                                   lines.FieldByName("IvSerialHigh").AsString(), terminal,
                                   lines.FieldByName("IvStatus").AsString()));
            InvPoTbl.Post();
            rows << InvPoTbl.GetBookmark();
        }
        lines.First();
    });
    QCoreApplication::processEvents();
    SendRows(rows, [&](qsizetype) { ApplyReceiptReply(poNumber); });
    CloseLink();
    emit PosTablesRefreshed();
}

void TInvPoComm::ApplyReceiptReply(const QString& poNumber) {
    const QString status = InvPoTbl.FieldByName("PO1Status").AsString();
    // Both "0" and "3" are carried on to the update; other statuses only show the host's messages.
    if (status != QLatin1String("0") && status != QLatin1String("3")) {
        ShowHostMessages();
        return;
    }
    const QStringList fields = ReplyFields();
    // Only "1" counts as an error here, unlike the other replies, where field 1 must hold an
    // accepted value.
    if (Field(fields, 1) == QLatin1String("1")) {
        ReportHostError(poNumber + QStringLiteral(" error encounted from host, NivaPos file not updated."));
        return;
    }
    TTable& line = Dm.NivaPosTbl;
    ApplyReply([&] {
        TTransaction tx(Dm.CompanyDb());
        // Tag code and first serial together pick the line, since an order can hold several ranges
        // of one type. If none matches, the reply changes nothing.
        if (line.Locate(QStringLiteral("IvTagCode;IvSerialLow"), QVariantList{Field(fields, 6), Field(fields, 10)})) {
            const qint64 receipt = line.FieldByName("IvReceiptCount").AsInteger();
            if (receipt > 0 || line.FieldByName("IvForceClose").AsBoolean()) {
                Dm.IvSelectTbl.Open();
                // Items are booked only for types with a begin template and a non-zero receipt. A
                // line force-closed without a receipt skips this and goes straight to
                // UpdatePosTables.
                if (Dm.IvSelectTbl.Locate(QStringLiteral("IvDescription"), line.FieldByName("IvDescription").AsString()) &&
                    !Dm.IvSelectTbl.FieldByName("IvBeginTemplate").AsString().isEmpty() && receipt != 0) {
                    Dm.UpdateInvTables(line.FieldByName("IvSerialLow").AsString(),
                                       line.FieldByName("IvSerialHigh").AsString(),
                                       line.FieldByName("IvStatus").AsString(),
                                       Dm.IvSelectTbl.FieldByName("IvTagCode").AsString(), int(receipt));
                }
                Dm.UpdatePosTables();
            }
        }
        CommitReply(tx);
    });
}

// --- INVX / INVU -------------------------------------------------------------------------------

void TInvPoComm::InventoryStationTransfer() {
    // This is only the default type; each row below passes INVX or INVU itself, so one run can mix
    // both.
    TransactionType = INVX;
    ItemsPerRow = 1;
    TTable& list = Dm.NivaInvxlistTbl;
    if (!list.Active())
        list.Open();
    if (!OpenLink())
        return;
    // What a reply needs from its list row, saved while building because the list cursor has moved
    // on by the time the replies arrive. Entry i belongs to comm row i, so both lists must grow
    // together.
    struct TSent {
        TBookmark ListRow;
        QString TagCode, SerialLow;
        int Count;
    };
    QList<TBookmark> rows;
    QList<TSent> sent;
    BuildOrAbort([&] {
        for (list.First(); !list.Eof(); list.Next()) {
            const QString tag = list.FieldByName("IvTagCode").AsString();
            const QString low = list.FieldByName("IvSerialLow").AsString();
            const QString status = list.FieldByName("IvStatus").AsString();
            // A range whose first serial names no item is not sent with another item's data.
            const int itemId = Dm.FindDetailId(low, tag);
            if (itemId <= 0)
                continue;
            QString seriesTag, policeId;
            {
                const QVariant p = Dm.CompanyDb().SelectValue(
                    QStringLiteral("SELECT IvPoliceID FROM QzIvDetail WHERE DetailIdCode = :id"), {{"id", itemId}});
                policeId = p.toString();
                seriesTag = Dm.CompanyDb()
                                .SelectValue(QStringLiteral("SELECT IvTagCode FROM QzIvMaster WHERE MasterIdCode = :m"),
                                             {{"m", Dm.FindMasterId(itemId)}})
                                .toString();
            }
            const QString stationText = list.FieldByName("StationID").AsString().trimmed();
            // A blank station means station 1. If the station has no record, the first station's
            // terminal is used instead.
            const int stationId = stationText.isEmpty() ? 1 : Number(stationText);
            QVariant terminal = Dm.CompanyDb().SelectValue(
                QStringLiteral("SELECT IvTerminalId FROM QzStations WHERE IvStationIdCode = :s"), {{"s", stationId}});
            if (!terminal.isValid())
                terminal = FirstTerminalId();
            // Rows with status M, D or R go out as INVU and carry the status; the others go out as
            // INVX with the status field blank.
            const bool update = status == QLatin1String("M") || status == QLatin1String("D") || status == QLatin1String("R");
            // The tag code sent is that of the item's series, which is looked up, while the list's
            // own code goes into TitleNum. The terminal is left blank when the item's IvPoliceID
            // is "U".
            AppendCommRow(QStringLiteral("$$$$") + QStringLiteral("$%1$%2$$$%3$%4$%5$%6$")
                                                       .arg(seriesTag)
                                                       .arg(list.FieldByName("IvCount").AsInteger())
                                                       .arg(low, list.FieldByName("IvSerialHigh").AsString(),
                                                            policeId == QLatin1String("U") ? QString() : terminal.toString(),
                                                            update ? status : QString()),
                          update ? INVU : INVX);
            InvPoTbl.FieldByName("TitleNum").SetAsString(tag);
            InvPoTbl.FieldByName("UnUsed").SetAsString(low);
            InvPoTbl.Post();
            rows << InvPoTbl.GetBookmark();
            sent << TSent{list.GetBookmark(), tag, low, int(list.FieldByName("IvCount").AsInteger())};
        }
    });
    QCoreApplication::processEvents();
    SendRows(rows, [&](qsizetype i) {
        const TSent& row = sent[i];
        ApplyTransferReply(row.TagCode, row.SerialLow, row.Count, row.ListRow);
    });
    CloseLink();
}

// Two values steer this: field 1 decides whether the items are updated, PO1Status decides what the
// list row records. Failures leave as exceptions, so a normal return gives true.
bool TInvPoComm::ApplyTransferReply(const QString& tagCode, const QString& serialLow, int count,
                                    const TBookmark& listRow) {
    const QStringList fields = ReplyFields();
    const QString status = InvPoTbl.FieldByName("PO1Status").AsString();
    TTable& list = Dm.NivaInvxlistTbl;
    ApplyReply([&] {
        try {
            TTransaction tx(Dm.CompanyDb());
            QString lastLetter;
            if (Field(fields, 1) == QLatin1String("0")) {
                const QString endTemplate = Dm.SerialFormat(tagCode);
                QString serial = serialLow;
                // Collects the series touched, so that each is recounted once, after all of its
                // items have changed.
                QSet<int> series;
                for (int i = 0; i < count; ++i) {
                    // The first serial is taken as it stands and each later one is a step of 1
                    // from the last: a count of 3 looks up serialLow and the next two. A serial
                    // without an item is skipped, but the stepping goes on.
                    if (i > 0)
                        NextSerial(serial, endTemplate, 1);
                    const int id = Dm.FindDetailId(serial, tagCode);
                    if (id <= 0)
                        continue;
                    // The letter must be read before the update clears IvPoliceID, because it
                    // becomes the item's new IvStat; an empty letter is stored as NULL.
                    const QString letter = Dm.CompanyDb()
                                               .SelectValue(QStringLiteral("SELECT IvPoliceID FROM QzIvDetail WHERE "
                                                                           "DetailIdCode = :id"),
                                                            {{"id", id}})
                                               .toString();
                    Dm.CompanyDb().ExecSQL(QStringLiteral("UPDATE QzIvDetail SET IvStat = :s, IvOrigStat = NULL, "
                                                          "IvPoliceID = NULL, OrigStationID = NULL WHERE DetailIdCode = :id"),
                                           {{"s", letter.isEmpty() ? QVariant() : QVariant(letter)}, {"id", id}});
                    lastLetter = letter;
                    series.insert(Dm.FindMasterId(id));
                }
                // The counters follow the items as a resync counts them.
                for (int masterId : series)
                    Dm.RecountSeries(masterId);
            }
            list.GotoBookmark(listRow);
            list.Edit();
            list.FieldByName("IvReturn").SetAsString(status);
            // After a refusal the host's messages are copied into the list row. Otherwise the row
            // takes the letter of the last item updated.
            if (status != QLatin1String("0")) {
                const QStringList lines = HostMessageLines();
                for (int i = 0; i < lines.size(); ++i)
                    list.FieldByName(QStringLiteral("Msg%1").arg(i + 1)).SetAsString(lines[i]);
            } else {
                list.FieldByName("IvStatus").SetAsString(lastLetter);
            }
            list.Post();
            CommitReply(tx);
        } catch (const std::exception&) {
            // The pending edit is cancelled before rethrowing because the refresh in ApplyReply
            // passes over tables that aren't in browse state.
            if (list.State() != TDataSetState::Browse)
                list.Cancel();
            throw;
        }
    });
    return true;
}

// --- INVT --------------------------------------------------------------------------------------

void TInvPoComm::GetRemoteTransfersFromHost() {
    // Fetches the transfer list page by page. The first request has key "0", and field 9 of each
    // reply is the key of the next request. An empty key makes one last request, marked "D", after
    // which the loop ends: keys "0", "57" and empty make three requests.
    TransactionType = INVT;
    ItemsPerRow = 1;
    if (!OpenLink())
        return;
    const QString terminal = FirstTerminalId();
    QString key = QStringLiteral("0");
    for (;;) {
        // Keeps the key of this request, since key is overwritten by the reply while the
        // first-page and last-page tests still need the old one.
        const QString usedKey = key;
        BuildOrAbort([&] {
            AppendCommRow(QStringLiteral("$$$$") + QStringLiteral("$$$$%1$$$%2$%3$")
                                                       .arg(usedKey, terminal,
                                                            usedKey.isEmpty() ? QStringLiteral("D") : QString()));
            InvPoTbl.Post();
        });
        bool stop = false;
        // A failed send ends the paging in a daily run too, because the next key comes from the
        // reply. Pages stored so far remain.
        if (!SendRow(stop))
            break;
        const QStringList fields = ReplyFields();
        if (Field(fields, 1) != QLatin1String("0") && Field(fields, 1) != QLatin1String("9")) {
            ReportHostError(QStringLiteral("Transfer error encounted from host, NivaInvxList file not updated."));
            break;
        }
        key = Field(fields, 9);
        ApplyReply([&] {
            TTransaction tx(Dm.CompanyDb());
            // The old list is dropped only once the first page has arrived, and in the same
            // transaction as its inserts, so a failed first request leaves it in place.
            if (usedKey == QLatin1String("0"))
                Dm.CompanyDb().ExecSQL(QStringLiteral("DELETE FROM NivaInvxlist"));
            auto list = OpenTable(Dm.CompanyDb(), QStringLiteral("NivaInvxlist"));
            for (int k = 0; !ItemField(fields, k, 1).isEmpty(); ++k) {
                if (Number(ItemField(fields, k, 2)) <= 0)
                    continue;
                list->Append();
                list->FieldByName("IvTagCode").SetAsString(ItemField(fields, k, 1));
                list->FieldByName("IvDescription").SetAsString(TypeDescription(Dm, ItemField(fields, k, 1)));
                list->FieldByName("IvCount").SetAsInteger(Number(ItemField(fields, k, 2)));
                list->FieldByName("IvSerialLow").SetAsString(ItemField(fields, k, 5));
                list->FieldByName("IvSerialHigh").SetAsString(ItemField(fields, k, 6));
                list->Post();
            }
            CommitReply(tx);
            // The comm row can go now, because the reply's fields and the next key were copied out
            // before. The next request then starts with an empty table.
            ResetCommTable();
        });
        QCoreApplication::processEvents();
        if (usedKey.isEmpty())
            break;
    }
    CloseLink();
}
