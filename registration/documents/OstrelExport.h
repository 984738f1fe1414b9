#pragma once
#include <QString>
#include <functional>

class TGlobal;
class TOstrelParams;

// Hands one deal to the online deal service (TOstrelParams.SendDeal) and opens the page it
// answers with. Only http and https pages are opened; anything else gets a warning.
class TOstrelExport {
public:
    struct TContext {
        TGlobal* Global = nullptr;
        QString CMF;     // company host code
        QString Region;  // communications library region ("PROD", ...)
        std::function<bool(const QString& url)> OpenUrl;
    };
    explicit TOstrelExport(TContext context) : Ctx(std::move(context)) {}
    // The entry form's context: settings, company, region and browser of the document services.
    static TContext DocServicesContext();

    // The company's dealer-system ids (default enterprise id, own host code and "Gen" without a
    // configured dealer system).
    void GetOstrelDmsIds(QString& enterpriseId, QString& storeId, QString& dms) const;
    void FillRequest(TOstrelParams& request, const QString& vin, const QString& fields) const;
    // Sends the deal; true when the service took it (answered with a page).
    bool Send(const QString& vin, const QString& fields);
    static bool IsWebAddress(const QString& url);

private:
    TContext Ctx;
};
