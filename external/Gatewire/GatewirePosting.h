#pragma once
#include <QString>

// The stand-in's accounting-posting service: reads the journal voucher request (the text of
// its StoreNo, DMSRecKey, CreditAmt and DebitAmt elements) and writes a reply document with
// StatusCode, Status, GenTransStatus, Error and Severity. A balanced voucher is posted
// ("Success"); debits that differ from credits are refused ("Failure", severity "Fatal").
class TGatewirePosting {
public:
    // False (with error) when the request cannot be read or the reply cannot be written.
    static bool Reply(const QString& requestPath, const QString& responsePath, QString& error);
};
