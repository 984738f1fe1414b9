#pragma once
#include <QString>

#include "external/Gatewire/GatewireSettings.h"

// The stand-in's online deal service. Sign-on checks the one configured service user (names
// without case, the password exactly as typed) and remembers the dealer as linked; a deal sent
// for a linked dealer becomes an HTML page in the service folder, whose file URL is the reply.
class TGatewireOstrel {
public:
    explicit TGatewireOstrel(const TGatewireSettings& settings) : Settings(settings) {}

    struct TReply {
        bool Result = false, IsSuccessful = false;
        QString ErrorMessage, ExceptionMessages, Url;
    };

    TReply SignOn(const QString& customerName, const QString& userName, const QString& password,
                  const QString& dealerId, const QString& ostrelUserId, const QString& enterpriseId,
                  const QString& storeId, const QString& dms);
    TReply Send(const QString& dealerId, const QString& ostrelUserId, const QString& vin,
                const QString& transactionFields, const QString& outputQueueGid);
    bool IsLinked(const QString& dealerId) const;

private:
    TGatewireSettings Settings;
};
