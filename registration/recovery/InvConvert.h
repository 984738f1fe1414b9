#pragma once
#include <QString>
#include <QStringList>

// Converts the decal and plate type codes of old host records into the state's current
// inventory codes: a fixed table of old code -> new code (the first occurrence of an old code
// counts).
class TInvConvert {
public:
    TInvConvert();

    // The new code of a type code (looked up trimmed); a code not in the table comes back as
    // given (untrimmed).
    QString FindInvCode(const QString& oldCode) const;
    // A decal type code: two-character prefix, a type of up to three characters and, for a
    // seven-character code, a two-character suffix (any number above 0 becomes "01"). The
    // types 60, 67 and 213 with suffix "00" become "RGS"; otherwise the type is converted. A
    // seven-character code whose suffix is not two digits cannot be read and comes back
    // unchanged; an empty code stays empty.
    QString ConvertInvCode(const QString& code) const;

    const QStringList& OldCodes() const { return FOld; }
    const QStringList& NewCodes() const { return FNew; }

private:
    QStringList FOld, FNew;
};
