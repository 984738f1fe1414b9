#pragma once
#include <QString>
#include <functional>

#include "hostlink/vin/VinAnswer.h"

class TVINExplosion;
class TMarlowVINExplosion;
class TMarlowPolkVIN;
class TVinParams;

enum TVINExploder { vePolk, veVintelligence };

// The VIN decoder front end of a form: tries the web decoder first (one probe request when it
// is created), uses it while the service works and falls back to the local decoder for the rest
// of its life when the service says it is not in effect (status "3") or the request raises.
// A VIN being decoded when the switch happens is decoded again by the local decoder, so the
// getters always describe the VIN last written. CompletelyValid is the active decoder's own.
// Neither decoder is owned; both must outlive this object. User-interface thread only.
class TActiveVinExplosion {
public:
    // The web request as made by DoGetVinInfo; tests put a counting or scripted one in place.
    using TRequest = std::function<void(TVinParams&)>;

    TActiveVinExplosion(TVINExplosion* local, TMarlowVINExplosion* web, TRequest request = {});
    ~TActiveVinExplosion();
    TActiveVinExplosion(const TActiveVinExplosion&) = delete;
    TActiveVinExplosion& operator=(const TActiveVinExplosion&) = delete;

    void SetVIN(const QString& vin);
    // Writes vin and gives what the decoder answered.
    TVinAnswer Decode(const QString& vin);

    TVINExploder Exploder() const { return Active; }
    QString VehType() const;
    QString Body() const;
    bool CheckSumValid() const;
    bool CompletelyValid() const;
    QString Fuel() const;
    QString Make() const;
    quint16 Weight() const;
    QString Year() const;
    QString Model() const;
    QString FullModel() const;
    QString getVinExplosionPoweredBy() const;

    // Quiet: the web decoder shows no error box of its own; the caller tells LastError, the
    // service's reason why the VIN last written to it was not decoded (empty when it was, or
    // when the local decoder answered). The probe at creation is always quiet.
    void SetQuiet(bool quiet) { Quiet = quiet; }
    const QString& LastError() const { return FLastError; }

    // The web decoder's handler, which it calls only for a new VehVIN (or a forced refresh):
    // asks the service for VehVIN.
    void DoGetVinInfo(TMarlowPolkVIN& sender);

private:
    class TVinDecoder& Engine() const;

    TVINExplosion* Local;
    TMarlowVINExplosion* Web;
    TRequest Request;
    TVINExploder Active = veVintelligence;
    bool Quiet = false;
    bool Probing = false;
    QString FLastError;
};
