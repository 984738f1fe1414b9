// gatewireadmin: keeps the stand-in web-service library's settings.
//   gatewireadmin set-ostrel-user --customer <name> --user <name> --password-stdin [--ini <path>]
//       the one online deal service user (the password is read from stdin, kept only as a hash)
//   gatewireadmin set <Section/Key> <value> [--ini <path>]
//       one setting, such as Vintelligence/Ineffective 1 or OrvinDealImport/DealFolder <folder>
// The ini file is GATEWIRE_INI, else <data root>/Gatewire/Gatewire.ini.
#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

#include "external/common/CommandLine.h"
#include "external/Gatewire/GatewireSettings.h"

namespace {

int Usage() {
    std::fputs("usage: gatewireadmin set-ostrel-user --customer <name> --user <name> --password-stdin [--ini <path>]\n"
               "       gatewireadmin set <Section/Key> <value> [--ini <path>]\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2)
        return Usage();
    const QString ini = CommandLineOption(args, "--ini");
    TGatewireSettings settings = ini.isEmpty() ? TGatewireSettings() : TGatewireSettings(ini);

    if (args[1] == "set-ostrel-user") {
        const QString customer = CommandLineOption(args, "--customer"), user = CommandLineOption(args, "--user");
        if (customer.isEmpty() || user.isEmpty() || !args.contains("--password-stdin"))
            return Usage();
        QTextStream in(stdin);
        const QString password = in.readLine();
        if (!settings.SetOstrelUser(customer, user, password)) {
            std::fprintf(stderr, "gatewireadmin: cannot set the user in %s\n", qPrintable(settings.FilePath()));
            return 1;
        }
        return 0;
    }
    if (args[1] == "set" && args.size() >= 4 && !args[2].startsWith("--")) {
        if (!settings.SetValue(args[2], args[3])) {
            std::fprintf(stderr, "gatewireadmin: cannot write %s\n", qPrintable(settings.FilePath()));
            return 1;
        }
        return 0;
    }
    return Usage();
}
