#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// A table kind declared as data: its fields in order and its indexes. Creation, conversion,
// the integrity checks and the host field tables all work from one such definition.

enum class TFieldType {
    Alpha,    // text of at most Size characters (longer text is cut on post)
    Short,    // 16-bit signed
    Integer,  // 32-bit signed ("Long Integer")
    AutoInc,  // 32-bit, assigned on append
    Logical,  // Boolean
    Date,     // a calendar date, stored as yyyymmdd text
    Memo,     // text of any length; Size is the part the old engine kept in the record (1 or 240)
    Float,    // double
    Money,    // integer cents, stored as implied-decimal text
    Time,     // time of day, stored as hhmmss text
    DateTime, // stored as yyyymmddhhmmss text
};

struct TFieldDef {
    QString Name;
    TFieldType Type = TFieldType::Alpha;
    int Size = 0;           // Alpha width, Memo in-record size; 0 for the others
    bool Required = false;  // a post without a value is refused
    int HostSection = 0;    // 1 to 9: section of the host record; 0: local, never sent
    bool Encrypted = false; // stored enciphered with the station key
    QString DefaultValue;   // given to the field of a new row (text form); empty: none
};

struct TIndexDef {
    QString Name;        // empty for the primary index
    QStringList Fields;  // in key order
    bool Primary = false;
    bool Unique = false;
    bool CaseInsensitive = false;
};

struct TTableDef {
    QString Name;          // table name: the old file name without extension ("QzRegt")
    QList<TFieldDef> Fields;
    QList<TIndexDef> Indexes;

    // Position of a field by name (case-insensitive), -1 when missing.
    int FieldIndex(const QString& name) const {
        for (int i = 0; i < Fields.size(); ++i)
            if (Fields[i].Name.compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    const TFieldDef* Field(const QString& name) const {
        const int i = FieldIndex(name);
        return i < 0 ? nullptr : &Fields[i];
    }
    bool HasField(const QString& name) const { return FieldIndex(name) >= 0; }
};
