/*
 * Fetches deals from the dealer service and stores those that can be mapped as new rows of the
 * destination table. Execute hands a filled request to the Request callback and reads the result
 * lines back from the same object. The parser turns a line into field pairs, these fill a freshly
 * appended row, and MapRow finishes the row before it is posted. MapRow reads fields the pairs
 * have just filled, so it has to run between those writes and Post. Deals that fail are gathered
 * by name and told in one message after the loop.
 */
#include "dealersys/import/OrvinDirectImport.h"

#include <initializer_list>
#include <utility>

#include "database/catalogue/ImportBounds.h"
#include "database/engine/DataSet.h"
#include "database/engine/DatabaseError.h"
#include "database/modules/ModuleEnvironment.h"
#include "dealersys/import/DealImportServices.h"
#include "dealersys/import/ImportRun.h"
#include "dealersys/import/OrvinImportParser.h"
#include "hostlink/webservices/CacheValues.h"
#include "hostlink/webservices/OrvinParams.h"
#include "platform/Clock.h"
#include "platform/Messages.h"

namespace {

QString Str(TDataSet& ds, const char* field) { return ds.FieldByName(QLatin1String(field)).AsString(); }
void Set(TDataSet& ds, const char* field, const QString& value) { ds.FieldByName(QLatin1String(field)).SetAsString(value); }
void Clear(TDataSet& ds, const char* field) { ds.FieldByName(QLatin1String(field)).Clear(); }
// Each pair is {target, source}, copied in order.
void Copy(TDataSet& ds, std::initializer_list<std::pair<const char*, const char*>> moves) {
    for (const auto& [to, from] : moves)
        Set(ds, to, Str(ds, from));
}

// "I" with a last and a first name, "C" with only a last name, nothing without a last name.
QString NameType(const QString& last, const QString& first) {
    if (last.trimmed().isEmpty())
        return QString();
    return first.trimmed().isEmpty() ? QStringLiteral("C") : QStringLiteral("I");
}

} // namespace

// params is held by reference and read when Execute runs, so it must outlive this object.
TOrvinDirectImport::TOrvinDirectImport(TDealImportParams& params, const QString& mappingFile, TRequest request)
    : Params(params), Mapping(mappingFile), Request(std::move(request)) {
    if (!Request)
        Request = [](TOrvinParams& p) { RequestOrvinDealImport(p); };
}

void TOrvinDirectImport::MapRow(TDataSet& row, const TDealImportParams& params, const QString& defaultTransType) {
    // The default holds only for a row without a plate: with default X and a plate present the
    // code becomes T, and the REGT block at the end is skipped.
    Set(row, "PlateTagCode", defaultTransType);
    if (!Str(row, "Plate").isEmpty())
        Set(row, "PlateTagCode", QStringLiteral("T"));
    Set(row, "Mark", QStringLiteral("M"));
    // Stays as it is for a lease, where the lessor ends up as the one owner; the branch below
    // recounts it for other rows.
    Set(row, "OwnNames", QStringLiteral("1"));
    if (Str(row, "Own1Type") != QLatin1String("L")) {
        for (const char* f : {"Lease2FirstName", "Lease2MiddleName", "Lease2Name", "Lease2NameType", "LeaseAddress",
                              "LeaseCity", "LeaseCounty", "LeaseFirstName", "LeaseMiddleName", "LeaseName",
                              "LeaseNameType", "LeaseState", "LeaseZIP"})
            Clear(row, f);
        Set(row, "Own2Type", Str(row, "Own2FirstName").isEmpty() ? QStringLiteral("C") : QStringLiteral("I"));
        Set(row, "OwnNames", Str(row, "Own2LastName").isEmpty() ? QStringLiteral("1") : QStringLiteral("2"));
    } else {
        // The lessees arrive as owners and the lessor as first lienholder.
        Copy(row, {{"Lease2FirstName", "Own2FirstName"},
                   {"Lease2MiddleName", "Own2MiddleName"},
                   {"Lease2Name", "Own2LastName"},
                   {"LeaseAddress", "OwnAddress1"},
                   {"LeaseCity", "OwnCity"},
                   {"LeaseFirstName", "Own1FirstName"},
                   {"LeaseMiddleName", "Own1MiddleName"},
                   {"LeaseName", "Own1LastName"},
                   {"LeaseState", "OwnState"},
                   {"LeaseZIP", "OwnZIP"}});
        // The types are worked out while the owner fields still hold the lessees. Own1LastName
        // Smith with Own1FirstName Ann gives I; an empty Own2LastName leaves Lease2NameType empty.
        Set(row, "Lease2NameType", NameType(Str(row, "Own2LastName"), Str(row, "Own2FirstName")));
        Set(row, "LeaseNameType", NameType(Str(row, "Own1LastName"), Str(row, "Own1FirstName")));
        // Only now, with the lessees copied out, the lessor takes the owner fields.
        Copy(row, {{"Own1LastName", "Lien1LastName"},
                   {"Own1MiddleName", "Own2MiddleName"},
                   {"OwnAddress1", "Lien1Address"},
                   {"OwnCity", "Lien1City"},
                   {"OwnState", "Lien1State"},
                   {"OwnZIP", "Lien1ZIP"}});
        // The lien fields have moved to the owner and the owner names to the lessee, so the old
        // places are emptied; otherwise the lessor would also stand as lienholder and a lessee as
        // second owner.
        for (const char* f : {"Lien1Address", "Lien1City", "Lien1LastName", "Lien1State", "Lien1ZIP", "Own1FirstName",
                              "Own2FirstName", "Own2LastName", "Own2MiddleName", "OwnCounty", "OwnSupp1", "OwnSupp2"})
            Clear(row, f);
    }
    // Read after the lease branch has emptied Lien1LastName, so a lease row gets N here.
    Set(row, "LienNames", Str(row, "Lien1LastName").trimmed().isEmpty() ? QStringLiteral("N") : QStringLiteral("1"));
    Set(row, "TradeMake", Str(row, "Plate"));
    Set(row, "TradeAmount", Str(row, "LuxuryTax"));
    for (const char* f : {"Msg1", "Msg2", "Msg3", "Msg4", "Msg5", "Msg7"})
        Clear(row, f);
    if (params.ConsolidatedCompany) {
        Set(row, "MarlowL1", params.ConCMFName);
        Set(row, "Dealer2", params.CMFNum);
    } else {
        Clear(row, "MarlowL1");
        Clear(row, "Dealer2");
    }
    // Comes last because it overrides values set above: a row with a lienholder got LienNames 1
    // and goes back to N here.
    if (Str(row, "PlateTagCode") == QLatin1String("X")) {
        Set(row, "TransType", QStringLiteral("REGT"));
        Set(row, "TransactionStatus", QStringLiteral("J"));
        Set(row, "LienNames", QStringLiteral("N"));
        Set(row, "Fee4", QStringLiteral("00000000"));
    }
}

// Returns what the service reported, so true does not mean that the deals were stored; refused
// ones show up only in the message.
bool TOrvinDirectImport::Execute(const TProgress& progress) {
    TOrvinParams request(CacheValues());
    request.LogEvent = QStringLiteral("0");
    request.DMS = Params.ImportDMS;
    request.EnterpriseID = Params.EnterPriseID;
    request.StoreId = Params.StoreID;
    request.CMFNum = Params.CMFNum;
    request.CustomerType = Params.CustomerType;
    request.IsAsync = QStringLiteral("True");
    request.dealIdsOrStockNumbers = Params.DealIDStockNum;
    request.DealIdType = Params.DealIdType;
    request.StateCode = Params.StateCode;
    // The results are used as soon as this returns, so the callback must have filled them by then,
    // whatever IsAsync asks for.
    Request(request);

    if (request.Result && Params.DestnTable) {
        TDataSet& table = *Params.DestnTable;
        TOrvinImportParser parser;
        // A mapping that fails to load does not end the import here: it makes the loop refuse each
        // deal by name.
        const bool mapped = parser.LoadMapping(Mapping);
        const QString defaultType = TDealImportServices::Current().CurrentConfig().DirectImpDefaultImportTransType;
        if (!table.Active())
            table.Open();
        const int total = int(request.ResultList.size());
        QStringList refused;
        QString fullDisk;
        for (int i = 0; i < total; ++i) {
            const QMap<QString, QString> deal = TOrvinImportParser::ParseDeal(request.ResultList[i]);
            // Used for messages only. A deal without the DealIdType key is named by its
            // DealNumber, and without that by an empty text.
            const QString name = deal.value(Params.DealIdType, deal.value(QStringLiteral("DealNumber")));
            if (!mapped || !parser.BuildKVList(deal, TClock::Instance().Now().date())) {
                refused << name;
                continue;
            }
            try {
                table.Append();
                // Pairs for fields the table lacks are dropped. When two pairs name one field the
                // later wins, so a computed value replaces a mapped one.
                for (const auto& [field, value] : parser.Pairs)
                    if (TField* f = table.FindField(field))
                        f->SetAsString(value);
                MapRow(table, Params, defaultType);
                table.Post();
                if (progress)
                    progress(i + 1, total);
            } catch (const std::exception& e) {
                // Drops the half-filled row. The state is checked because Append itself may be
                // what threw.
                if (table.State() == TDataSetState::Insert)
                    table.Cancel();
                // A value beyond its column's bound is named with the deal.
                const auto* bound = dynamic_cast<const EImportBoundError*>(&e);
                refused << (bound ? QStringLiteral("%1 (%2)").arg(name, bound->Message()) : name);
                // A full disk is told once, with its folder; the deals after it would fail alike.
                const auto* db = dynamic_cast<const EDatabaseError*>(&e);
                if (db && db->Kind() == EDatabaseError::TKind::Io) {
                    // The failed deal is already listed, so the rest start at i + 1. If the third
                    // of five fails, the fourth is listed under its DealIdType value or, lacking
                    // that, as (deal 4).
                    for (int j = i + 1; j < total; ++j)
                        refused << TOrvinImportParser::ParseDeal(request.ResultList[j])
                                       .value(Params.DealIdType, QStringLiteral("(deal %1)").arg(j + 1));
                    fullDisk = db->Message() + QStringLiteral(". ") +
                               TImportRun::FullDiskText(TModuleEnvironment::Current().CurrentCompanyPath());
                    break;
                }
            }
        }
        // Closed before the message box, so the table is not held open while the user reads.
        table.Close();
        if (!refused.isEmpty())
            TMessages::Instance().MessageDlg(
                QStringLiteral("These deals could not be stored: %1").arg(refused.join(QStringLiteral(", "))) +
                    (fullDisk.isEmpty() ? QString() : QStringLiteral("\r") + fullDisk),
                TMsgKind::Warning, TMsgButtons::Ok);
    }
    if (!request.Messages.trimmed().isEmpty())
        TMessages::Instance().MessageDlg(request.Messages, TMsgKind::Information, TMsgButtons::Ok);
    if (!request.DealExceptionList.isEmpty())
        TMessages::Instance().MessageDlg(request.DealExceptionList.join(QLatin1Char('\n')), TMsgKind::Information,
                                         TMsgButtons::Ok);
    return request.Result;
}
