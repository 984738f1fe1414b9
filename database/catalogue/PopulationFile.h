#pragma once
#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

// Text files that fill tables: the population files of the reference tables ("<table>.txt",
// values separated by "," or ":") and the private-row files of favourites ("LienPriv.txt",
// "InsCoPriv.txt", values joined by "@"). Line 1 names the fields, every later line is one
// row; there is no quoting. Files are 8-bit text read as Latin-1; CR LF and LF both end a line.
//
// Parsing never fails; reading a file fails only when it cannot be opened (the error text says
// why).
class TPopulationFile {
public:
    // At most this many values of a population line are read.
    static constexpr int MaxValues = 21;

    QStringList FieldNames;  // line 1
    QList<QStringList> Rows; // every later non-blank line

    // Population file: values split at separator, at most MaxValues of them; a line that ends
    // with the separator has no empty last value; blank lines are skipped.
    static TPopulationFile Parse(const QString& text, QChar separator);
    // Private-row file: names and values split at "@"; the field names end at the first empty
    // name; blank lines are skipped.
    static TPopulationFile ParsePrivate(const QString& text);

    // Reads and parses a file; false with error set when it cannot be read.
    static bool Read(const QString& path, QChar separator, TPopulationFile& file, QString& error);
    static bool ReadPrivate(const QString& path, TPopulationFile& file, QString& error);

    // One population line split as Parse does.
    static QStringList SplitLine(const QString& line, QChar separator);

private:
    static QStringList Lines(const QString& text);
    static bool ReadText(const QString& path, QString& text, QString& error);
};
