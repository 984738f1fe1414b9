#pragma once
#include <QString>

#include "hostlink/webservices/AuthenticatedParams.h"

// The accounting-posting request record (export JEXPostRnR). The caller names the request and
// response XML files; when Result is true the service has written the response file. A refused
// ticket or token shows as "TICKET IS EXPIRED" in Messages.
class TJEXParams : public TAuthenticatedParams {
public:
    explicit TJEXParams(TCacheValues& cache);

    QString LogEvent, XMLPathNameRequest, XMLPathNameResponse, Messages;

private:
    friend void RequestJEXPostRnR(TJEXParams& params);
    friend void CallJEXPostRnR(TJEXParams& params);
    TCallRules Rules();
    void CallExport() override;
};

void RequestJEXPostRnR(TJEXParams& params);
void CallJEXPostRnR(TJEXParams& params);
