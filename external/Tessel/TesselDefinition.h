#pragma once
#include <QChar>
#include <QString>
#include <QStringList>

// The translator's definition file: how one dealer system's delimited deal export becomes XML.
// Text lines "Key=Value" (keys in any case; blank lines and lines beginning "#" are skipped):
//   Delimiter=,       the field delimiter: one character, or TAB
//   HeaderLines=1     lines at the top of the export that hold no deal (0 to 100; default 0)
//   Root=Deals        the document element (default "Deals")
//   Record=Deal       the element of one deal line (default "Deal")
//   Field=DealNumber  one line per column, in column order: the element of that column's value;
//                     "Field=" without a name skips the column
// Every name must be an XML name (a letter or "_" first, then letters, digits, "_", "-", ".";
// at most 64 characters). Delimiter, HeaderLines, Root and Record appear at most once; at least
// one column has a name. Load refuses the whole file with the line at fault.
class TTesselDefinition {
public:
    static constexpr qint64 MaxFileBytes = 64 * 1024;
    static constexpr int MaxFields = 512;
    static constexpr int MaxHeaderLines = 100;

    // Reads and checks the file (Latin-1 text); false with the reason in error.
    bool Load(const QString& path, QString& error);
    bool Parse(const QString& text, QString& error);

    static bool IsXmlName(const QString& name);

    QChar Delimiter = QLatin1Char(',');
    int HeaderLines = 0;
    QString Root = QStringLiteral("Deals");
    QString Record = QStringLiteral("Deal");
    QStringList Fields;  // the element of each column; empty: the column is skipped
};
