/*
 * Moves deals from the import table into the registration table and reserves a plate and a sticker
 * for each on the way. CopyControl wraps Copy, which checks the row, asks before replacing a
 * registration, derives the dates, decodes the VIN and posts the new row only when both plate and
 * sticker are filled. The two tables and the set of known control numbers are loaded on first use
 * and shared by later calls until Reset drops them, as a copy that throws also does. Inventory and
 * VIN decoding are hooks in TDealImportServices that may be unset, so they are tested before use.
 */
#include "dealersys/import/ImportXLS.h"

#include <QDate>
#include <QDir>

#include "database/catalogue/ImportBounds.h"
#include "database/catalogue/MarlowTableType.h"
#include "database/crypto/EncTable.h"
#include "database/crypto/TemplateCipher.h"
#include "database/engine/Database.h"
#include "database/engine/Query.h"
#include "database/engine/Table.h"
#include "database/engine/Transaction.h"
#include "database/modules/ModuleDatabases.h"
#include "dealersys/import/DealImportServices.h"
#include "dealersys/import/ImportRun.h"
#include "dealersys/import/ImportSelection.h"
#include "inventory/InvDM.h"
#include "platform/Clock.h"
#include "platform/Messages.h"

namespace {

QString Str(TDataSet& ds, const char* field) { return ds.FieldByName(QLatin1String(field)).AsString(); }
void Set(TDataSet& ds, const char* field, const QString& value) { ds.FieldByName(QLatin1String(field)).SetAsString(value); }

// A plate or decal the sheet names is the deal's only when stock holds it free: it is reserved
// for the deal then; "" when taken (or a plate stock does not keep), else why not.
QString TakeNamed(TDataSet& reg, bool plate, const QDateTime& now) {
    // A sticker keeps its type in TradeAmount, the column Copy also fills when it picks a sticker
    // from stock itself.
    const char* column = plate ? "Plate" : "Sticker";
    const char* typeColumn = plate ? "PlateType" : "TradeAmount";
    const QString control = Str(reg, "Control"), serial = Str(reg, column).trimmed();
    const QString what = QStringLiteral("%1 %2").arg(QLatin1String(column), serial);
    const TDealImportServices& services = TDealImportServices::Current();
    QString type = Str(reg, typeColumn).trimmed(), status, holder;
    if (!services.InvFind || !services.InvFind(serial, plate, type, status, holder)) {
        // A plate of no stock type is the owner's (a transfer's, a renewal's), not stock's.
        if (plate && type.isEmpty())
            return QString();
        return what + QStringLiteral(" is not in stock");
    }
    // An item already held by this same deal passes here, and its status is not looked at: the
    // next test is for items nobody holds.
    if (!holder.isEmpty() && holder.compare(control, Qt::CaseInsensitive) != 0)
        return what + QStringLiteral(" is held by deal %1").arg(holder);
    if (holder.isEmpty() && status != u"A")
        return what + QStringLiteral(" is not available in stock (status %1)").arg(TInvDM::GetInvStatStr(status));
    // InvUpdate answers true on failure. InvGet in Copy is read the same way, so there a negated
    // call means that an item was found.
    if (!services.InvUpdate || services.InvUpdate(QStringLiteral("V"), serial, type, now, control, QString()))
        return what + QStringLiteral(" could not be reserved");
    Set(reg, column, serial);
    Set(reg, typeColumn, type);
    return QString();
}

} // namespace

// The company database the inventory works on when it is this folder's, so that a copy and its
// reservations share one transaction; else the folder's own.
TDatabase& TImportXLS::Db() {
    // The folders are compared as QDir, not as text, so a trailing slash on one of them does not
    // make them differ.
    if (TDatabase* named = TDatabase::Find(TModuleDatabases::CompanyName))
        if (QDir(named->Folder()) == QDir(Company))
            return *named;
    return TDatabase::ForFolder(Company);
}

namespace {

void OpenImport(TEncTable& t, TDatabase& db) {
    t.SetDatabase(&db);
    t.SetTableName(MarlowTableName(ttRegImport));
    t.Open();
}

} // namespace

TImportXLS::TDates TImportXLS::ExpirationDates(const QString& issueDate) {
    TDates dates;
    if (issueDate.trimmed().isEmpty())
        return dates;
    bool okYear = false, okMonth = false;
    // The year and month alone are read; the day is neither used nor checked.
    int y = issueDate.mid(0, 4).toInt(&okYear);
    int m = issueDate.mid(4, 2).toInt(&okMonth);
    if (!okYear || !okMonth || m < 1 || m > 12)
        return dates;
    // Going on to the next month lets "the first less one day" give the last day of the issue
    // month, whatever its length. "20250214" becomes March 2025, so Fee2 is 20260301 less a day,
    // 20260228, and PlateExpDate is 20270228. December wraps: "20241215" becomes January 2025, and
    // Fee2 is 20251231.
    if (++m > 12) {
        m = 1;
        ++y;
    }
    const QDate fee2 = QDate(y + 1, m, 1).addDays(-1);
    const QDate plate = QDate(y + 2, m, 1).addDays(-1);
    if (!fee2.isValid() || !plate.isValid())
        return dates;
    dates.Valid = true;
    dates.Fee2 = fee2.toString(QStringLiteral("yyyyMMdd"));
    dates.PlateExpDate = plate.toString(QStringLiteral("yyyyMMdd"));
    const int next = y + 1;
    // A four-digit year gives its last two digits, so 2026 makes "Y26"; a year below 100 is padded
    // to two.
    dates.StickerCode = next < 100 ? QStringLiteral("Y%1").arg(next, 2, 10, QLatin1Char('0'))
                                   : QStringLiteral("Y") + QString::number(next).mid(2, 2);
    return dates;
}

TImportXLS::TImportXLS(const QString& companyFolder) : Company(companyFolder) {}

TImportXLS::~TImportXLS() = default;

// References handed out by ImportTable and RegTable are dead after this, so none may be kept
// across a call. The next use opens the tables and reads the control numbers again.
void TImportXLS::Reset() {
    Import.reset();
    Reg.reset();
    Known.reset();
}

TEncTable& TImportXLS::ImportTable() {
    if (!Import) {
        Import = std::make_unique<TEncTable>();
        OpenImport(*Import, Db());
    }
    return *Import;
}

TEncTable& TImportXLS::RegTable() {
    if (!Reg) {
        Reg = std::make_unique<TEncTable>();
        Reg->SetDatabase(&Db());
        Reg->SetTableName(MarlowTableName(ttReg));
        Reg->Open();
    }
    return *Reg;
}

bool TImportXLS::MayExist(const QString& control) {
    // A miss spares Copy a search of the registration table; a hit is only a hint that Copy
    // confirms with Locate, so a number deleted since does no harm. A number added elsewhere after
    // this load is not seen until Reset.
    if (!Known) {
        Known.emplace();
        TQuery q;
        q.SetDatabase(&Db());
        q.SetSQL(QStringLiteral("SELECT UPPER(Control) AS C FROM %1").arg(MarlowTableName(ttReg)));
        q.Open();
        for (q.First(); !q.Eof(); q.Next())
            Known->insert(q.Fields(0).AsString());
    }
    return Known->contains(control.toUpper());
}

QStringList TImportXLS::RowTexts(const QStringList& columns) {
    // This is a table of its own, because the filter and the walk through the rows would otherwise
    // disturb the shared import table that the other methods search.
    TEncTable import;
    import.SetDatabase(&Db());
    import.SetTableName(MarlowTableName(ttRegImport));
    import.SetFilter(QStringLiteral("MsgInd = :m"), {{QStringLiteral("m"), QStringLiteral("XLSC")}});
    import.SetFiltered(true);
    import.Open();
    return TImportSelection::RowTexts(import, columns);
}

QStringList TImportXLS::TemplateNames() {
    QStringList names;
    TTable t;
    t.SetDatabase(&Db());
    t.SetTableName(MarlowTableName(ttDefaultTemplates));
    t.Open();
    for (t.First(); !t.Eof(); t.Next())
        names << Str(t, "Description").toUpper();
    names.sort();
    return names;
}

QString TImportXLS::TemplateName(int id) {
    return Db()
        .SelectValue(QStringLiteral("SELECT Description FROM %1 WHERE Id = :id").arg(MarlowTableName(ttDefaultTemplates)),
                     {{QStringLiteral("id"), id}})
        .toString();
}

// Case is ignored because TemplateNames hands out the descriptions in upper case.
int TImportXLS::TemplateId(const QString& description) {
    return Db()
        .SelectValue(QStringLiteral("SELECT Id FROM %1 WHERE UPPER(Description) = UPPER(:d)")
                         .arg(MarlowTableName(ttDefaultTemplates)),
                     {{QStringLiteral("d"), description}})
        .toInt();
}

void TImportXLS::ApplyTemplate(const QStringList& controls, int templateId) {
    QList<std::pair<QString, QString>> values;
    TQuery q;
    q.SetDatabase(&Db());
    q.SetSQL(QStringLiteral("SELECT FieldName, DefaultValue FROM %1 WHERE TemplateId = :id").arg(MarlowTableName(ttDefaults)));
    q.SetParam(QStringLiteral("id"), templateId);
    q.Open();
    // The defaults are read once for all deals. What follows the first "|" in a value is left off:
    // "P|Passenger" is applied as "P".
    for (q.First(); !q.Eof(); q.Next())
        values << std::pair{Str(q, "FieldName"),
                            TTemplateCipher::FromStored(Str(q, "FieldName"), Str(q, "DefaultValue"))
                                .section(QLatin1Char('|'), 0, 0)};
    q.Close();
    if (values.isEmpty())
        return;
    TEncTable& import = ImportTable();
    TTransaction tx(*import.Database());
    for (const QString& control : controls) {
        // A control without an import row is passed over, as is a template field the import table
        // lacks; neither stops the others.
        if (!import.Locate(QStringLiteral("Control"), control))
            continue;
        import.Edit();
        for (const auto& [field, value] : values)
            if (TField* f = import.FindField(field))
                f->SetAsString(value);
        import.Post();
    }
    tx.Commit();
}

void TImportXLS::DeleteControls(const QStringList& controls) {
    TEncTable& import = ImportTable();
    TTransaction tx(*import.Database());
    // Several import rows may carry one control number, so the search repeats until it finds no
    // more.
    for (const QString& control : controls)
        while (import.Locate(QStringLiteral("Control"), control))
            import.Delete();
    tx.Commit();
}

std::optional<QString> TImportXLS::Refusal(TDataSet& import) { return TImportBounds::RowRefusal(import); }

bool TImportXLS::CopyControl(const QString& control) {
    try {
        return Copy(control);
    } catch (...) {
        // The tables are opened afresh for the next row, out of whatever state this one left.
        Reset();
        throw;
    }
}

bool TImportXLS::Copy(const QString& control) {
    TEncTable& import = ImportTable();
    if (!import.Locate(QStringLiteral("Control"), control))
        return false;
    if (const auto why = Refusal(import)) {
        TImportRun::Refused(QStringLiteral("Deal %1").arg(control),
                            *why + QStringLiteral("; the row stays in the import table"));
        return false;
    }
    TEncTable& reg = RegTable();
    // MayExist must stay first: besides sparing the search, it fills Known, which the end of a
    // successful copy relies on.
    const bool exists = MayExist(control) && reg.Locate(QStringLiteral("Control"), control, loCaseInsensitive);
    if (exists) {
        const QString status = Str(reg, "TransactionStatus").left(1);
        if (status != QLatin1String("I") && status != QLatin1String("J")) {
            TMessages::Instance().MessageDlg(QStringLiteral("(%1) Registration exists and cannot be replaced.").arg(control),
                                             TMsgKind::Information, TMsgButtons::Ok);
            return false;
        }
        if (TMessages::Instance().MessageDlg(QStringLiteral("(%1) Registration exists!, Ok to override it?").arg(control),
                                             TMsgKind::Confirmation, TMsgButtons::YesNo, mrNo) != mrYes)
            return false;
    }
    const TDealImportServices& services = TDealImportServices::Current();
    import.LoadAllFields();
    const TDates dates = ExpirationDates(Str(import, "PlateIssueDate"));
    TVinAnswer vin;
    // An answer that is not completely valid counts as not decoded: none of its vehicle data is
    // used, but its reason is still logged.
    const bool decoded = services.DecodeVin && services.DecodeVin(Str(import, "VehVIN"), vin) && vin.CompletelyValid;
    // The decoder shows no box of its own during an import: the reason goes to the run's import log.
    if (services.DecodeVin && !decoded && !vin.Reason.isEmpty())
        TImportRun::VinNotDecoded(control, Str(import, "VehVIN"), vin.Reason);

    bool copied = false;
    QString refusal;
    {
        // Both tables are opened on Db(), so removing the import rows belongs to this transaction
        // too. Leaving the block without Commit takes back the release of the old items, the
        // deleted registration and any reservation made below.
        TTransaction tx(*reg.Database());
        if (exists) {
            // The deal replaced gives back what it held, in the copy's transaction.
            if (services.InvRelease)
                services.InvRelease(control);
            reg.Delete();
        }
        reg.Append();
        for (int i = 0; i < import.FieldCount(); ++i) {
            TField& source = import.Fields(i);
            // The import row's automatic number is not carried over. Other columns are matched by
            // name, and those the registration table lacks are dropped.
            if (source.DataType() == TFieldType::AutoInc)
                continue;
            if (TField* dest = reg.FindField(source.FieldName()))
                dest->SetValue(source.Value());
        }
        if (dates.Valid) {
            Set(reg, "Fee2", dates.Fee2);
            Set(reg, "PlateExpDate", dates.PlateExpDate);
        }
        // Body "SU" is entered as type "P" whatever the decoder says. With another body and no
        // decoded VIN, the imported type stays.
        if (Str(reg, "VehBody") == QLatin1String("SU"))
            Set(reg, "VehType", QStringLiteral("P"));
        else if (decoded)
            Set(reg, "VehType", vin.VehType);
        if (decoded) {
            Set(reg, "VehYear", vin.Year);
            Set(reg, "VehMake", vin.Make);
            Set(reg, "TradeToName", vin.Model);
        }
        const QDateTime now = TClock::Instance().Now();
        QString sticker, plate, itemId;
        // A sticker the row names is checked and reserved as it stands; otherwise stock is asked
        // for one by the year code. Without valid dates there is no such code, so the sticker
        // stays empty and the row is not posted.
        if (!Str(reg, "Sticker").trimmed().isEmpty()) {
            refusal = TakeNamed(reg, false, now);
        } else if (dates.Valid && services.InvGet && services.InvUpdate &&
                   !services.InvGet(dates.StickerCode, sticker, itemId, false)) {
            Set(reg, "Sticker", sticker);
            // The decal's type travels with it, so that its release finds the item again.
            Set(reg, "TradeAmount", dates.StickerCode);
            services.InvUpdate(QStringLiteral("V"), sticker, dates.StickerCode, now, control, QString());
        }
        const QString plateType = Str(reg, "PlateType");
        // Once the sticker is refused the plate is left alone, so the first reason is the one
        // reported.
        if (refusal.isEmpty() && !Str(reg, "Plate").trimmed().isEmpty()) {
            refusal = TakeNamed(reg, true, now);
        } else if (refusal.isEmpty() && !plateType.isEmpty() && services.InvGet && services.InvUpdate &&
                   !services.InvGet(plateType, plate, itemId, true)) {
            Set(reg, "Plate", plate);
            services.InvUpdate(QStringLiteral("V"), plate, plateType, now, control, QString());
        }
        // Both items must be there. An owner's plate without a type counts, since TakeNamed lets
        // it pass; a row with neither plate nor plate type ends in Cancel.
        if (refusal.isEmpty() && !Str(reg, "Plate").isEmpty() && !Str(reg, "Sticker").isEmpty()) {
            reg.Post();
            while (import.Locate(QStringLiteral("Control"), control))
                import.Delete();
            tx.Commit();
            copied = true;
            // Added after the commit, so that a later row with the same number is recognised as a
            // replacement without reading the table again.
            Known->insert(control.toUpper());
        } else {
            reg.Cancel();
        }
    }
    if (!refusal.isEmpty()) {
        TImportRun::Refused(QStringLiteral("Deal %1").arg(control),
                            refusal + QStringLiteral("; the row stays in the import table"));
    } else if (!copied) {
        // The reason goes to the run's summary with what the log says of the deal, not to a box
        // under the run's progress window.
        QString why = QStringLiteral("Plate/Sticker for (%1) is not available. Kindly check Inventory").arg(control);
        // The import row was not deleted on this path, so its date and VIN can still be read for
        // the message.
        if (!dates.Valid)
            why += QStringLiteral(" (its PlateIssueDate \"%1\" gives no expiry date)").arg(Str(import, "PlateIssueDate").left(20));
        if (services.DecodeVin && !decoded && !vin.Reason.isEmpty())
            why += QStringLiteral("; its VIN %1 was not decoded: %2").arg(Str(import, "VehVIN").left(20), vin.Reason);
        TImportRun::Refused(QStringLiteral("Deal %1").arg(control), why + QStringLiteral("; the row stays in the import table"));
    }
    return copied;
}
