/*
 * Creates temporary-tag rows from a deal, refreshes and counts them, and does the follow-up work
 * on a recovered deal. A tag is tied to its deal by RegCertFee, which the counting and refreshing
 * code matches against "N@" or "Y@" and the deal's control number. Counts and existence checks go
 * through SQL, while changes go through the module's shared tables, whose cursor and filter are
 * state that every method here must respect. The recovery steps depend on RegTbl standing on the
 * recovered row, so the row is located before they run.
 */
#include "database/modules/TempTagRecords.h"

#include "database/engine/Database.h"
#include "database/engine/Transaction.h"
#include "database/modules/ModuleDatabases.h"
#include "database/modules/ModuleEnvironment.h"
#include "database/modules/RegDataModule.h"

#include <QSet>

namespace {

// The quotes make a table name with a dot in it, such as "QZREGT.DB", one identifier in the SQL
// text. Values are bound as parameters instead.
QString Quoted(const QString& name) { return QStringLiteral("\"%1\"").arg(name); }

// Copies every column of source's current row that dest also has into dest's current row.
void CopyRow(TDataSet& source, TDataSet& dest, const QSet<QString>& except = {}) {
    // A table's row is loaded in full first, so that the loop below copies every column's value.
    if (auto* table = dynamic_cast<TTable*>(&source))
        table->LoadAllFields();
    for (int i = 0; i < source.FieldCount(); ++i) {
        const TField& from = source.Fields(i);
        // AutoInc columns are left out on both sides, since the new row must get its own number.
        // Names in except must be upper case to match.
        if (from.DataType() == TFieldType::AutoInc || except.contains(from.FieldName().toUpper()))
            continue;
        // Columns are paired by name, not by position, so the two tables may differ in layout; a
        // column dest lacks is passed over.
        if (TField* to = dest.FindField(from.FieldName()); to && to->DataType() != TFieldType::AutoInc)
            to->SetValue(from.Value());
    }
}

QString Text(TDataSet& ds, const char16_t* name) { return ds.FieldByName(name).AsString(); }

} // namespace

// Adds the deal's tags in the registration table with status T or E to those in the purge table,
// whatever their status there. Waiting tags, status O, do not count. A blank deal number gives
// false without a query.
bool TTempTagRecords::CrossingTempTagLimit(const QString& dealControl) {
    const QString deal = dealControl.trimmed();
    if (deal.isEmpty())
        return false;
    TDatabase& db = Dm.Databases().Company();
    const QVariantMap links{{QStringLiteral("N"), QStringLiteral("N@") + deal},
                            {QStringLiteral("Y"), QStringLiteral("Y@") + deal}};
    const qint64 issued = db.SelectValue(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE PlateTagCode = 'X' AND "
                                                        "TransactionStatus IN ('T', 'E') AND RegCertFee IN (:N, :Y)")
                                             .arg(Quoted(Dm.RegTbl.TableName())),
                                         links)
                              .toLongLong();
    const qint64 purged = db.SelectValue(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE PlateTagCode = 'X' AND "
                                                        "RegCertFee IN (:N, :Y)")
                                             .arg(Quoted(Dm.RegPurgeTbl.TableName())),
                                         links)
                              .toLongLong();
    // True only above the limit: 3 issued and 2 purged make 5 and give false, 4 and 2 make 6 and
    // give true.
    return issued + purged > TempTagLimit;
}

// Looks for the deal's own row, first among the current registrations and then among the purged
// ones, and stops at the first hit. Only rows with status T, P or R count.
bool TTempTagRecords::IsTempTagParentControlIdFound(const QString& dealControl) {
    const QString deal = dealControl.trimmed();
    if (deal.isEmpty())
        return false;
    TDatabase& db = Dm.Databases().Company();
    for (const QString& table : {Dm.RegTbl.TableName(), Dm.RegPurgeTbl.TableName()}) {
        const QVariant found = db.SelectValue(
            QStringLiteral("SELECT 1 FROM %1 WHERE Control = :C AND TransactionStatus IN ('T', 'P', 'R') LIMIT 1")
                .arg(Quoted(table)),
            {{QStringLiteral("C"), deal}});
        // SELECT 1 gives a valid value only when a row matched, so validity alone is the answer.
        if (found.isValid())
            return true;
    }
    return false;
}

// Copies each deal's filled columns into its waiting tags, those with status O, and appends the
// tags' control numbers to tempTagList without clearing it first. A deal whose row is not found is
// skipped. RegTbl is left unfiltered, and its cursor is not put back.
void TTempTagRecords::UpdateTempTagRecordFromTnR(QStringList* tempTagList, const QStringList* dealList) {
    if (tempTagList == nullptr || dealList == nullptr || dealList->isEmpty())
        return;
    TEncTable& reg = Dm.RegTbl;
    if (!reg.Active())
        reg.Open();
    reg.SetFiltered(false);
    reg.SetFilterOptions(TFilter::CaseInsensitive | TFilter::NoPartialCompare);
    // These columns keep the tag's own identity, state and plate. RegCertFee, PlateTagCode and
    // TransactionStatus are also the filter's columns: overwriting them would drop the row from
    // the filtered set in the middle of the loop.
    static const QSet<QString> kept{"VEHGVW",         "WARRANTY",   "CONTROL",   "TRANSTYPE",
                                    "TRANSACTIONSTATUS", "PLATETAGCODE", "PLATE", "VEHTRANSMISSIONTYPE",
                                    "REGCERTFEE",     "PLATETYPE",  "TRADEPLATETYPE"};
    try {
        for (const QString& deal : *dealList) {
            // The previous deal's filter is still on here and would hide this deal's row from
            // Locate.
            reg.SetFiltered(false);
            if (!reg.Locate(QStringLiteral("Control"), deal, loCaseInsensitive))
                continue;
            // The values are taken before the cursor leaves the deal's row, because the tags are
            // rows of the same table. For the same reason the position i means the same column in
            // both.
            reg.LoadAllFields();
            QList<QVariant> snapshot;
            QList<bool> skip;
            for (int i = 0; i < reg.FieldCount(); ++i) {
                snapshot << reg.Fields(i).Value();
                // A blank column of the deal is not copied, so the tag keeps what it has there.
                skip << reg.Fields(i).AsString().trimmed().isEmpty();
            }
            reg.SetFilter(QStringLiteral("(RegCertFee = :N OR RegCertFee = :Y) AND PlateTagCode = 'X' AND "
                                         "TransactionStatus = 'O'"),
                          {{QStringLiteral("N"), QStringLiteral("N@") + deal},
                           {QStringLiteral("Y"), QStringLiteral("Y@") + deal}});
            reg.SetFiltered(true);
            // Each deal commits on its own, so an error in a later deal leaves the earlier ones
            // written.
            TTransaction transaction(*reg.Database());
            for (reg.First(); !reg.Eof(); reg.Next()) {
                *tempTagList << reg.FieldByName(u"Control").AsString();
                reg.Edit();
                for (int i = 0; i < reg.FieldCount() && i < snapshot.size(); ++i) {
                    TField& field = reg.Fields(i);
                    if (skip[i] || kept.contains(field.FieldName().toUpper()) || field.DataType() == TFieldType::AutoInc)
                        continue;
                    field.SetValue(snapshot[i]);
                }
                reg.Post();
            }
            transaction.Commit();
        }
    } catch (...) {
        // The table is shared, so the filter must come off on the error path too, or other users
        // of it would see only this deal's tags.
        reg.SetFiltered(false);
        throw;
    }
    reg.SetFiltered(false);
}

QString TTempTagRecords::TempPlateType(const QString& vehType, const QString& grossWeight, const QString& lienCheck,
                                       const QString& ownState, const QString& current) {
    // This test must come before the vehicle set, which also holds "C". Type "C" with weight
    // "26001", lien "Y" and state "QZ" gives "E45T"; with "26000" it falls through to "E45V". A
    // weight that is not a whole number converts to 0 and falls through too.
    if (vehType == QLatin1String("C") && grossWeight.trimmed().toLongLong() >= 26001 &&
        lienCheck == QLatin1String("Y") && ownState == QLatin1String("QZ"))
        return QStringLiteral("E45T");
    static const QSet<QString> vehicle{"P", "T", "C", "L"};
    static const QSet<QString> motorcycle{"M", "O"};
    if (vehicle.contains(vehType))
        return QStringLiteral("E45V");
    if (motorcycle.contains(vehType))
        return QStringLiteral("E45M");
    return current;
}

// Asks the database by table name, so the table itself need not be open.
bool TTempTagRecords::ControlTaken(TTable& table, const QString& control) {
    // A closed table has not resolved its database yet.
    TDatabase& db = table.Database() ? *table.Database() : TDatabase::Resolve(table.DatabaseName());
    return db.SelectValue(QStringLiteral("SELECT 1 FROM %1 WHERE Control = :C LIMIT 1").arg(Quoted(table.TableName())),
                           {{QStringLiteral("C"), control}})
        .isValid();
}

// The proposed number, or its first 7 characters and a letter from "A" on, until no purged
// registration, registration or row of tbl holds it.
QString TTempTagRecords::UniqueControl(TTable& tbl, const QString& proposed) {
    QString control = proposed;
    char16_t letter = u'A';
    // RegTbl is asked only when it is open; the purge table and tbl are asked in any case.
    auto taken = [&] {
        return ControlTaken(Dm.RegPurgeTbl, control) || (Dm.RegTbl.Active() && ControlTaken(Dm.RegTbl, control)) ||
               ControlTaken(tbl, control);
    };
    while (taken()) {
        // Each try starts again from the proposed number, so the result does not grow: "12345678"
        // becomes "1234567A", then "1234567B".
        control = proposed.left(7) + QChar(letter);
        ++letter;
    }
    return control;
}

// Needs tbl open and standing on the deal's row, which is copied and then overridden column by
// column. On entry control holds the proposed number; on success it holds the number used, which
// is also returned. cntrNbr is stored as the link to the deal, and a non-empty rc replaces VehGVW.
QString TTempTagRecords::AddTempTAG(TTable& tbl, TTable& tbl2, const QString& cntrNbr, QString& control,
                                    const QString& rc) {
    TEncTable& tag = Dm.RegTempTagTbl;
    TEncTable& tag2 = Dm.RegTempTagTbl2;
    TTransaction transaction(*tbl.Database());
    const QString deal = Text(tbl, u"Control");
    // The mark is cleared before the copy, so the tag does not inherit it. The transaction is
    // already open, so this post belongs to it as well.
    if (Text(tbl, u"UnUsed") == QLatin1String("WERROR")) {
        tbl.Edit();
        tbl.FieldByName(u"UnUsed").Clear();
        tbl.Post();
    }
    if (!tag.Active())
        tag.Open();
    if (!tag2.Active())
        tag2.Open();
    const QString newControl = UniqueControl(tbl, control);
    // The companion is copied only when tag2's table has a row for the deal and tbl2 stands on it
    // or can be moved to it. Locate runs only if tbl2 is on another row.
    const bool hasCompanion = ControlTaken(tag2, deal) && tbl2.Active() &&
                              (Text(tbl2, u"Control") == deal || tbl2.Locate(QStringLiteral("Control"), deal));

    // The flag belongs to the whole module, so both the normal and the error path must reset it.
    Dm.IsLocalLocate = true;
    try {
        tag.Insert();
        CopyRow(tbl, tag);
        if (!rc.isEmpty())
            tag.FieldByName(u"VehGVW").SetAsString(rc);
        // Warranty takes the number as proposed and Control the unique one; they differ when the
        // proposed number was taken.
        tag.FieldByName(u"Warranty").SetAsString(control);
        tag.FieldByName(u"Control").SetAsString(newControl);
        tag.FieldByName(u"TransType").SetAsString(QStringLiteral("REGT"));
        tag.FieldByName(u"TransactionStatus").SetAsString(QStringLiteral("O"));
        tag.FieldByName(u"PlateTagCode").SetAsString(QStringLiteral("X"));
        tag.FieldByName(u"Plate").Clear();
        tag.FieldByName(u"VehTransmissionType").Clear();
        tag.FieldByName(u"RegCertFee").SetAsString(cntrNbr);
        // Worked out from the copied values, so it must run before LienCheck is cleared below.
        const QString plateType = TempPlateType(Text(tag, u"VehType"), Text(tag, u"VehGrossWeight"),
                                                Text(tag, u"LienCheck"), Text(tag, u"OwnState"), Text(tag, u"PlateType"));
        tag.FieldByName(u"PlateType").SetAsString(plateType);
        tag.FieldByName(u"LienCheck").Clear();
        tag.FieldByName(u"TradePlateType").SetAsString(plateType);
        // The types that TempPlateType assigns have four characters, so this applies only to a
        // kept type of five: its last character goes into VehWeightOverride.
        if (plateType.size() == 5)
            tag.FieldByName(u"VehWeightOverride").SetAsString(plateType.mid(4, 1));
        if (Text(tag, u"VehType") == QLatin1String("L"))
            tag.FieldByName(u"EmisStationNum").SetAsString(QStringLiteral("903"));
        if (hasCompanion) {
            tag2.Insert();
            CopyRow(tbl2, tag2);
            tag2.FieldByName(u"Control").SetAsString(newControl);
            tag2.Post();
        }
        tag.Post();
    } catch (...) {
        Dm.IsLocalLocate = false;
        // The error may come before or after either row was posted, so only a row still being
        // inserted is cancelled.
        if (tag2.State() == TDataSetState::Insert)
            tag2.Cancel();
        if (tag.State() == TDataSetState::Insert)
            tag.Cancel();
        throw;
    }
    Dm.IsLocalLocate = false;
    transaction.Commit();
    // Set only after the commit, so the caller's number is unchanged when an error is raised.
    control = newControl;
    return newControl;
}

void TTempTagRecords::DoAfterRecover(const QString& control) {
    TEncTable& reg = Dm.RegTbl;
    if (!reg.Active())
        reg.Open();
    // Without the recovered row there is nothing to update; never touch another deal.
    if (!reg.Locate(QStringLiteral("Control"), control))
        return;
    // Both steps work on RegTbl's current row, the one just located.
    UpdateBundleID(control, reg);
    UpdateQADebitFees();
}

// Works on table's current row; control is only handed to the status callback. Without a callback
// both texts stay empty, and MarlowL2 is overwritten with the empty bundle id.
void TTempTagRecords::UpdateBundleID(const QString& control, TTable& table) {
    const QString docStatus = Text(table, u"VehRecallInd");
    QString bundleId;
    QString saved;
    if (const auto& status = TModuleEnvironment::Current().BundleStatus)
        status(control, bundleId, saved);
    bool ok = false;
    const int documents = saved.trimmed().toInt(&ok);
    table.Edit();
    table.FieldByName(u"MarlowL2").SetAsString(bundleId);
    // A saved count of "3" sets the indicator to "1" if it was empty. A count of "0", a blank or a
    // non-number leaves it alone, and so does an existing value.
    if (ok && documents > 0 && docStatus.isEmpty())
        table.FieldByName(u"VehRecallInd").SetAsString(QStringLiteral("1"));
    table.Post();
}

QList<QStringList> TTempTagRecords::QADebitFeeParts(const QString& section9) {
    const qsizetype start = section9.indexOf(QStringLiteral("QAQ"));
    if (start < 0)
        return {};
    // Takes the text from the first "QAQ" on without its last character. "xxQAQ|a|b|c|5;" gives
    // "QAQ|a|b|c|5", one part of five pieces; a final ";" left in would add an empty part.
    const QString text = section9.mid(start, section9.size() - start - 1);
    QList<QStringList> parts;
    for (const QString& part : text.split(QLatin1Char(';')))
        parts << part.split(QLatin1Char('|'));
    return parts;
}

void TTempTagRecords::UpdateQADebitFees() {
    TEncTable& reg = Dm.RegTbl;
    const QList<QStringList> parts = QADebitFeeParts(Text(reg, u"Section9"));
    if (parts.isEmpty())
        return;
    TEncTable& fees = Dm.QADebitFeeTbl;
    fees.Open();
    try {
        // Declared inside the try block, so on an error the transaction has ended before the
        // handler cancels and closes the table.
        TTransaction transaction(*fees.Database());
        const QString control = Text(reg, u"Control");
        const QString dealer2 = Text(reg, u"Dealer2");
        for (qsizetype n = 0; n < parts.size(); ++n) {
            const QStringList& pieces = parts[n];
            if (pieces.size() < 5)
                continue;
            // The number is the part's position, skipped parts included: for control "1234567" the
            // third part has the key "1234567QAQ3" even if the second was too short. Running again
            // over the same text therefore updates the same rows instead of adding new ones.
            const QString key = control + QStringLiteral("QAQ") + QString::number(n + 1);
            if (fees.Locate(QStringLiteral("ControlQAQ"), key)) {
                fees.Edit();
            } else {
                fees.Append();
                fees.FieldByName(u"ControlQAQ").SetAsString(key);
            }
            // Writes into the row that Edit or Append has just opened. Piece 0 is not stored;
            // pieces 1 to 4 give the dates, status and fee, which is why five are required.
            auto set = [&](const char16_t* field, const QString& value) { fees.FieldByName(field).SetAsString(value); };
            set(u"Control", control);
            set(u"CompanyCode", dealer2.isEmpty() ? Text(reg, u"CompanyCode") : dealer2);
            set(u"Ver10A", Text(reg, u"Ver10A"));
            set(u"TransactionId", Text(reg, u"Fee4"));
            set(u"OwnerId", Text(reg, u"Own1ID"));
            set(u"LastName", Text(reg, u"Own1LastName"));
            set(u"FirstName", Text(reg, u"Own1FirstName"));
            set(u"MiddleName", Text(reg, u"Own1MiddleName"));
            set(u"UserID", Text(reg, u"UserID"));
            set(u"DebitDate", pieces[1]);
            set(u"AuditDate", pieces[2]);
            set(u"AuditStatus", pieces[3]);
            set(u"TitleNum", Text(reg, u"TitleNum"));
            set(u"VehVIN", Text(reg, u"VehVIN"));
            set(u"PlateTagCode", Text(reg, u"PlateTagCode"));
            set(u"Plate", Text(reg, u"Plate"));
            set(u"Sticker", Text(reg, u"Sticker"));
            set(u"Dealer", Text(reg, u"Dealer"));
            set(u"QAFee", pieces[4]);
            fees.Post();
        }
        transaction.Commit();
    } catch (...) {
        // An error can leave a row half edited; it is dropped before the table is closed.
        if (fees.State() != TDataSetState::Browse && fees.Active())
            fees.Cancel();
        fees.Close();
        throw;
    }
    fees.Close();
}

// Empties the whole table, not one deal's rows. A company database without the table is left as it
// is.
void TTempTagRecords::PurgeQADebitFeeDB() {
    TDatabase& db = Dm.Databases().Company();
    if (db.TableExists(QStringLiteral("QzQADebitFee")))
        db.EmptyTable(QStringLiteral("QzQADebitFee"));
}
