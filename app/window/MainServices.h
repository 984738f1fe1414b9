#pragma once

class TMainForm;
class TStartup;
struct TOstrelSignOnContext;

// The composition of the services that the main window hands to the master-data editors: the
// application object's company, the central data module, the settings, the string libraries,
// the child-window register and the online deal service's link dialog. Installed for the life
// of the object; the destructor takes them away again, so nothing reaches a freed window.
// The entry form's services are set here alone, the sender's hooks among them.
//
// Expects a TStartup that ran to its end and its main window. User-interface thread only.
class TMainServices {
public:
    TMainServices(TStartup& startup, TMainForm& window);
    ~TMainServices();
    TMainServices(const TMainServices&) = delete;
    TMainServices& operator=(const TMainServices&) = delete;

    // What the company editor's online deal service link dialog signs on with.
    static TOstrelSignOnContext OstrelSignOnContext(TStartup& startup);

private:
    TStartup& Startup;
};
