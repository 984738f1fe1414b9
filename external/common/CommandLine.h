#pragma once
#include <QString>
#include <QStringList>

// The value after the option name in args ("--port 0"), else fallback. Header-only, so the
// simulators and admin tools need not link the stand-in library for it.
inline QString CommandLineOption(const QStringList& args, const QString& name, const QString& fallback = {}) {
    const qsizetype at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args[at + 1] : fallback;
}
