#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "reports/stateforms/FldCode.h"
#include "reports/stateforms/ReportFields.h"

class TEncQuery;
class TKVList;
class TPdfInfo;
class TRptFieldRecord;
class TTreeList;

using TNotifyCrypt = std::function<QString(const QString& dbn, const QString& src, const QString& fld, const QString& ctl)>;
using TNotifyCnty = std::function<QString(int cty)>;
using TNotifyHelper = std::function<QString(TEncQuery& qry, const QString& cdl)>;
using TNotifyError = std::function<void(const QString& msg)>;
using TNotifyPrep = std::function<void(TEncQuery& qry)>;

// Turns a form's report-field definition and one deal into the form's name/value pairs. It
// reads the company row and the deal row, walks the definition tree and runs each checked
// field's rule. Problems go to OnError and count in Errors; the caller fills the form only
// when there are none. Table names come from the table catalogue and columns from the rows
// read, so nothing of the definition file ever becomes SQL text.
class TKVBuilder2 {
public:
    TKVBuilder2();
    ~TKVBuilder2();

    TNotifyError OnError;
    TNotifyPrep OnPrepCompany, OnPrepReport;
    TNotifyCrypt OnDecrypt;
    TNotifyHelper OnDecodeDL;
    TNotifyCnty OnHelpCounty;
    TNotifyHelper OnAcquired;
    // The edition's state code written by the vehicle-location rule.
    QString StateCode;
    // Today, for the current-date rule (default: the clock's).
    QDate Today;

    bool OpenDatasets(const TPdfInfo& tbs, TEncQuery& qryCompany, TEncQuery& qryReport);
    void BuildKVList(TKVList& kvl);
    int Errors() const { return FErrors; }

    // Text helpers of the rules (public for their tests).
    static QString Money(const QString& cents);
    static QString Zip(const QString& x);
    static QDate Date8(const QString& x);
    static QString Mdy(const QDate& date);

private:
    struct TRec;
    void RunRule(const TRptFieldRecord& rec, const TTreeList& node, TKVList& kvl);
    void Error(const QString& text);
    QString F(const QString& x);
    QString C(const QString& x);
    QString D(const QString& x);
    QString Name3(const char* a, const char* b, const char* c);
    QString Addr(const char* a, const char* c, const char* s, const char* z);
    QString Lookup(const QString& folder, const QString& file, const QString& column, const QString& keyColumn,
                   const QString& code, const QString& missing, const QString& failure);
    int LienCount();
    bool OdoExempt();
    bool InSet(const QString& value, const QString& list) const;
    QString Pick(const TRptFieldRecord& rec);
    bool Cond(const TRptFieldRecord& rec);
    static bool Inv(const TRptFieldRecord& rec, bool flag);
    QDate ReadDate(const QString& x);
    bool ParseFlags(const QString& column, QString& value);

    TEncQuery* FCompany = nullptr;
    TEncQuery* FReport = nullptr;
    std::unique_ptr<TEncQuery> FLookup;
    QString FCompanyDBN, FCompanySRC, FQueryTBLS, FQueryDBN, FQuerySRC, FControl, FRptDefLfn;
    TReportDef FDef;
    int FErrors = 0;
    bool FTransFlag = false;
    bool FSlash = false, FOr = false;
    QDate FCurDate;
    QString FCoOwner;
};
