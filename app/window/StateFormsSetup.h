#pragma once
#include <memory>

class TCfgSetup;
class TStartup;
struct TCfgSetupServices;

// Plugs the application object, settings and report query into the state forms and makes the
// program-wide setup object (the main window's last step of creation). The setup object ends
// the program when the form set's "DMVForms.ini" is missing.
class TStateFormsSetup {
public:
    static std::unique_ptr<TCfgSetup> Create(TStartup& startup);
    // The reader command, program folder and end of the program the setup object is given.
    static TCfgSetupServices SetupServices(TStartup& startup);
};
