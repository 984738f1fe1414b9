// hublinkadmin: keeps the stand-in communications library's users and settings.
//   hublinkadmin add-user --cmf <customer> --user <id> [--password-stdin] [--email <address>] [--ini <path>]
//       adds or replaces a user; without --password-stdin a random password is made and printed
//   hublinkadmin set <Section/Key> <value> [--ini <path>]
//       writes one setting (Host/Address, Host/Port, Station/Region, Files/ServedFolder, ...)
//   hublinkadmin set-proxy-password [--ini <path>]   reads the proxy password from stdin
//   hublinkadmin posting-entry --cmf <customer> --date <yyyymmdd> --account <a> --debit <cents> --credit <cents>
//       [--description <text>] [--ini <path>]   adds a journal line to the customer's day
//   hublinkadmin clear-postings --cmf <customer> --date <yyyymmdd> [--ini <path>]
//   Forced results of the posting calls: set Posting/GenerateResult|SendResult|RecoverResult 1, 2 or 3 (0: off)
// The ini file is HUBLINK32_INI, else <data root>/Hublink32/Hublink32.ini.
#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>
#include <openssl/rand.h>

#include "external/common/CommandLine.h"
#include "external/Hublink32/HublinkPosting.h"
#include "external/Hublink32/HublinkUsers.h"

namespace {

QString ReadLine() {
    QTextStream in(stdin);
    return in.readLine();
}

QString RandomPassword() {
    static const char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    unsigned char bytes[8];
    RAND_bytes(bytes, sizeof bytes);
    QString out;
    for (unsigned char b : bytes)
        out += QChar(alphabet[b % (sizeof alphabet - 1)]);
    return out;
}

int Usage() {
    std::fputs("usage: hublinkadmin add-user --cmf <customer> --user <id> [--password-stdin] [--email <address>] "
               "[--ini <path>]\n       hublinkadmin set <Section/Key> <value> [--ini <path>]\n"
               "       hublinkadmin set-proxy-password [--ini <path>]\n"
               "       hublinkadmin posting-entry --cmf <customer> --date <yyyymmdd> --account <a> --debit <cents> "
               "--credit <cents> [--description <text>] [--ini <path>]\n"
               "       hublinkadmin clear-postings --cmf <customer> --date <yyyymmdd> [--ini <path>]\n",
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
    THublinkSettings settings = ini.isEmpty() ? THublinkSettings() : THublinkSettings(ini);
    QTextStream out(stdout);

    if (args[1] == "add-user") {
        const QString cmf = CommandLineOption(args, "--cmf"), user = CommandLineOption(args, "--user");
        if (cmf.isEmpty() || user.isEmpty())
            return Usage();
        const bool generated = !args.contains("--password-stdin");
        const QString password = generated ? RandomPassword() : ReadLine();
        QString error;
        THublinkUsers users(settings);
        if (!users.AddUser(cmf, user, password, &error)) {
            std::fprintf(stderr, "hublinkadmin: %s\n", qPrintable(error));
            return 1;
        }
        const QString email = CommandLineOption(args, "--email");
        if (!email.isEmpty())
            users.SetContacts(user, email, QString());
        out << "User " << user.toUpper() << " of customer " << cmf.toUpper() << " stored in " << settings.FilePath();
        if (generated)
            out << "\nPassword: " << password;
        out << "\n";
        return 0;
    }
    if (args[1] == "posting-entry") {
        THublinkPosting::TLine line;
        line.Account = CommandLineOption(args, "--account");
        bool debitOk = false, creditOk = false;
        line.Debit = CommandLineOption(args, "--debit").toLongLong(&debitOk);
        line.Credit = CommandLineOption(args, "--credit").toLongLong(&creditOk);
        line.Description = CommandLineOption(args, "--description");
        if (CommandLineOption(args, "--cmf").isEmpty() || CommandLineOption(args, "--date").isEmpty() || line.Account.isEmpty() || !debitOk ||
            !creditOk)
            return Usage();
        QString error;
        if (!THublinkPosting(settings).AddLine(CommandLineOption(args, "--cmf"), CommandLineOption(args, "--date"), line, &error)) {
            std::fprintf(stderr, "hublinkadmin: %s\n", qPrintable(error));
            return 1;
        }
        return 0;
    }
    if (args[1] == "clear-postings") {
        if (CommandLineOption(args, "--cmf").isEmpty() || CommandLineOption(args, "--date").isEmpty())
            return Usage();
        return THublinkPosting(settings).Clear(CommandLineOption(args, "--cmf"), CommandLineOption(args, "--date")) ? 0 : 1;
    }
    if (args[1] == "set" && args.size() >= 4) {
        if (args[2].compare("Proxy/Password", Qt::CaseInsensitive) == 0)
            return Usage();
        if (!settings.SetValue(args[2], args[3])) {
            std::fprintf(stderr, "hublinkadmin: cannot write %s\n", qPrintable(settings.FilePath()));
            return 1;
        }
        return 0;
    }
    if (args[1] == "set-proxy-password")
        return settings.SetProxyPassword(ReadLine()) ? 0 : 1;
    return Usage();
}
