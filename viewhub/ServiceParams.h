#pragma once
#include <QString>
#include <QStringList>

// The Name=Value parameter text a caller hands to the service connect. Lines are split at
// CR LF, LF or CR; a name is the text before the first equals sign of its line and is looked up
// without regard to letter case; the first line with a name counts; a missing name reads empty.
class TServiceParams {
public:
    TServiceParams() = default;
    explicit TServiceParams(const QString& text);

    QString Value(const QString& name) const;
    bool Has(const QString& name) const;
    const QStringList& Lines() const { return FLines; }

private:
    int IndexOfName(const QString& name) const;
    QStringList FLines;
};
