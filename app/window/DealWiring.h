#pragma once
#include <memory>

#include "dealersys/import/KWSRecover.h"

class TMainForm;
class TStartup;
class TdmdKWS;
struct TVinDecoders;

// The web-suite module of the station's base database, with the product server settings.
std::unique_ptr<TdmdKWS> MakeWebSuiteModule(TStartup& startup);

// Plugs the deal import and the registration export into the running program: the deal-import
// settings and VIN decoder, Get Deals of the registration list, the export's settings, code
// table and company, and the main window's Tools > Export... command. Installed for the life
// of the object.
class TDealWiring {
public:
    TDealWiring(TStartup& startup, TMainForm& window);
    ~TDealWiring();
    TDealWiring(const TDealWiring&) = delete;
    TDealWiring& operator=(const TDealWiring&) = delete;

    // The web-suite recovery's socket through the communications library.
    static TKWSRecover::TLink WebSuiteLink();

private:
    std::shared_ptr<TVinDecoders> Decoders;
};
