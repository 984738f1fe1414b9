#pragma once
#include <QString>
#include <QStringList>
#include <QStringView>

#include "external/Tessel/TesselDefinition.h"

// Turns a delimited deal export into XML by a definition: after the header lines, each line that
// is not blank becomes one record element (with its line number as the attribute "Line") holding
// one element per named column, in column order. A field may be enclosed in double quotes (a
// doubled quote inside stands for one); values are trimmed of blanks and escaped. Fewer fields
// than the definition names leave the rest empty. The text is declared UTF-16, as the program
// receives it.
//
// The whole export is refused (false, with the line at fault) when a line has more fields than
// the definition, an open quote, or a character XML cannot hold (a control character other than
// tab), and when the input or the XML would be larger than the bounds.
class TTesselTranslator {
public:
    static constexpr qsizetype MaxInputChars = 16 * 1024 * 1024;
    static constexpr qsizetype MaxOutputChars = 16 * 1024 * 1024;

    explicit TTesselTranslator(const TTesselDefinition& definition) : Definition(definition) {}

    bool Translate(QStringView input, QString& xml, QString& error) const;

    // The fields of one line; false for a quote left open.
    static bool SplitLine(QStringView line, QChar delimiter, QStringList& fields);

private:
    TTesselDefinition Definition;
};
