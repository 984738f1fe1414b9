/*
 * Hands files and web addresses to one opener: the installed function if there is one, else Qt's
 * desktop services. Only web addresses pass the checks of IsWebAddress and HasWebOpener; a file
 * just has to exist.
 */
#include "platform/ShellOpen.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
// A local static is built on first use, so an opener can be installed even during another file's
// static initialisation.
TShellOpen::TOpener& Opener() {
    static TShellOpen::TOpener opener;
    return opener;
}

bool Open(const QUrl& url) {
    if (Opener())
        return Opener()(url);
    return QDesktopServices::openUrl(url);
}
} // namespace

bool TShellOpen::IsWebAddress(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == "http" || scheme == "https") && !url.host().isEmpty();
}

bool TShellOpen::HasWebOpener() {
    if (Opener())
        return true;
    for (const char* variable : {"DEFAULT_BROWSER", "BROWSER"})
        if (!qEnvironmentVariable(variable).trimmed().isEmpty())
            return true;
    // The programs Qt's desktop services try, in their order.
    for (const char* program : {"xdg-open", "kde-open5", "kde-open", "kfmclient", "gio", "gvfs-open", "gnome-open",
                                "x-www-browser", "firefox", "mozilla", "netscape", "opera"})
        if (!QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
            return true;
    return false;
}

bool TShellOpen::OpenWebAddress(const QString& address) {
    const QUrl url = QUrl::fromUserInput(address.trimmed());
    if (!IsWebAddress(url) || !HasWebOpener())
        return false;
    return Open(url);
}

bool TShellOpen::OpenFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists())
        return false;
    return Open(QUrl::fromLocalFile(info.absoluteFilePath()));
}

// The previous opener is copied out before the assignment, so a caller can put it back later.
TShellOpen::TOpener TShellOpen::InstallOpener(TOpener opener) {
    TOpener previous = Opener();
    Opener() = std::move(opener);
    return previous;
}
