#pragma once

class TMainForm;
class TStartup;
struct TOvernightServices;
struct TOvernightSettings;
struct TOvernightUpkeepContext;

// Plugs the daily maintenance run into the main window: when the daily timer finds the run
// due, the child windows and the tables they hold are closed, "Daily Maintenance" runs modally
// over every company, and the company that was current is put back. Result 1 stores the new
// dates; the result goes back to the daily timer, which handles a failure. Installed for
// the life of the object. User-interface thread only.
class TDailyRunWiring {
public:
    TDailyRunWiring(TStartup& startup, TMainForm& window);
    ~TDailyRunWiring();
    TDailyRunWiring(const TDailyRunWiring&) = delete;
    TDailyRunWiring& operator=(const TDailyRunWiring&) = delete;

    TOvernightSettings Settings();
    TOvernightServices Services();
    // Where the run's backups, integrity check and purges find the current company.
    TOvernightUpkeepContext UpkeepContext();
    int DailyRun();

private:
    TStartup& Startup;
    TMainForm& Window;
};
