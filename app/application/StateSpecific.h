#pragma once
#include <QString>
#include <QStringList>

// A small sorted name=value list owned by the application object for edition-specific values.
// Names compare without regard to case; a name is held once.
class TStateSpecific {
public:
    // Sets the value of name: adds a line when absent, replaces the value when present, removes
    // the entry when value is empty. Returns the entry's index in the sorted list (-1 after a
    // removal).
    int AddNameValue(const QString& name, const QString& value);
    // The value of name, empty when absent.
    QString Values(const QString& name) const;
    int IndexOfName(const QString& name) const;
    int Count() const { return int(Lines.size()); }
    const QStringList& Strings() const { return Lines; }

private:
    QStringList Lines;
};
