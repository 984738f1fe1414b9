#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace CUImport {

// Line 1 of a data-definition file: how the deal files of one dealer system are laid out.
struct TDefinitionHeader {
    bool Encrypted = false;       // field 2 "ENCRYPTED": the decrypt hook runs on each file
    char QuoteChar = 0;           // field 3: '"' (DOUBLE), '\'' (SINGLE) or none
    bool FixedLen = false;        // field 4 "FIXED" or empty: records cut by columns
    char FieldDelimiter = 0;      // field 4 otherwise: its first character
    char RecordDelimiter = '\n';  // field 5 "#<code>": characters 2 and 3 as a decimal code
    int HeaderNo = 0;             // field 6: leading header records of each file to skip
    bool OneStep = false;         // field 7 "1": records stay in the staging table
    QString Extension;            // field 8: replaces the import-file extension when not empty
};

// One field of the import record (lines 2 to the end).
struct TDefinitionLine {
    QChar TypeLetter;             // first character of field 2; null when empty
    QString FieldName;            // field 3: target field; empty: the value is not stored
    int Column = 0;               // field 7 (fixed layout): first column, from 1; 0 unknown
    int Length = 0;               // field 8 (fixed layout): length in characters
};

// A data-definition file read whole: 8-bit text (Latin-1), lines ended by CR LF or LF, each a
// comma-separated list in which a field may be enclosed in double quotes (commas inside do not
// separate; a field beginning with a quote loses its first and last character). The grammar
// is the same whatever the header says about the deal files themselves.
class TDataDefinition {
public:
    TDefinitionHeader Header;
    QList<TDefinitionLine> Lines;

    // Reads the content of a definition file. Nothing, with the reason in *error, when the
    // header is malformed: no line at all, field 5 not "#" followed by a decimal code, field 6
    // not a non-negative integer, field 8 not letters and digits.
    static std::optional<TDataDefinition> Parse(const QByteArray& content, QString* error = nullptr);
    static std::optional<TDefinitionHeader> ParseHeader(const QByteArray& line, QString* error = nullptr);
    static TDefinitionLine ParseLine(const QByteArray& line);

    // The fields of one line, counted from 0 here.
    static QStringList SplitLine(const QByteArray& line);
    // The definition file of an extension in folder: "QZ_" + extension + ".CSV", found without
    // regard to case; the upper-case name (which may not exist) when none matches.
    static QString FileFor(const QString& folder, const QString& extension);
};

} // namespace CUImport
