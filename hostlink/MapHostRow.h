#pragma once
#include <QMap>
#include <QSet>
#include <QStringList>

#include "hostlink/HostRow.h"

// A host row held in memory: a fixed list of columns (case-insensitive names) with text
// values. The state-host simulator keeps its deals in these; tests use them as rows.
// Unknown columns are not created by SetText; use AddField.
class TMapHostRow : public THostRow {
public:
    TMapHostRow() = default;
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

private:
    QStringList Names;
    QMap<QString, QString> Data;  // by lower-case name
    QSet<QString> Memo;           // lower-case names
    bool Open = true;
};
