#pragma once
#include <QString>

// The online deal service's pages on loopback HTTP: a small server on 127.0.0.1 (a free port,
// started on first use, living as long as the process) that answers GET requests for files of
// the service's page folder. Only plain path segments are served; anything else is 404.
namespace TGatewirePageServer {
// The page's address ("http://127.0.0.1:<port>/<relative path>"); empty when the server cannot
// start.
QString UrlFor(const QString& root, const QString& relativePath);
} // namespace TGatewirePageServer
