// dmshost: the dealer-system simulator (a test peer and the demo's dealer system).
//   dmshost --port <n> [--address 127.0.0.1] [--script <file>] [--fault refuse|silent|garbage|drop|noetx]
//           [--log <file>]
// Answers the KPX accounting posting requests and the web-suite XML interface over a socket,
// each message ended by the byte 3; port 0 takes any free port (the chosen one is printed).
// Listens until killed. The script lists posting cases per voucher date (see DmsHostScript.h).
#include <QCoreApplication>
#include <cstdio>

#include "external/common/CommandLine.h"
#include "external/dmshost/DmsAccounting.h"
#include "external/dmshost/DmsHostScript.h"
#include "external/dmshost/DmsHostServer.h"
#include "external/dmshost/DmsWebSuite.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    bool ok = false;
    const int port = CommandLineOption(args, "--port").toInt(&ok);
    if (!ok || port < 0 || port > 65535) {
        std::fputs("usage: dmshost --port <n> [--address <ip>] [--script <file>] "
                   "[--fault refuse|silent|garbage|drop|noetx] [--log <file>]\n",
                   stderr);
        return 2;
    }
    TDmsHostScript script;
    if (const QString file = CommandLineOption(args, "--script"); !file.isEmpty()) {
        QString error;
        if (!script.Load(file, &error)) {
            std::fprintf(stderr, "dmshost: %s: %s\n", qPrintable(file), qPrintable(error));
            return 2;
        }
    }
    TDmsAccounting accounting(script);
    accounting.SetLogFile(CommandLineOption(args, "--log"));
    TDmsHostServer server([&accounting](const QByteArray& request) {
        if (TDmsAccounting::IsAccountingRequest(request))
            return accounting.Answer(request);
        const std::optional<QByteArray> reply = TDmsWebSuite::Answer(request);
        return reply ? TDmsHostServer::TAnswer{*reply, TDmsHostServer::None}
                     : TDmsHostServer::TAnswer{{}, TDmsHostServer::Silent};
    });
    TDmsHostServer::TFault fault = TDmsHostServer::None;
    if (!TDmsHostServer::ParseFault(CommandLineOption(args, "--fault", "none"), fault)) {
        std::fputs("dmshost: unknown fault\n", stderr);
        return 2;
    }
    server.SetFault(fault);
    if (!server.Listen(CommandLineOption(args, "--address", "127.0.0.1"), quint16(port))) {
        std::fprintf(stderr, "dmshost: cannot listen on port %d: %s\n", port, qPrintable(server.ErrorText()));
        return 1;
    }
    std::printf("dmshost listening on %u\n", unsigned(server.Port()));
    std::fflush(stdout);
    return app.exec();
}
