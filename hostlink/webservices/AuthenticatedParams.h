#pragma once
#include <QString>

#include "hostlink/webservices/WebServiceParams.h"

class TCacheValues;

// Base of the five parameter records whose credentials are reconciled between the credential
// cache and the communications library when they are created, and whose calls renew a refused
// ticket once and a refused token once:
//   - inner call: call the export; when the service says the ticket expired, fetch a new
//     ticket (pre-authenticating first when needed) and call once more; then set Status
//     ("0" success, "1" failure, "3" the service is INEFFECTIVE for this customer; "1" when
//     the call raised, also for document imaging and the online deal service, with the reason
//     in the message field when the service left none);
//   - outer call: when the service refuses the token, renew it once and run the inner call
//     again, so at most four library calls; finally show the service's message in an error
//     box unless the request succeeded or the service is not in effect (then it is emptied).
// A record with an empty customer number, jurisdiction, version or user id keeps the status
// its call produced and gets no token renewal. Every library error is caught here; the
// renewed ticket and token go back into the cache.
class TAuthenticatedParams : public TWebServiceParams {
public:
    // The credential block (the VIN record sends all but StateCode among its own fields).
    QString Jurisdiction, StateCode, UserId, Version, CMF, Password, AppRootKey, HublinkTicket, HublinkToken;
    QString Status;
    bool Result = false;
    // The caller tells the reason itself (or needs none): the outer call shows no error box and
    // leaves the service's message in its field.
    bool Quiet = false;

    ~TAuthenticatedParams() override;

protected:
    struct TCallRules {
        QString* SteeringField;  // where the service reports an expired ticket or INEFFECTIVE
        const char* ExpiryText;
        QString* MessageField;   // the service's message; where a refused token shows
        const char* RenewalText;
        bool ByResult;           // status and message rule follow Result (else the message)
        QString BoxSuffix;       // appended to the error box text
    };

    explicit TAuthenticatedParams(TCacheValues& cache);
    // Creation steps 2 to 12; regenerateTicket: an empty ticket is fetched anew (else emptied).
    void Reconcile(bool regenerateTicket);
    void RunInner(const TCallRules& rules);
    void RunOuter(const TCallRules& rules);
    // Copies the record into its C layout, calls the export, copies the reply back.
    virtual void CallExport() = 0;
    void Failed(const TCallRules& rules, const QString& reason);

    TCacheValues& Cache;
};
