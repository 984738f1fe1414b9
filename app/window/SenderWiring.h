#pragma once

class TMainForm;
class TStartup;

// Plugs the registration sender into the running program: the report dispatcher prints the
// replies' reports, the inventory moves the deals' items, the settings and company come from
// the application; and the entry form's new-deal dialog, transmission and state forms reach the
// settings, the company's numbering, the inquiry sender, the registration sender and the state
// forms. Installed for the life of the object (after TMainServices). User-interface thread only.
class TSenderWiring {
public:
    TSenderWiring(TStartup& startup, TMainForm& window);
    ~TSenderWiring();
    TSenderWiring(const TSenderWiring&) = delete;
    TSenderWiring& operator=(const TSenderWiring&) = delete;
};
