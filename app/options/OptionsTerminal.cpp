/*
 * Collects the arguments for the terminal initialisation from optional callbacks, using an empty
 * string for each absent one, and cuts the version to 15 characters.
 */
#include "app/options/OptionsTerminal.h"

#include "app/options/OptionsServices.h"
#include "shell/Global.h"

bool TOptionsTerminal::Reinitialise(const TOptionsServices& services) {
    if (!services.InitTerminal2 || !services.Settings)
        return false;
    const QString version = services.Version ? services.Version().left(15) : QString();
    const QString code = services.MarlowCode ? services.MarlowCode() : QString();
    const QString terminal =
        services.Settings->GhostedSystemSecurity() && services.TerminalId ? services.TerminalId() : QString();
    // The true returned below says only that the call was made.
    services.InitTerminal2(code, version, QString::fromLatin1(AppRootKey), terminal);
    return true;
}
