#pragma once
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// The simulator's own reading and writing of host records, written from the record format and
// kept apart from the program's builder and parser, so a fault of one side shows up against
// the other. A record is 8-bit text: values in field-table order, each followed by "$"; "^"
// closes a section (the run of "$" before it dropped); a skipped position is an empty value;
// the record's trailing "$" and "^" are dropped before the closing "%". In a section that holds
// one memo (Section9, ControlBlob, INVUList) "$" is data.

// Record kinds, numbered as the program numbers them.
enum TSimRecordKind { skTitle, skInquiry, skNameInquiry, skList, skInvu, skInvPo };

// A row of named text values (names compared without regard to case). Setting a name the row
// does not hold adds nothing.
class TSimRow {
public:
    TSimRow() = default;
    explicit TSimRow(int kind);  // every field of the kind, empty

    bool HasField(const QString& name) const { return Data.contains(name.toLower()); }
    QString GetText(const QString& name) const { return Data.value(name.toLower()); }
    void SetText(const QString& name, const QString& value);
    void Clear();
    // Every value by lower-case name, and a row made of such values (the simulator's store).
    const QMap<QString, QString>& Values() const { return Data; }
    static TSimRow FromValues(const QMap<QString, QString>& values) {
        TSimRow row;
        row.Data = values;
        return row;
    }

private:
    QMap<QString, QString> Data;  // by lower-case name
};

struct TSimField {
    int Section = 0;
    int Position = 0;
    QString Name;
};

class TSimRecord {
public:
    static const QList<TSimField>& Fields(int kind);
    static bool IsKind(int kind) { return kind >= skTitle && kind <= skInvPo; }
    // A section in which "$" is data.
    static bool IsSingleValue(int kind, int section);
    // Stores the record's non-empty values into the row; a record without "%" is read to its end.
    static void Read(const QString& text, int kind, TSimRow& row);
    // The record of the row; false (error set) when a value holds "^", "%" or a "$" that is not data.
    static bool Write(const TSimRow& row, int kind, QString& text, QString* error = nullptr);
};
