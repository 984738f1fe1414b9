/*
 * Decodes VINs through a web or a local decoder and moves to the local one when the web request
 * fails. Active names the decoder in use, and Engine turns it into the object that SetVIN and the
 * getters forward to. The web decoder's event runs DoGetVinInfo, which makes the request, hands
 * over the reply and may change Active; SetVIN looks for that change. At least one decoder must be
 * given, since Engine falls back to Web without a null check.
 */
#include "hostlink/vin/ActiveVinExplosion.h"

#include <exception>

#include "hostlink/webservices/CacheValues.h"
#include "hostlink/webservices/VinParams.h"
#include "hostlink/vin/MarlowVINExplosion.h"
#include "hostlink/vin/VINExplosion.h"

namespace {
const QString ProbeVin = QStringLiteral("12345678901234567");
} // namespace

TActiveVinExplosion::TActiveVinExplosion(TVINExplosion* local, TMarlowVINExplosion* web, TRequest request)
    : Local(local), Web(web), Request(std::move(request)) {
    if (!Request)
        Request = [](TVinParams& params) { RequestVintelligence(params); };
    if (!Web) {
        Active = vePolk;
        return;
    }
    Web->SetOnGetVinInfo([this](TMarlowPolkVIN& sender) { DoGetVinInfo(sender); });
    // The probe VIN is no vehicle: what the service says of it is nobody's business.
    Probing = true;
    try {
        Web->SetVIN(ProbeVin);
        // Overrides a move to vePolk that DoGetVinInfo made during the probe; only an exception
        // that leaves SetVIN selects the local decoder here.
        Active = veVintelligence;
    } catch (const std::exception&) {
        Active = vePolk;
    }
    Probing = false;
    FLastError.clear();
    // The probe's own answer does not decide: only a real VIN moves the choice.
    if (Active == vePolk && !Local)
        Active = veVintelligence;
}

TActiveVinExplosion::~TActiveVinExplosion() {
    // The handler captures this, so it must be removed before the object is gone. Web therefore
    // has to outlive this object.
    if (Web)
        Web->SetOnGetVinInfo({});
}

TVinDecoder& TActiveVinExplosion::Engine() const {
    if (Active == vePolk && Local)
        return *Local;
    return *Web;
}

void TActiveVinExplosion::DoGetVinInfo(TMarlowPolkVIN& sender) {
    try {
        TVinParams params(CacheValues());
        params.VIN = sender.VehVIN.trimmed();
        params.ShowXML = sender.ShowXML ? "1" : "0";
        params.LogEvent = sender.LogEvent ? "1" : "0";
        params.Quiet = Quiet || Probing;
        Request(params);
        // A record the service never saw (credentials missing) keeps status "0" without a
        // result: it holds no vehicle data, so it is not taken as a decode.
        const bool decoded = params.Status == "0" && params.Result;
        FLastError = decoded || params.Status == "3" ? QString() : params.Message_.trimmed();
        // The reply is filled by position, so the order here must follow the fields of TVinReply.
        sender.PopulateVinInfoBasedOn(
            decoded, TVinReply{params.VIN, params.VINError, params.VINErrorMessage, params.VINVersion,
                               params.TicketErrorMessage, params.TicketStatus, params.ElapsedTime, params.SeriesName,
                               params.CID, params.TonRating, params.Wheels, params.GVW, params.BaseWeight,
                               params.BaseListPrice, params.Displacement, params.Cylinders, params.Fuel,
                               params.ModelYear, params.Doors, params.Body, params.Series, params.Model, params.Make,
                               params.VehicleType});
        // Status 3 hands over to the local decoder and leaves no error text; with no local one,
        // the web decoder stays active.
        if (params.Status == "3" && Local)
            Active = vePolk;
    } catch (const std::exception& e) {
        // A failed request ends here instead of passing out through the web decoder, which gets an
        // empty, undecoded reply. Changing Active then makes SetVIN try the local decoder.
        FLastError = QString::fromLocal8Bit(e.what());
        sender.PopulateVinInfoBasedOn(false, TVinReply{});
        if (Local)
            Active = vePolk;
    }
}

void TActiveVinExplosion::SetVIN(const QString& vin) {
    const QString trimmed = vin.trimmed();
    const TVINExploder before = Active;
    Engine().SetVIN(trimmed);
    // The web decoder gave up on this VIN: the local one decodes it too.
    if (before == veVintelligence && Active == vePolk) {
        FLastError.clear();
        // Engine now returns the local decoder. Nothing in these methods moves Active back, so
        // later VINs go straight to it.
        Engine().SetVIN(trimmed);
    }
}

QString TActiveVinExplosion::VehType() const { return Engine().VehType(); }
QString TActiveVinExplosion::Body() const { return Engine().Body(); }
bool TActiveVinExplosion::CheckSumValid() const { return Engine().CheckSumValid(); }
bool TActiveVinExplosion::CompletelyValid() const { return Engine().CompletelyValid(); }
QString TActiveVinExplosion::Fuel() const { return Engine().Fuel(); }
QString TActiveVinExplosion::Make() const { return Engine().Make(); }
quint16 TActiveVinExplosion::Weight() const { return Engine().Weight(); }
QString TActiveVinExplosion::Year() const { return Engine().Year(); }
QString TActiveVinExplosion::Model() const { return Engine().Model(); }
QString TActiveVinExplosion::FullModel() const { return Engine().FullModel(); }

TVinAnswer TActiveVinExplosion::Decode(const QString& vin) {
    // The getters answer for the last VIN set, so this comes first. The other fields are filled
    // even when CompletelyValid is false.
    SetVIN(vin);
    TVinAnswer answer;
    answer.CompletelyValid = CompletelyValid();
    answer.Reason = LastError();
    answer.Year = Year();
    answer.Body = Body();
    answer.Make = Make();
    answer.Model = Model();
    answer.Fuel = Fuel();
    answer.VehType = VehType();
    answer.Weight = Weight();
    return answer;
}

// Follows Active, so the name can change after a SetVIN that moved to the local decoder.
QString TActiveVinExplosion::getVinExplosionPoweredBy() const {
    return QStringLiteral("VIN Explosion powered by ") +
           (Active == veVintelligence ? QStringLiteral("Vintelligence") : QStringLiteral("Polk"));
}
