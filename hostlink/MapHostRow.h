#pragma once
#include <QHash>
#include <QList>
#include <QMap>
#include <QStringList>

#include "hostlink/HostRow.h"

// A host row held in memory: a fixed list of columns (case-insensitive names) with text
// values. Tests and the fuzz targets use them as rows. Unknown columns are not created by
// SetText; use AddField.
class TMapHostRow : public THostRow {
public:
    TMapHostRow();
    TMapHostRow(const QStringList& fields, const QStringList& memoFields = DefaultMemoFields());

    // The memo columns of the program's layouts that open a single-value section.
    static QStringList DefaultMemoFields() { return {"Section9", "ControlBlob", "INVUList"}; }

    void AddField(const QString& name, bool memo = false);
    void Clear();  // every value empty
    bool IsOpen() const override { return Open; }
    void SetOpen(bool open) { Open = open; }
    bool HasField(const QString& name) const override;
    QString GetText(const QString& name) const override;
    void SetText(const QString& name, const QString& value) override;
    bool IsMemo(const QString& name) const override;
    QStringList Fields() const { return Names; }
    // Values of the columns in field order.
    QMap<QString, QString> Values() const;

    // Slots are the columns in field order. A class derived from this one may read or write by
    // name in its own way, so it is addressed by name only.
    quint64 LayoutKey() const override;
    int SlotOf(const QString& name) const override { return Index.value(name.toLower(), -1); }
    void AppendTextAt(int slot, QString& out) const override { out += Data.at(slot); }
    void SetTextAt(int slot, QStringView value) override;

private:
    QStringList Names;
    QList<QString> Data;        // by slot
    QList<bool> Memo;           // by slot
    QHash<QString, int> Index;  // lower-case name -> slot
    quint64 Key;                // renewed whenever a column is added or turns memo
    bool Open = true;
};
