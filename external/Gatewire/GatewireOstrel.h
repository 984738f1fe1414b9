#pragma once
#include <QString>

#include "external/Gatewire/GatewireSettings.h"

// The stand-in's online deal service. Sign-on checks the one configured service user (names
// without case, the password exactly as typed) and remembers the dealer as linked; a deal sent
// for a linked dealer becomes an HTML page in the service folder, whose URL is the reply; a
// direct request without a deal answers with the dealer's board.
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
    // A direct request without a deal (the program's Ostrel menu) opens the dealer's board: a
    // page listing the deals the dealer has sent.
    TReply Send(const QString& dealerId, const QString& ostrelUserId, const QString& vin,
                const QString& transactionFields, const QString& outputQueueGid, bool direct = false);
    bool IsLinked(const QString& dealerId) const;

    static inline const QString BoardFile = QStringLiteral("index.html");

private:
    TReply Board(const QString& dealerId, const QString& ostrelUserId, const QString& outputQueueGid);
    static bool StorePage(const QString& path, const QString& html);
    QString PageUrl(const QString& path) const;

    TGatewireSettings Settings;
};
