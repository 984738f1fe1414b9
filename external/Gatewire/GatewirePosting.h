#pragma once
#include <QString>
#include <functional>

// The stand-in's accounting-posting service: reads the journal voucher request (the text of
// its StoreNo, DMSRecKey, CreditAmt and DebitAmt elements) and writes a reply document with
// StatusCode, Status, GenTransStatus, Error and Severity. A balanced voucher is posted
// ("Success"); debits that differ from credits are refused ("Failure", severity "Fatal").
// Amounts are compared without their signs (credits may come negative).
//
// Scripted cases per voucher key (DMSRecKey), the settings "JEXPostRnR/Case<key>":
//   "700"       StatusCode 700 with a message in GenTransStatus (posted with a warning)
//   "nostatus"  neither Status nor StatusCode, only an error text of severity "Fatal"
//   "notxml"    a reply that is not XML

class TGatewirePosting {
public:
    // False (with error) when the request cannot be read or the reply cannot be written.
    // caseOf gives the scripted case of a voucher key ("" none).
    static bool Reply(const QString& requestPath, const QString& responsePath, QString& error,
                      const std::function<QString(const QString& key)>& caseOf = {});
};
