#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// What the composition test reads from the source tree rather than from a list kept by hand:
// the raw pointer members of a services struct, the services bundles (types with a static
// Current() and Set()) and the places in app/ that set them. Paths are below the root.

// A source file's text without its comments; empty when it cannot be read.
QString SourceText(const QString& path);

// The public raw pointer members a header declares in the type's body (one level deep), in
// declaration order; a note in angle brackets when the header or the type is not found.
QStringList DeclaredPointers(const QString& root, const QString& header, const QString& type);

struct TBundle {
    QString Header; // below the root
    QString Type;
    bool operator==(const TBundle&) const = default;
};
// Every type of the program's headers (test, benchmark, fuzz and build folders left out)
// whose body declares a static Current() and a static Set(...).
QList<TBundle> DeclaredBundles(const QString& root);

// Each bundle is set from one place in app/: one call that sets it filled, and any reset
// (X::Set(X()) or X::Set({})) in the same file. A fault names the bundle and its places.
QStringList BundleWriterFaults(const QString& root, const QList<TBundle>& bundles);
