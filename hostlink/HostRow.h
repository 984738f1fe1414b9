#pragma once
#include <QDate>
#include <QString>

// One table row as the host record builder and parser see it: values by column name (matched
// without regard to case). Implementations sit over a table of the storage engine or over a
// plain map (the state-host simulator, tests). GetText may throw; the builder then sends an
// empty value.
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
};
