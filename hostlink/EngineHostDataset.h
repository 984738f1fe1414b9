#pragma once
#include <QStringList>

#include "database/engine/TableDef.h"

#include "hostlink/HostDataset.h"

class TDataSet;
class TField;

// A row of a storage-engine dataset as the host record builder and parser see it. Columns
// under the dataset's cipher are read and written in clear; the date-kind enciphered columns
// ("Name=D" entries of the encrypted-table set-up) also give their date.
class TEngineHostRow : public THostRow {
public:
    // encryptFields: "Name=S"/"Name=D" entries; empty takes the encrypted-table set-up's list
    // for the dataset's table (TEncTable) or none.
    explicit TEngineHostRow(TDataSet& dataSet, const QStringList& encryptFields = {});

    bool IsOpen() const override;
    bool HasField(const QString& name) const override;
    QString GetText(const QString& name) const override;
    void SetText(const QString& name, const QString& value) override;
    bool IsMemo(const QString& name) const override;
    bool IsEncrypted(const QString& name) const override;
    bool IsEncryptedDate(const QString& name) const override;
    QDate DateValue(const QString& name) const override;
    // Plain text columns: their width; enciphered and memo columns have none.
    int WidthOf(const QString& name) const override;

    // Slots are the dataset's field indexes. The key is renewed when the dataset's columns
    // (names, kinds) or its codec columns are no longer those seen last.
    quint64 LayoutKey() const override;
    int SlotOf(const QString& name) const override;
    void AppendTextAt(int slot, QString& out) const override;
    void SetTextAt(int slot, QStringView value) override;

private:
    TDataSet& Data;
    QStringList EncryptFields;
    mutable quint64 Key = 0;
    mutable QList<TFieldDef> SeenFields;
    mutable QStringList SeenCodecColumns;
    mutable bool SeenCodec = false;
};

// A storage-engine table as the host link uses it (list-request table, communication copies).
// Post reports the engine's error text instead of raising.
class TEngineHostDataset : public THostDataset {
public:
    explicit TEngineHostDataset(TDataSet& dataSet, const QStringList& encryptFields = {});

    THostRow& Row() override { return HostRow; }
    void Append() override;
    void Edit() override;
    bool Post(QString* error = nullptr) override;
    void DeleteAll() override;

private:
    TDataSet& Data;
    TEngineHostRow HostRow;
};
