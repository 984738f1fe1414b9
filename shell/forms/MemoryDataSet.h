#pragma once
#include <QList>
#include <QMap>
#include <QString>

#include "shell/forms/LoaderDataSet.h"

// One record held in memory, with the edit/post cycle of a table row: writes go to an edit
// buffer that Post makes the record's values (Cancel drops it). Post refuses a value longer
// than its field's width, as the storage engine does. Used by forms that edit a copy and by
// the tests of the loader.
class TMemoryDataSet : public TLoaderDataSet {
public:
    explicit TMemoryDataSet(const QString& name = "MemoryData") : FName(name) {}

    // Adds a field (width 0: no limit) with its stored value.
    void AddField(const QString& name, const QString& value = QString(), int width = 0);
    // The stored (posted) value; empty for an unknown field.
    QString Value(const QString& name) const { return FValues.value(name); }
    // Changes a stored value directly, as other code writing the record would.
    void SetValue(const QString& name, const QString& value);
    int PostCount() const { return FPosts; }
    // Names of the fields written since the last Edit, in order (one entry per write).
    const QStringList& Written() const { return FWritten; }
    void Cancel();

    bool HasField(const QString& name) const override { return FValues.contains(name); }
    quint64 FieldsStamp() const override { return FFieldsStamp; }
    bool GetFieldText(const QString& name, QString& text, QString& error) const override;
    bool SetFieldText(const QString& name, const QString& text, QString& error) override;
    int FieldWidth(const QString& name) const override { return FWidths.value(name); }
    bool IsEditing() const override { return FEditing; }
    bool Edit(QString& error) override;
    bool Post(QString& error) override;

private:
    QString NotFound(const QString& field) const;

    QString FName;
    quint64 FFieldsStamp = 0;
    QMap<QString, QString> FValues;
    QMap<QString, QString> FBuffer;
    QMap<QString, int> FWidths;
    QStringList FWritten;
    bool FEditing = false;
    int FPosts = 0;
};
