#pragma once
#include <QDate>
#include <QString>
#include <QStringView>

#include <array>
#include <vector>

// The columns of one record type's field table as one row resolved them: the builder and
// parser look each name up once per column set, then read and write by slot.
struct THostRowSlots {
    quint64 Key = 0;                  // the row's LayoutKey() when resolved; 0: not resolved
    std::vector<int> Slots;           // per table entry: the column's slot, -1 when the row lacks it
    std::vector<char> Encrypted;      // per table entry: the column is enciphered
    std::vector<int> Widths;          // per table entry: the column's width, 0 when it has none
    std::vector<char> SingleValue;    // per section from 0; the last one stands for every later section
};

// One table row as the host record builder and parser see it: values by column name (matched
// without regard to case). Implementations sit over a table of the storage engine or over a
// plain map (tests, benchmarks). GetText may throw; the builder then sends an empty value.
class THostRow {
public:
    virtual ~THostRow() = default;

    // False for an absent or closed row: the record then takes nothing from it and stores
    // nothing into it.
    virtual bool IsOpen() const { return true; }
    virtual bool HasField(const QString& name) const = 0;
    // The stored text (deciphered for an enciphered column); empty for null.
    virtual QString GetText(const QString& name) const = 0;
    // Stores text into the column; called only for columns HasField() knows.
    virtual void SetText(const QString& name, const QString& value) = 0;

    virtual bool IsMemo(const QString& name) const = 0;
    // Enciphered at rest with the station key.
    virtual bool IsEncrypted(const QString& name) const { (void)name; return false; }
    // An enciphered column of date kind: the builder sends its date as yyyymmdd.
    virtual bool IsEncryptedDate(const QString& name) const { (void)name; return false; }
    virtual QDate DateValue(const QString& name) const { (void)name; return {}; }
    // The most characters the column keeps (a longer value would be cut); 0 when unbounded.
    virtual int WidthOf(const QString& name) const { (void)name; return 0; }

    // Column slots. A row that numbers its columns names its current column set by a key that
    // changes whenever a column or a column's kind changes; the record builder and parser then
    // resolve a field table once per key (slots, cipher flags, single-value sections) and move
    // plain values by slot, which gives the same text as the name routines. 0 (the default):
    // the row is read and written by name only.
    virtual quint64 LayoutKey() const { return 0; }
    // The column's slot, -1 when the row lacks it. Asked only when LayoutKey() is not 0.
    virtual int SlotOf(const QString& name) const { (void)name; return -1; }
    // GetText by slot, appended to out (the builder cuts out back when reading throws), and
    // SetText by slot, for slots SlotOf gave under the current key.
    virtual void AppendTextAt(int slot, QString& out) const { (void)slot; (void)out; }
    virtual void SetTextAt(int slot, QStringView value) { (void)slot; (void)value; }

private:
    friend class TParse;
    // What the builder and parser resolved, by record type (the six of THostFieldTables).
    mutable std::array<THostRowSlots, 6> Resolved;
};
