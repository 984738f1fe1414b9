#pragma once
#include <QString>
#include <functional>

class TGlobal;
class TOstrelParams;

// The main window's "&Ostrel" command: opens the online deal service for the current company
// (a direct request without a deal), whose answer is the page to open. Only an http or https
// page is opened; the service's error or exception text is shown as it comes, and a request
// the library could not make is reported. User-interface thread only.
class TOstrelMenuCommand {
public:
    struct TContext {
        TGlobal* Global = nullptr;  // user id, versions, dealer systems, the service's ids
        QString CMF;                // the current company's MarlowCode
        QString StateCode;          // the application's state code ("QZ")
        QString Region;             // the communications library's region ("PROD", "TEST", ...)
        // Hands a web address to the browser; false when it could not.
        std::function<bool(const QString& url)> OpenUrl;
    };
    explicit TOstrelMenuCommand(TContext context) : Ctx(std::move(context)) {}

    // The company's dealer-system ids: the configured ones, else the default enterprise id, the
    // company's own code as store and "GEN".
    void DealerSystemIds(QString& enterpriseId, QString& storeId, QString& dms) const;
    void FillParams(TOstrelParams& params) const;
    // Sends the request and opens or reports what comes back.
    void Execute();

private:
    TContext Ctx;
};
