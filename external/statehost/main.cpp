// statehost: a small state-host simulator for the stand-in communications library.
//   statehost --port <n> [--address 127.0.0.1] [--script <file>] [--seed <file>] [--fault refuse|drop|garbage|silent]
//             [--delay-ms <n>] [--page-size <n>] [--message <text>] [--log <file>]
//             [--store <file>] [--lien-port <n> [--lien-list <file>]] [--today yyyymmdd]
// Listens until killed. Without --today the host dates its work by the machine's calendar.
// Users are kept by the library itself: see hublinkadmin add-user.
#include <QCoreApplication>
#include <cstdio>

#include "external/common/CommandLine.h"
#include "external/statehost/StateHostRules.h"
#include "external/statehost/StateHostServer.h"
#include "external/statehost/LienService.h"

// Sets up rules and server from the options, then runs the event loop. Exit code 2 means an option
// or a file it names was refused, 1 that a service could not be started. Everything is loaded
// before the first port opens, so the first client already meets the finished rules.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    bool ok = false;
    const int port = CommandLineOption(args, "--port").toInt(&ok);
    // A missing or non-numeric port leaves ok false. The upper limit matters because the port is
    // cast to quint16 later, where 70000 would turn into 4464.
    if (!ok || port <= 0 || port > 65535) {
        std::fputs("usage: statehost --port <n> [--address <ip>] [--script <file>] [--seed <file>] [--fault refuse|drop|garbage|silent]"
                   " [--delay-ms <n>] [--page-size <n>] [--message <text>] [--log <file>] [--approve-documents]"
                   " [--today yyyymmdd]\n",
                   stderr);
        return 2;
    }
    // Declared before the server, which keeps a reference to it, so it is destroyed after the
    // server.
    TStateHostRules rules;
    if (const QString today = CommandLineOption(args, "--today"); !today.isEmpty()) {
        const QDate day = QDate::fromString(today, "yyyyMMdd");
        if (!day.isValid()) {
            std::fprintf(stderr, "statehost: --today wants a date as yyyymmdd, not %s\n", qPrintable(today));
            return 2;
        }
        rules.SetToday(day);
    }
    if (const QString script = CommandLineOption(args, "--script"); !script.isEmpty()) {
        QString error;
        if (!rules.LoadScript(script, &error)) {
            std::fprintf(stderr, "statehost: %s: %s\n", qPrintable(script), qPrintable(error));
            return 2;
        }
    }
    if (const QString seed = CommandLineOption(args, "--seed"); !seed.isEmpty()) {
        QString error;
        if (!rules.LoadSeed(seed, &error)) {
            std::fprintf(stderr, "statehost: %s: %s\n", qPrintable(seed), qPrintable(error));
            return 2;
        }
    }
    if (const QString store = CommandLineOption(args, "--store"); !store.isEmpty()) {
        QString error;
        if (!rules.SetStore(store, &error)) {
            std::fprintf(stderr, "statehost: %s: %s\n", qPrintable(store), qPrintable(error));
            return 2;
        }
    }
    // Without the option the rules keep their own page size.
    if (const QString size = CommandLineOption(args, "--page-size"); !size.isEmpty())
        rules.SetPageSize(size.toInt());
    // A bare switch without a value, so it is looked up in the arguments directly.
    rules.SetApproveDocuments(args.contains("--approve-documents"));
    TStateHostServer server(rules);
    TStateHostServer::TFault fault = TStateHostServer::None;
    // A missing option counts as "none" and passes; only a name ParseFault doesn't know ends the
    // program.
    if (!TStateHostServer::ParseFault(CommandLineOption(args, "--fault", "none"), fault)) {
        std::fputs("statehost: unknown fault\n", stderr);
        return 2;
    }
    server.SetFault(fault);
    // Text that is no number gives 0, and SetDelayMs raises a negative value to 0, so both mean no
    // delay.
    server.SetDelayMs(CommandLineOption(args, "--delay-ms", "0").toInt());
    // An empty path turns logging off, and an empty message adds no field to the OPEN reply.
    server.SetLogFile(CommandLineOption(args, "--log"));
    server.SetOpenMessage(CommandLineOption(args, "--message"));
    if (!server.Listen(CommandLineOption(args, "--address", "127.0.0.1"), quint16(port))) {
        std::fprintf(stderr, "statehost: cannot listen on port %d: %s\n", port, qPrintable(server.ErrorText()));
        return 1;
    }
    // The lienholder web service, on loopback only.
    TLienService liens;
    if (const QString lienPort = CommandLineOption(args, "--lien-port"); !lienPort.isEmpty()) {
        const int lp = lienPort.toInt(&ok);
        const QString list = CommandLineOption(args, "--lien-list", QCoreApplication::applicationDirPath() + "/statehost-liens.txt");
        QString error;
        // Checked from left to right: the list is loaded before the port is opened. Only LoadList
        // is handed the error text, so when that is empty the message takes the service's own.
        if (!ok || lp <= 0 || lp > 65535 || !liens.LoadList(list, &error) || !liens.Listen("127.0.0.1", quint16(lp))) {
            std::fprintf(stderr, "statehost: cannot serve the lienholder list on port %s: %s\n", qPrintable(lienPort),
                         qPrintable(error.isEmpty() ? liens.ErrorText() : error));
            return 1;
        }
        std::printf("statehost lienholder service on port %d\n", lp);
    }
    std::printf("statehost listening on port %d\n", port);
    // Output to a pipe or file is buffered and exec() doesn't return while the simulator serves,
    // so without the flush a waiting parent process might not see these lines.
    std::fflush(stdout);
    // Connections are accepted and delayed answers sent only while this loop runs.
    return app.exec();
}
