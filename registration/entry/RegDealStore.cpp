/*
 * Finds a deal's main and companion rows by control number and writes the form's single changes to
 * the main one. Locate or StandOn comes first; after that each setter opens an edit on the row the
 * registration table stands on, sets its columns and posts, so a setter called without positioning
 * changes whichever deal the table is on. Only the documents' writes and ClearMessagesCommitted
 * open a transaction themselves; the other writes post without one of their own. The owner,
 * certificate and folder helpers do not depend on the current row.
 */
#include "registration/entry/RegDealStore.h"

#include <filesystem>
#include <memory>
#include <system_error>

#include "database/engine/Database.h"
#include "database/engine/Field.h"
#include "database/engine/Transaction.h"
#include "database/modules/ModuleDatabases.h"
#include "database/modules/RegDataModule.h"
#include "registration/entry/RegPlateRules.h"

bool TRegDealStore::Locate(const QString& control) {
    if (!Dm.RegTbl.Active())
        Dm.RegTbl.Open();
    if (!Dm.RegtTbl2.Active())
        Dm.RegtTbl2.Open();
    // A blank or unknown control number leaves here, before the Append below, so no companion row
    // is ever added for a deal that does not exist.
    if (control.trimmed().isEmpty() || !Dm.RegTbl.Locate(QStringLiteral("Control"), control))
        return false;
    // Moving the main row has just brought the companion row along (the data module keeps
    // them in step, finding or adding it); it is searched only when that did not happen.
    if (!Dm.IsLocalLocate && CompanionOn(control))
        return true;
    if (!Dm.RegtTbl2.Locate(QStringLiteral("Control"), control)) {
        Dm.RegtTbl2.Append();
        Dm.RegtTbl2.FieldByName(u"Control").SetAsString(control);
        Dm.RegtTbl2.Post();
    }
    return true;
}

bool TRegDealStore::StandOn(const QString& control) {
    // Blank controls and closed tables are left to Locate, which opens the tables and answers
    // false for a blank control.
    if (control.trimmed().isEmpty() || !Dm.RegTbl.Active() || !Dm.RegtTbl2.Active())
        return Locate(control);
    // A pending edit ends as a search would end it (the loader leaves the companion in edit).
    Dm.RegTbl.CheckBrowseMode();
    Dm.RegtTbl2.CheckBrowseMode();
    // Both tables must stand on the deal; one of them out of step is enough to take the full
    // search, which also adds a missing companion row.
    if (Dm.RegTbl.StandsOn(QStringLiteral("Control"), control) && Dm.RegtTbl2.StandsOn(QStringLiteral("Control"), control))
        return true;
    return Locate(control);
}

QString TRegDealStore::StoredLetter(const QString& control) const {
    TDatabase* db = Dm.RegTbl.Database();
    // An empty result can mean no database, a blank control or a blank letter, so callers cannot
    // tell these apart by it.
    if (!db || control.trimmed().isEmpty())
        return {};
    // A kept statement: a query dataset would read the table's layout on every save.
    return db->SelectKeptValue("SELECT TransactionStatus FROM QzRegt WHERE Control = :control",
                               {{QStringLiteral("control"), control}})
        .toString()
        .trimmed();
}

bool TRegDealStore::SettledElsewhere(const QString& loadedLetter, const QString& storedLetter) {
    // P, T and Y come only from the host's answer; the form sets the others itself.
    static const QStringList answered{QStringLiteral("P"), QStringLiteral("T"), QStringLiteral("Y")};
    // Loaded "R" and stored "P" gives true; loaded "P" and stored "P" gives false, and so does
    // loaded "P" with stored "R", since R is not an answer letter. Only the loaded letter is
    // trimmed here because StoredLetter trims its own result.
    return answered.contains(storedLetter) && storedLetter != loadedLetter.trimmed();
}

bool TRegDealStore::CompanionOn(const QString& control) const {
    TDataSet& companion = Dm.RegtTbl2;
    // A row being edited or inserted does not count as standing on the deal, and a table at both
    // its beginning and its end is empty, so there is no row to compare.
    if (companion.State() != TDataSetState::Browse || (companion.Eof() && companion.Bof()))
        return false;
    TField* field = companion.FindField(u"Control");
    return field && !field->IsNull() && field->AsString() == control;
}

void TRegDealStore::SetLetter(const QString& letter, const QString& transType) {
    TTable& reg = Dm.RegTbl;
    reg.Edit();
    reg.FieldByName(u"TransactionStatus").SetAsString(letter);
    reg.FieldByName(u"TransType").SetAsString(transType);
    reg.Post();
}

void TRegDealStore::MarkBackoutSent(const QString& transType) {
    TTable& reg = Dm.RegTbl;
    reg.Edit();
    reg.FieldByName(u"TransactionStatus").SetAsString(QStringLiteral("X"));
    reg.FieldByName(u"TransType").SetAsString(transType);
    reg.FieldByName(u"TransStat").SetAsString(QString());
    // The old messages go in the same post as the letter X, so the row is not stored as sent with
    // the previous answer still on it.
    for (int i = 1; i <= 10; ++i)
        reg.FieldByName(QStringLiteral("Msg%1").arg(i)).SetAsString(QString());
    reg.Post();
}

void TRegDealStore::ReturnToDesk(const QString& letter, const QString& transType) {
    TTable& reg = Dm.RegTbl;
    reg.Edit();
    reg.FieldByName(u"TransactionStatus").SetAsString(letter);
    reg.FieldByName(u"TransType").SetAsString(transType);
    // The host's fee answer (fee list and QA fee) goes with the fees, so neither the Plate page
    // nor the list shows the fees of the backed-out send.
    for (const char16_t* column : {u"EFTAmount", u"TitleFee", u"RegFee", u"Warranty", u"RegCertFee", u"RetiredCode",
                                   u"Section9", u"LeaseMail"})
        reg.FieldByName(column).SetAsString(QString());
    reg.Post();
}

// A shorter list than ReturnToDesk empties: Warranty, RegCertFee and RetiredCode stay, and the
// letter is not touched.
void TRegDealStore::ClearFees() { ClearColumns({u"EFTAmount", u"TitleFee", u"RegFee", u"Section9", u"LeaseMail"}); }

// All columns go in one edit and one post, so the table's post handling runs once for the whole
// list.
void TRegDealStore::ClearColumns(std::initializer_list<const char16_t*> columns) {
    TTable& reg = Dm.RegTbl;
    reg.Edit();
    for (const char16_t* column : columns)
        reg.FieldByName(column).SetAsString(QString());
    reg.Post();
}

// Empties the plate type as well but leaves PlateId and StickerId alone; ClearReleasedStock keeps
// the type and clears the ids.
void TRegDealStore::ClearStock() { ClearColumns({u"Plate", u"PlateType", u"Sticker", u"TradeAmount"}); }

void TRegDealStore::ClearReleasedStock(bool plate, bool sticker, const QString& letter) {
    TTable& reg = Dm.RegTbl;
    reg.Edit();
    if (plate) {
        // The plate goes back to stock; its type is the deal's own (the dealer's or the clerk's
        // choice), kept so that the next opening reserves a plate of it again.
        reg.FieldByName(u"Plate").SetAsString(QString());
        reg.FieldByName(u"PlateId").Clear();
    }
    if (sticker) {
        reg.FieldByName(u"Sticker").SetAsString(QString());
        reg.FieldByName(u"StickerId").Clear();
        reg.FieldByName(u"TradeAmount").SetAsString(QString());
    }
    if (letter == u"N")
        reg.FieldByName(u"TransactionStatus").SetAsString(QStringLiteral("I"));
    else if (letter == u"O")
        reg.FieldByName(u"TransactionStatus").SetAsString(QStringLiteral("J"));
    reg.Post();
}

void TRegDealStore::ReturnToNotReady(bool renewal) {
    TTable& reg = Dm.RegTbl;
    reg.Edit();
    // Unlike ClearReleasedStock, the row's own letter decides. Only O also has its transaction
    // type set back, to RENC for a renewal and REGT otherwise; N keeps the type it has. With
    // another letter the row is still posted, without changes.
    const QString now = reg.FieldByName(u"TransactionStatus").AsString();
    if (now == u"N")
        reg.FieldByName(u"TransactionStatus").SetAsString(QStringLiteral("I"));
    else if (now == u"O") {
        reg.FieldByName(u"TransactionStatus").SetAsString(QStringLiteral("J"));
        reg.FieldByName(u"TransType").SetAsString(renewal ? QStringLiteral("RENC") : QStringLiteral("REGT"));
    }
    reg.Post();
}

void TRegDealStore::ClearMark() { ClearColumns({u"Mark"}); }

void TRegDealStore::ClearMessages() {
    TTable& reg = Dm.RegTbl;
    reg.Edit();
    for (int i = 1; i <= 10; ++i)
        reg.FieldByName(QStringLiteral("Msg%1").arg(i)).SetAsString(QString());
    reg.Post();
}

void TRegDealStore::ReplaceMessages(const QStringList& lines) {
    TTable& reg = Dm.RegTbl;
    reg.Edit();
    for (int i = 1; i <= 10; ++i) {
        TField& field = reg.FieldByName(QStringLiteral("Msg%1").arg(i));
        // Past the end of the list value() gives an empty string, so leftover messages are
        // emptied: two lines fill Msg1 and Msg2 and blank Msg3 to Msg10.
        const QString line = lines.value(i - 1);
        // A field size of zero is taken as no limit, and the line goes in uncut.
        field.SetAsString(field.Size() > 0 ? line.left(field.Size()) : line);
    }
    reg.Post();
}

void TRegDealStore::SetFuel(const QString& fuel) {
    Dm.RegTbl.Edit();
    Dm.RegTbl.FieldByName(u"VehFuel").SetAsString(fuel);
    Dm.RegTbl.Post();
}

void TRegDealStore::Repost() {
    Dm.RegTbl.Edit();
    Dm.RegTbl.Post();
}

void TRegDealStore::CancelEdit() {
    // The state test lets an error handler call this without knowing whether the failed write got
    // as far as opening its edit.
    if (Dm.RegTbl.State() != TDataSetState::Browse)
        Dm.RegTbl.Cancel();
}

namespace {

// Null when the table has no database; callers then post without a transaction, and so must test
// the pointer before Commit.
std::unique_ptr<TTransaction> WriteTransaction(TDataSet& table) {
    return table.Database() ? std::make_unique<TTransaction>(*table.Database()) : nullptr;
}

} // namespace

void TRegDealStore::SetDocStatus(const QString& status) {
    TTable& reg = Dm.RegTbl;
    // Begun before the edit so that the post falls inside it; the commit must come after the post.
    std::unique_ptr<TTransaction> transaction = WriteTransaction(reg);
    reg.Edit();
    reg.FieldByName(u"VehRecallInd").SetAsString(status);
    reg.Post();
    if (transaction)
        transaction->Commit();
}

QStringList TRegDealStore::RejectionLines(const QStringList& reasons) {
    QStringList lines;
    // The limit of ten matches the columns Msg1 to Msg10 that take the lines: twelve reasons give
    // ten lines, and the last two are dropped.
    for (int i = 0; i < reasons.size() && i < 10; ++i)
        lines << reasons[i].left(80);
    return lines;
}

void TRegDealStore::RejectDocuments(const QStringList& reasons) {
    const QStringList lines = RejectionLines(reasons);
    TTable& reg = Dm.RegTbl;
    std::unique_ptr<TTransaction> transaction = WriteTransaction(reg);
    reg.Edit();
    reg.FieldByName(u"VehRecallInd").SetAsString(QStringLiteral("4"));
    // Only as many messages as there are lines are written: three reasons replace Msg1 to Msg3 and
    // leave Msg4 to Msg10. Lines already cut by RejectionLines pass through a second cut
    // unchanged, so callers may hand in either form.
    for (int i = 0; i < lines.size(); ++i)
        reg.FieldByName(QStringLiteral("Msg") + QString::number(i + 1)).SetAsString(lines[i]);
    reg.Post();
    if (transaction)
        transaction->Commit();
}

bool TRegDealStore::ClearMessagesCommitted() {
    TTable& reg = Dm.RegTbl;
    try {
        // Declared inside the try, so on a failure the transaction object is gone before the
        // handler drops the edit.
        std::unique_ptr<TTransaction> transaction = WriteTransaction(reg);
        ClearMessages();
        if (transaction)
            transaction->Commit();
    } catch (const std::exception&) {
        CancelEdit();
        return false;
    }
    return true;
}

void TRegDealStore::TakeDealType(const TRegSendRules::TDealTypeValues& values, bool keepPlateTagCode) {
    TTable& reg = Dm.RegTbl;
    reg.Edit();
    reg.FieldByName(u"TransType").SetAsString(values.TransType);
    reg.FieldByName(u"TransactionStatus").SetAsString(values.Letter);
    // Only a temporary tag touches these two columns; for the other deal types they keep what the
    // preload put there.
    if (values.TempTag) {
        reg.FieldByName(u"LienNames").SetAsString(QStringLiteral("N"));
        reg.FieldByName(u"Fee4").SetAsString(QStringLiteral("00000000"));
    }
    // With keepPlateTagCode set, a code already in the row wins, but an empty one is still filled
    // from the deal type, so the flag never leaves the column blank when the deal type has a code.
    if (!keepPlateTagCode || reg.FieldByName(u"PlateTagCode").AsString().isEmpty())
        reg.FieldByName(u"PlateTagCode").SetAsString(values.PlateTagCode);
    reg.Post();
}

void TRegDealStore::SetVin(const QString& vin) {
    Dm.RegTbl.Edit();
    Dm.RegTbl.FieldByName(u"VehVIN").SetAsString(vin);
    Dm.RegTbl.Post();
}

bool TRegDealStore::AddOwnerIfNew(const QString& lastName, const QString& custNo, const std::function<bool()>& confirm) {
    TEncTable& owners = Dm.dtOwner;
    const bool wasOpen = owners.Active();
    if (!wasOpen)
        owners.Open();
    bool added = false;
    // The clerk is asked only when the last name is not found, and the new id is fetched only
    // after the answer, so a refusal uses up no number. The table is closed again at the end only
    // if it was closed on entry.
    if (!owners.Locate(QStringLiteral("LastName"), lastName) && confirm()) {
        const int id = Dm.GetNewOwnerId();
        owners.Append();
        owners.FieldByName(u"OwnerId").SetAsInteger(id);
        owners.FieldByName(u"LastName").SetAsString(lastName);
        owners.FieldByName(u"OwnerIDNo").SetAsString(custNo);
        owners.Post();
        added = true;
    }
    if (!wasOpen)
        owners.Close();
    return added;
}

bool TRegDealStore::CertificateOnFile(TRegDataModule& dm, const QString& certificate) {
    // Without this check an empty certificate would match deals whose Warranty column is an empty
    // string.
    if (certificate.isEmpty())
        return false;
    TDatabase& db = dm.Databases().Company();
    // A table name cannot be a bound parameter, so it is put into the text, while the certificate
    // is bound. A matching row yields the value 1 and no row yields an invalid value; the deals
    // are searched only when the purged ones have no match.
    for (const QString& table : {dm.RegPurgeTbl.TableName(), dm.RegTbl.TableName()}) {
        if (db.SelectValue(QStringLiteral("SELECT 1 FROM \"%1\" WHERE Warranty = :w LIMIT 1").arg(table),
                           {{"w", certificate}})
                .isValid())
            return true;
    }
    return false;
}

namespace {

void RemoveTree(const std::filesystem::path& folder) {
    std::error_code ec;
    // Contents go before the folder because remove() deletes a directory only when it is empty.
    // Errors on single entries land in their own variable, so one entry that cannot be deleted
    // does not end the loop; an error of the iterator itself does.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::filesystem::path entry = it->path();
        std::error_code status;
        const auto kind = std::filesystem::symlink_status(entry, status).type();
        if (kind == std::filesystem::file_type::directory)
            RemoveTree(entry);
        else
            std::filesystem::remove(entry, status);  // a link goes, its target stays
    }
    std::filesystem::remove(folder, ec);
}

} // namespace

bool TRegDealStore::DeleteFolderTree(const QString& storeRoot, const QString& folderName) {
    if (storeRoot.isEmpty() || !TRegPlateRules::IsPlainFolderName(folderName))
        return false;
    const std::filesystem::path folder = std::filesystem::path(storeRoot.toStdString()) / folderName.toStdString();
    std::error_code ec;
    const auto kind = std::filesystem::symlink_status(folder, ec).type();
    // symlink_status looks at the link itself, so a link in the folder's place is removed and what
    // it points to is left alone.
    if (kind == std::filesystem::file_type::symlink) {
        std::filesystem::remove(folder, ec);
        return true;
    }
    // A folder that does not exist counts as deleted and gives true; a plain file of that name is
    // left in place and gives false.
    if (kind != std::filesystem::file_type::directory)
        return kind == std::filesystem::file_type::not_found;
    // The result below says that the tree was worked through, not that every entry went.
    RemoveTree(folder);
    return true;
}
