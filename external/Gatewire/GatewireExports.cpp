// The seven exports of the stand-in web-service library. Each checks the record's class,
// counts the call ("Calls/<export>" in its settings, see TGatewireCallCounter), applies the
// switches of its service and answers from the library's own data. Nothing escapes an export:
// an unexpected error becomes a failure written into the record.
#include <QDateTime>
#include <QDir>
#include <QThread>
#include <QElapsedTimer>
#include <QSaveFile>
#include <QUuid>
#include <cstring>

#include "external/Gatewire/GatewireApi.h"
#include "external/Gatewire/GatewireCallCounter.h"
#include "external/Gatewire/GatewireDealFolder.h"
#include "external/Gatewire/GatewireDocStore.h"
#include "external/Gatewire/GatewireOstrel.h"
#include "external/Gatewire/GatewirePdf.h"
#include "external/Gatewire/GatewirePosting.h"
#include "external/Gatewire/GatewireSettings.h"
#include "external/Gatewire/GatewireText.h"
#include "external/Gatewire/GatewireVinTable.h"

using GatewireText::Read;
using GatewireText::Write;

namespace {

// The two refusals are kept apart because the VIN service reports them differently; the other
// services here give one answer for both.
enum class TGate { Open, TicketRefused, TokenRefused, Ineffective, Failed };

// The null test must come first, since strcmp may not be given a null pointer.
bool IsClass(const char* name, const char* expected) { return name && std::strcmp(name, expected) == 0; }

// Counts the call and decides how the service answers it. A VIN decode of every deal of a
// year's import is a call: the count is not synced to disk per call.
TGate Gate(const QString& service, const QString& ticket) {
    TGatewireCallCounter& calls = TGatewireCallCounter::Instance();
    // Counted before any check, so refused and failed calls are in the count too.
    calls.Count(service);
    // The blank ticket is tested first and the rest is then skipped, so such a call does not use
    // up a RefuseTicket count. With RefuseTicket at 2, the next two calls that bring a ticket are
    // refused and the third goes on.
    if (ticket.trimmed().isEmpty() || calls.Consume(service, "RefuseTicket"))
        return TGate::TicketRefused;
    // A call refused above never gets here. With RefuseTicket and RefuseToken both at 1, the first
    // call is refused for its ticket and the second for its token.
    if (calls.Consume(service, "RefuseToken"))
        return TGate::TokenRefused;
    // Tested before Fail, so Ineffective wins when both are on.
    if (calls.Switch(service, "Ineffective"))
        return TGate::Ineffective;
    if (calls.Switch(service, "Fail"))
        return TGate::Failed;
    return TGate::Open;
}

bool WriteLines(const QString& path, const QStringList& lines) {
    QSaveFile file(path);
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += line.toUtf8() + "\r\n";
    // QSaveFile puts the new content in place only at commit(), so a failed write leaves the
    // former file whole. An empty list gives an empty file, not an error.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

QStringList SplitList(const QString& text) {
    QStringList items = text.split(',');
    // Only blanks at the end are dropped. One in the middle stays, because document types are
    // matched to file names by position: "a.pdf,,b.pdf," gives three items. A wholly blank text
    // gives an empty list, which Save refuses.
    while (!items.isEmpty() && items.last().trimmed().isEmpty())
        items.removeLast();
    return items;
}

// Result stays 0 on every early return, and the status code tells the caller why; it becomes 1
// only after the report is written and its number taken.
void RunNMVTIS(GwNMVTISParams& p) {
    TGatewireSettings settings;
    p.Result = 0;
    auto answer = [&p](const char* status, const QString& message) {
        Write(p.Status, status);
        Write(p.Message_, message);
    };
    switch (Gate("NMVTIS", Read(p.HublinkTicket))) {
    case TGate::TicketRefused:
    case TGate::TokenRefused:
        return answer("1", "FAILED TO AUTHENTICATE");
    case TGate::Ineffective:
        return answer("3", "The title-history service is INEFFECTIVE for this customer");
    case TGate::Failed:
        return answer("1", "The title-history service is not available");
    case TGate::Open:
        break;
    }
    const QString vin = Read(p.VIN).trimmed().toUpper();
    // Checked before the Pending and consent settings, so an invalid VIN gets this answer whatever
    // they hold and does not reach the Consume below.
    if (!TGatewireVinTable::CheckDigitValid(vin))
        return answer("1", "VIN " + vin + " is not valid");
    if (settings.Consume("NMVTIS", "Pending"))
        return answer("D009", "The report is being prepared; request it again");
    if (settings.Switch("NMVTIS", "ConsentRequired")) {
        Write(p.ConsentSiteURL, settings.Text("NMVTIS/ConsentSiteURL", "https://consent.invalid/nmvtis"));
        return answer("C001", "The customer's consent is required");
    }
    TGatewireVehicle vehicle;
    QString decodeError;
    // A VIN that cannot be decoded does not stop the report; its vehicle line then reads "not
    // decoded".
    const bool known = TGatewireVinTable(settings.VinTablePath()).Decode(vin, vehicle, decodeError) ==
                       TGatewireVinTable::vinOk;
    const QStringList lines = {
        "VIN: " + vin,
        "Vehicle: " + (known ? vehicle.ModelYear + " " + vehicle.Make + " " + vehicle.Model : QString("not decoded")),
        "Requested by: " + Read(p.RequestedBy) + " for " + Read(p.CompName) + " (" + Read(p.CMF) + ")",
        "Report date: " + QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss"),
        "Title brands: none reported",
        "Junk, salvage and insurance records: none reported",
    };
    // The name is fixed and the folder is the process's current directory, so reports go to the
    // same path as long as that directory stays the same.
    if (!TGatewirePdf::WriteText(QDir::current().filePath("NMVTIS.PDF"), "Vehicle Title History Report", lines))
        return answer("1", "Unable to write the title-history report");
    // Taken after the report is written, so a failed write uses no number. With nothing stored yet
    // the first request gets 1.
    const int id = settings.Number("NMVTIS/LastRequestID", 0) + 1;
    settings.SetValue("NMVTIS/LastRequestID", id);
    p.RequestID = id;
    p.Result = 1;
    answer("0", {});
}

void RunVintelligence(GwVinParams& p) {
    QElapsedTimer timer;
    timer.start();
    p.Result = 0;
    // Written before the gate, so refused calls carry the version too.
    Write(p.VINVersion, "GW-1.0");
    switch (Gate("Vintelligence", Read(p.HublinkTicket))) {
    case TGate::TicketRefused:
        Write(p.TicketStatus, "EXPIRED");
        Write(p.TicketErrorMessage, "The ticket has expired");
        Write(p.Message_, "Ticket refused");
        return;
    case TGate::TokenRefused:
        // The ticket itself passed here; only Message_ tells of the refusal.
        Write(p.TicketStatus, "VALID");
        Write(p.Message_, "AUTHENTICATION ERROR: the token was refused");
        return;
    case TGate::Ineffective:
        Write(p.TicketStatus, "INEFFECTIVE");
        Write(p.Message_, "The VIN service is INEFFECTIVE for this customer");
        return;
    case TGate::Failed:
        Write(p.TicketStatus, "VALID");
        Write(p.Message_, "The VIN service is not available");
        return;
    case TGate::Open:
        break;
    }
    Write(p.TicketStatus, "VALID");
    // Clears what an earlier call may have left, as the caller can pass the same record again.
    Write(p.TicketErrorMessage, {});
    TGatewireVehicle v;
    QString error;
    const auto code = TGatewireVinTable(TGatewireSettings().VinTablePath()).Decode(Read(p.VIN), v, error);
    // The flags are written for a good VIN as well as a bad one; the vehicle fields below are
    // filled only on success and otherwise keep what the caller had in them.
    Write(p.VINError, TGatewireVinTable::ErrorFlags(Read(p.VIN), code));
    Write(p.VINErrorMessage, error);
    if (code == TGatewireVinTable::vinOk) {
        Write(p.VehicleType, v.VehicleType);
        Write(p.Make, v.Make);
        Write(p.Model, v.Model);
        Write(p.Series, v.Series);
        Write(p.SeriesName, v.SeriesName);
        Write(p.ModelYear, v.ModelYear);
        Write(p.Body, v.Body);
        Write(p.Doors, v.Doors);
        Write(p.Fuel, v.Fuel);
        Write(p.Cylinders, v.Cylinders);
        Write(p.Displacement, v.Displacement);
        Write(p.BaseWeight, v.BaseWeight);
        Write(p.BaseListPrice, v.BaseListPrice);
        Write(p.GVW, v.GVW);
        Write(p.Wheels, v.Wheels);
        Write(p.TonRating, v.TonRating);
        Write(p.CID, v.CID);
        Write(p.Message_, {});
        p.Result = 1;
    } else {
        Write(p.Message_, error);
    }
    // Milliseconds since entry, with the gate and the table lookup included. Calls stopped at the
    // gate return earlier and leave the field alone.
    Write(p.ElapsedTime, QString::number(timer.elapsed()));
}

void RunJEXPostRnR(GwJEXParams& p) {
    p.Result = 0;
    switch (Gate("JEXPostRnR", Read(p.HublinkTicket))) {
    case TGate::TicketRefused:
    case TGate::TokenRefused:
        return Write(p.Messages, "TICKET IS EXPIRED");
    case TGate::Ineffective:
        return Write(p.Messages, "The posting service is INEFFECTIVE for this customer");
    case TGate::Failed:
        return Write(p.Messages, "The posting service is not available");
    case TGate::Open:
        break;
    }
    QString error;
    const TGatewireSettings settings;
    // Lets the posting code ask for a setting by the end of its key: "X" reads "JEXPostRnR/CaseX".
    // It holds settings by reference, so it must not be used after this function returns.
    const auto caseOf = [&settings](const QString& key) { return settings.Text("JEXPostRnR/Case" + key); };
    if (!TGatewirePosting::Reply(Read(p.XMLPathNameRequest), Read(p.XMLPathNameResponse), error, caseOf))
        return Write(p.Messages, error);
    Write(p.Messages, {});
    p.Result = 1;
}

void RunOrvinDealImport(GwOrvinParams& p) {
    p.Result = 0;
    switch (Gate("OrvinDealImport", Read(p.HublinkTicket))) {
    case TGate::TicketRefused:
    case TGate::TokenRefused:
        return Write(p.Messages, "FAILED TO AUTHENTICATE");
    case TGate::Ineffective:
        return Write(p.Messages, "The deal import service is INEFFECTIVE for this customer");
    case TGate::Failed:
        return Write(p.Messages, "The deal import service is not available");
    case TGate::Open:
        break;
    }
    // CMFNum goes before CMF; a CMFNum of blanks counts as not given.
    const QString cmf = Read(p.CMFNum).trimmed().isEmpty() ? Read(p.CMF) : Read(p.CMFNum);
    QStringList results, exceptions;
    QString error;
    if (!TGatewireDealFolder(TGatewireSettings().DealFolder())
             .Find(cmf, Read(p.DealIdType).trimmed(), Read(p.dealIdsOrStockNumbers), results, exceptions, error))
        return Write(p.Messages, error);
    const QDir here = QDir::current();
    // The result list is written even when no deal was found, and is then empty; the message file
    // is written only when there are exceptions. Unknown ids do not fail the call: if all are
    // unknown, Result is still 1.
    if (!WriteLines(here.filePath("RESULTLIST.TXT"), results) ||
        (!exceptions.isEmpty() && !WriteLines(here.filePath("OrvinMESSAGE.TXT"), exceptions)))
        return Write(p.Messages, "Unable to write the deal import results");
    // A new id for each successful call; failed calls leave JobID as it was.
    Write(p.JobID, QUuid::createUuid().toString(QUuid::WithoutBraces));
    Write(p.Messages, {});
    p.Result = 1;
}

// The switch that fails one operation of the document imaging service.
QString DocOperationSwitch(int operation) {
    // Both kinds of save share one switch. An unknown operation gives an empty name, which skips
    // the switch test in RunDocImageService and ends at its "Unknown document imaging operation".
    switch (operation) {
    case GW_smGet: return "FailGet";
    case GW_smSave:
    case GW_smSaveEach: return "FailSave";
    case GW_smDelete: return "FailDelete";
    case GW_smUpdateBundleTransactionStatus: return "FailUpdate";
    case GW_smGetBundleStatus: return "FailStatus";
    default: return {};
    }
}

void RunDocImageService(GwDOCIMAGINGParams& p) {
    p.Result = 0;
    p.IsSuccessful = 0;
    // Puts the text in both message fields; Result and IsSuccessful are already 0 by then.
    auto fail = [&p](const QString& message) {
        Write(p.Messages, message);
        Write(p.ErrorMessage, message);
    };
    switch (Gate("DocImageService", Read(p.HublinkTicket))) {
    case TGate::TicketRefused:
    case TGate::TokenRefused:
        return fail("FAILED TO AUTHENTICATE");
    case TGate::Ineffective:
        return fail("Document imaging is INEFFECTIVE for this customer");
    case TGate::Failed:
        return fail("The document imaging service is not available");
    case TGate::Open:
        break;
    }
    // The delay read from here holds the calling thread for at most 60000 ms, however large the
    // setting; zero or a negative number means no wait.
    const TGatewireSettings settings;
    // A slow service for tests of closing during a load.
    if (const int delay = settings.Number("DocImageService/DelayMs", 0); delay > 0)
        QThread::msleep(quint32(qMin(delay, 60000)));
    // Tested before the store is used, so a request failed by its switch changes no documents.
    if (const QString failing = DocOperationSwitch(p.DocImageOperationType);
        !failing.isEmpty() && settings.Switch("DocImageService", failing))
        return fail("The document imaging service failed the request (" + failing + ")");
    TGatewireDocStore store(settings.DocStoreFolder());
    TGatewireDocStore::TBundle bundle;
    const QString control = Read(p.ControlNo).trimmed();
    // Not const, because Save writes back the id of the bundle it used.
    QString bundleId = Read(p.BundleId).trimmed();
    QString error;
    switch (p.DocImageOperationType) {
    case GW_smSave:
    // This kind appends even without a bundle id, so pages sent in separate calls under one
    // control number gather in one bundle.
    case GW_smSaveEach:
        // A save naming its bundle adds or replaces the named pages (a cover sheet joins the
        // deal's documents); a save without one starts the bundle afresh.
        error = store.Save(control, bundleId, Read(p.DocumentPath), SplitList(Read(p.FileNames)),
                           Read(p.DocumentTypes).split(','),
                           p.DocImageOperationType == GW_smSaveEach || !bundleId.isEmpty(), bundle);
        break;
    case GW_smGet:
        error = store.Get(control, bundleId, Read(p.DocumentPath), bundle);
        if (error.isEmpty()) {
            // Test switch: the reply names a chosen file instead of the bundle's first one.
            const QString chosen = settings.Text("DocImageService/GetFileName");
            // Changes only this call's copy of the record, not the stored bundle. The emptiness
            // test is needed because Files[0] of an empty list is out of range.
            if (!chosen.isEmpty() && !bundle.Files.isEmpty())
                bundle.Files[0] = chosen;
            Write(p.FileNames, bundle.Files.join(','));
            Write(p.DocumentTypes, bundle.Types.join(','));
        }
        break;
    case GW_smDelete:
        error = store.Delete(control, bundleId);
        break;
    case GW_smUpdateBundleTransactionStatus:
        error = store.UpdateTransactionStatus(control, bundleId, Read(p.TransactionStatus));
        break;
    case GW_smGetBundleStatus:
        // An unknown bundle gives no error here, so the call succeeds with an empty bundle id and
        // "0" documents.
        error = store.Status(control, bundleId, bundle);
        break;
    default:
        error = "Unknown document imaging operation";
    }
    if (!error.isEmpty())
        return fail(error);
    // Delete and the status update do not fill bundle; writing it out for them would blank the
    // caller's BundleId.
    if (p.DocImageOperationType != GW_smDelete && p.DocImageOperationType != GW_smUpdateBundleTransactionStatus) {
        Write(p.BundleId, bundle.BundleId);
        Write(p.DocumentIds, bundle.Ids.join(','));
        Write(p.LastUpdateDateTime, bundle.LastUpdate);
        // Counts the whole bundle, not just the files of this call: one page added to a bundle of
        // two gives "3".
        Write(p.NumberOfSavedDocuments, QString::number(bundle.Files.size()));
    }
    Write(p.Messages, {});
    Write(p.ErrorMessage, {});
    p.IsSuccessful = 1;
    p.Result = 1;
}

// Messages is cleared because the service's own refusals go into ErrorMessage and
// ExceptionMessages; it carries text only when the gate stops the call or an exception is caught.
void ApplyOstrel(GwOstrelParams& p, const TGatewireOstrel::TReply& reply) {
    p.Result = reply.Result;
    p.IsSuccessful = reply.IsSuccessful;
    Write(p.ErrorMessage, reply.ErrorMessage);
    Write(p.ExceptionMessages, reply.ExceptionMessages);
    Write(p.Url, reply.Url);
    Write(p.Messages, {});
}

// False means the answer is already in the record. The caller must then return without
// ApplyOstrel, which would clear Messages again.
bool OstrelGate(GwOstrelParams& p, const char* service) {
    p.Result = 0;
    p.IsSuccessful = 0;
    QString message;
    switch (Gate(service, Read(p.HublinkTicket))) {
    case TGate::TicketRefused:
    case TGate::TokenRefused:
        message = "FAILED TO AUTHENTICATE";
        break;
    case TGate::Ineffective:
        message = "The online deal service is INEFFECTIVE for this customer";
        break;
    case TGate::Failed:
        message = "The online deal service is not available";
        break;
    case TGate::Open:
        return true;
    }
    Write(p.Messages, message);
    Write(p.ExceptionMessages, message);
    return false;
}

// Runs a service on a record whose class name matches. With a null pointer or another class it
// returns without writing, since the layout behind the pointer is then unknown. The message field
// comes as a member pointer because the records name it differently, Message_ or Messages.
template <class TRecord, class TRun>
void Guarded(TRecord* p, const char* className, TRun run, GwText TRecord::*messageField) {
    if (!p || !IsClass(p->ClassName, className))
        return;
    try {
        run(*p);
    } catch (...) {
        // The service may have set Result before it threw, so it is put back to 0.
        p->Result = 0;
        Write(p->*messageField, "Internal error of the web-service library");
    }
}

} // namespace

extern "C" {

GW_API void NMVTIS(GwNMVTISParams* p) { Guarded(p, GW_CLASS_NMVTIS, RunNMVTIS, &GwNMVTISParams::Message_); }

GW_API void Vintelligence(GwVinParams* p) {
    Guarded(p, GW_CLASS_VIN, RunVintelligence, &GwVinParams::Message_);
}

GW_API void JEXPostRnR(GwJEXParams* p) { Guarded(p, GW_CLASS_JEX, RunJEXPostRnR, &GwJEXParams::Messages); }

GW_API void OrvinDealImport(GwOrvinParams* p) {
    Guarded(p, GW_CLASS_ORVIN, RunOrvinDealImport, &GwOrvinParams::Messages);
}

GW_API void DocImageService(GwDOCIMAGINGParams* p) {
    Guarded(p, GW_CLASS_DOCIMAGING, RunDocImageService, &GwDOCIMAGINGParams::Messages);
}

GW_API void SSOInOstrel(GwOstrelParams* p) {
    Guarded(
        p, GW_CLASS_OSTREL,
        [](GwOstrelParams& r) {
            // Both Ostrel exports take the same record class, so the class check cannot tell them
            // apart; the name given here selects the call count and the switches.
            if (!OstrelGate(r, "SSOInOstrel"))
                return;
            // The dealer id is trimmed because SignOn refuses an id with blanks in it, while the
            // other fields are passed as read.
            ApplyOstrel(r, TGatewireOstrel(TGatewireSettings())
                               .SignOn(Read(r.OstrelCustomerName), Read(r.OstrelUserName), Read(r.OstrelPassword),
                                       Read(r.DealerId).trimmed(), Read(r.OstrelUserId), Read(r.EnterpriseId),
                                       Read(r.StoreId), Read(r.DMS)));
        },
        &GwOstrelParams::Messages);
}

GW_API void SendToOstrel(GwOstrelParams* p) {
    Guarded(
        p, GW_CLASS_OSTREL,
        [](GwOstrelParams& r) {
            if (!OstrelGate(r, "SendToOstrel"))
                return;
            // Any DirectOstrel other than 0 asks for the direct way; with blank TransactionFields
            // the reply is then the deal board instead of a stored deal.
            ApplyOstrel(r, TGatewireOstrel(TGatewireSettings())
                               .Send(Read(r.DealerId).trimmed(), Read(r.OstrelUserId), Read(r.VIN),
                                     Read(r.TransactionFields), Read(r.OutputQueueGid), r.DirectOstrel != 0));
        },
        &GwOstrelParams::Messages);
}

} // extern "C"
