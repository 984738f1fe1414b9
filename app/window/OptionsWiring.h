#pragma once
#include <memory>

class TMainForm;
class TStartup;
struct TOptionsServices;

// Plugs the options dialog into the running program: Tools > "&Options..." opens it (then the
// next daily run time is read again and the status bar redrawn), and after the first logon of
// a new release it opens by itself. The dialog reaches the settings, the companies and their
// tables, the printers, the communications library and the main window through the services
// made here. Installed for the life of the object. User-interface thread only.
class TOptionsWiring {
public:
    TOptionsWiring(TStartup& startup, TMainForm& window);
    ~TOptionsWiring();
    TOptionsWiring(const TOptionsWiring&) = delete;
    TOptionsWiring& operator=(const TOptionsWiring&) = delete;

    // The services the dialog gets now.
    TOptionsServices Services();
    // Shows the dialog modally and frees it.
    void ShowOptions();

private:
    TStartup& Startup;
    TMainForm& Window;
};
