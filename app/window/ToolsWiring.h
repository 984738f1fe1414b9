#pragma once
#include <QString>

class TMainForm;
class TStartup;

// Plugs the Tools commands built on the upkeep classes into the main window: "&Backup..."
// saves the current company to a chosen archive, "R&estore..." puts one back after the day's
// support-access code (logged in the company's Logs folder), "Rebuild All" repairs the
// company's tables against the base folder and shows the rebuild log. Each runs only while no
// other window is open. User-interface thread only.
class TToolsWiring {
public:
    TToolsWiring(TStartup& startup, TMainForm& window);
    ~TToolsWiring();
    TToolsWiring(const TToolsWiring&) = delete;
    TToolsWiring& operator=(const TToolsWiring&) = delete;

    void BackupItemClick();
    void RestoreItemClick();
    void RebuildAllItemClick();
    // False (with the information box) while a window other than the main window is open.
    bool OnlyMainWindowOpen();

private:
    void CloseTables();
    void ReopenTables();

    TStartup& Startup;
    TMainForm& Window;
};
