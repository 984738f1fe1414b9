#pragma once
#include <exception>
#include <memory>

#include "hostlink/vin/ActiveVinExplosion.h"
#include "hostlink/vin/MarlowVINExplosion.h"
#include "hostlink/vin/VINExplosion.h"

// The VIN decoders behind one front end, made on first use (the web decoder probes its service
// once); a local decoder that cannot be loaded leaves the web one alone.
struct TVinDecoders {
    std::unique_ptr<TVINExplosion> Local;
    std::unique_ptr<TMarlowVINExplosion> Web;
    std::unique_ptr<TActiveVinExplosion> Active;

    // Throws what making the web decoder throws; the next call then tries again.
    TActiveVinExplosion& Get() {
        if (!Active) {
            try {
                Local = std::make_unique<TVINExplosion>();
            } catch (const std::exception&) {
            }
            Web = std::make_unique<TMarlowVINExplosion>();
            Active = std::make_unique<TActiveVinExplosion>(Local.get(), Web.get());
        }
        return *Active;
    }

    // Decodes vin into answer; false when no decoder could be made. Quiet: the web decoder
    // shows no box of its own (the caller tells the answer's reason).
    bool Decode(const QString& vin, TVinAnswer& answer, bool quiet) {
        try {
            TActiveVinExplosion& active = Get();
            active.SetQuiet(quiet);
            answer = active.Decode(vin);
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }
};
