#include "reports/stateforms/StateFormsServices.h"

#include "database/crypto/EncQuery.h"

TStateFormsServices& TStateFormsServices::Instance() {
    static TStateFormsServices services = [] {
        TStateFormsServices s;
        s.CompanyId = [] { return QString(); };
        s.CompanyCMF = [] { return QString(); };
        s.DataPath = [] { return QString(); };
        s.CompanyPath = [] { return QString(); };
        s.TblsPath = [] { return QString(); };
        s.PrintUTAForm = [] { return false; };
        s.ReportQuery = []() -> TEncQuery& {
            static TEncQuery query;
            return query;
        };
        s.CountyName = [](int n) { return QString::number(n); };
        s.StateCode = [] { return QString(); };
        return s;
    }();
    return services;
}
