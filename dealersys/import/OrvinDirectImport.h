#pragma once
#include <QString>
#include <QStringList>

#include <functional>

class TDataSet;
class TOrvinParams;

// What the direct import asks of the dealer-information service, filled by the driver and the
// request dialog.
struct TDealImportParams {
    TDataSet* DestnTable = nullptr;   // the company's import table
    QStringList* CtrlList = nullptr;  // the driver's control list
    QString StateCode;
    QString EnterPriseID, StoreID;
    QString CMFNum;
    QString DealIDStockNum;           // the requested numbers, comma-separated
    QString ImportDMS;
    QString CustomerType = QStringLiteral("Marlow");
    QString DealIdType = QStringLiteral("StockNumber");
    QString ConCMFName;               // the chosen consolidated dealer's name
    bool ConsolidatedCompany = false;
};

// The direct deal import: asks the service for the requested deals and writes each returned
// deal as a row of the import table, mapped by "OrvinImport.ini" (TOrvinImportParser) and
// finished by the row mapping (lessees, lienholder, plate and default transaction type). A deal
// whose fields cannot be set or posted is named in a message and skipped; the other deals are
// stored. Messages go through TMessages.
class TOrvinDirectImport {
public:
    using TRequest = std::function<void(TOrvinParams&)>;
    using TProgress = std::function<void(int current, int total)>;

    // request: the service call (default: RequestOrvinDealImport).
    TOrvinDirectImport(TDealImportParams& params, const QString& mappingFile, TRequest request = {});

    // Runs the request and fills the table; the service's result.
    bool Execute(const TProgress& progress = {});

    // The row mapping applied before each post (public for tests).
    static void MapRow(TDataSet& row, const TDealImportParams& params, const QString& defaultTransType);

private:
    TDealImportParams& Params;
    QString Mapping;
    TRequest Request;
};
