#pragma once
#include <QByteArray>
#include <QString>

#include "reports/forms/CompanyRec.h"
#include "reports/forms/ReportServices.h"

class TDatabase;
class TEncQuery;
class TQuery;
class TReportDataSet;

// What a report form reads of the dispatcher: the shared query (and the renewal log's second
// query) as report rows, the company snapshot, the flags callers set, the current company's
// database and the registration card's AAMVA text. The dispatcher is the one implementation;
// the forms never reach further.
class TReportContext {
public:
    virtual ~TReportContext() = default;

    // The shared query and the rows the forms read from it.
    virtual TEncQuery& SharedQuery() = 0;
    virtual TReportDataSet& QueryData() = 0;
    // The renewal log's query of failed renewals.
    virtual TQuery& RenErrorQuery() = 0;
    virtual TReportDataSet& RenErrorData() = 0;

    virtual const TCompanyRec& Company() const = 0;
    virtual const TReportServices& Services() const = 0;
    virtual TDatabase& CompanyDatabase() = 0;
    virtual TDatabase& DataDatabase() = 0;

    virtual bool UseCommRegt() const = 0;
    virtual QString ProcessingDate() const = 0;
    // AAMVA registration text of the current row of the shared query.
    virtual QByteArray GetBarCodeText() = 0;
};
