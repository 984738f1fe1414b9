#pragma once
#include <QString>
#include <functional>

#include "viewhub/ServiceParams.h"

// Opens the maker's service in the desktop's browser: the address of "URL" followed directly by
// the signed token (TServiceToken). With "SHOWTOKEN" = TRUE (any case) the header, the claim set
// and the token are shown, one "Data" dialog each, before the address opens.
// Fails, opening nothing, when the token cannot be built (malformed "iat"/"exp") or the address is
// not an http(s) address the desktop accepts; Error() then holds the reason (never the token).
class TServiceConnect {
public:
    using TShowText = std::function<void(const QString&)>;

    // show: how a text reaches the user; empty means the "Data" dialog.
    explicit TServiceConnect(TShowText show = TShowText());

    bool LaunchServiceConnect(const TServiceParams& params);
    const QString& Error() const { return FError; }

private:
    TShowText FShow;
    QString FError;
};
