#pragma once
#include <QString>
#include <QUrl>
#include <functional>

// Opening a file or an address with the desktop's default program. Addresses handed to the
// browser are limited to http and https. Tests install an opener that records instead.
class TShellOpen {
public:
    using TOpener = std::function<bool(const QUrl&)>;

    // False for an address that is not http(s) or when the desktop refuses it.
    static bool OpenWebAddress(const QString& address);
    // False when the file does not exist or the desktop refuses it.
    static bool OpenFile(const QString& path);
    static bool IsWebAddress(const QUrl& url);
    // Whether an address can be handed to a browser at all: an installed opener, a browser
    // named by $DEFAULT_BROWSER or $BROWSER, or a known opener program on the PATH. Without one
    // Qt would print the whole address (a token with it) to standard error, so OpenWebAddress
    // hands nothing over then and returns false.
    static bool HasWebOpener();

    // Replaces the desktop opener (empty function restores it); returns the previous one.
    static TOpener InstallOpener(TOpener opener);
};
