// The dealer-system simulator: answers the dealer system's XML interface on loopback.
//   dmshost --port N   (0 or none: any free port; the chosen port is printed)
#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

#include "external/dmshost/DmsHostServer.h"
#include "external/dmshost/DmsWebSuite.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    quint16 port = 0;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i)
        if (args[i] == QLatin1String("--port"))
            port = quint16(args[i + 1].toUInt());
    TDmsHostServer server([](const QByteArray& request) { return TDmsWebSuite::Answer(request); });
    if (!server.Listen(port)) {
        std::fprintf(stderr, "dmshost: cannot listen on port %u\n", unsigned(port));
        return 1;
    }
    std::printf("dmshost listening on %u\n", unsigned(server.Port()));
    std::fflush(stdout);
    return app.exec();
}
