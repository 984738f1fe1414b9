#pragma once
#include "shell/forms/LoaderDataSet.h"

class TDataSet;

// Puts a storage-engine dataset (a TTable, an enciphering table, an editable query) behind a
// TLoader: fields by name as text (AsString / SetAsString), the field's Alpha width, and the
// dataset's own Edit and Post. The engine's errors come back as false with their message.
// The dataset is not owned and must outlive the adapter.
class TTableDataSet : public TLoaderDataSet {
public:
    explicit TTableDataSet(TDataSet& dataSet) : FDataSet(dataSet) {}

    TDataSet& DataSet() const { return FDataSet; }

    bool HasField(const QString& name) const override;
    quint64 FieldsStamp() const override;
    bool GetFieldText(const QString& name, QString& text, QString& error) const override;
    bool SetFieldText(const QString& name, const QString& text, QString& error) override;
    int FieldIndex(const QString& name) const override;
    bool GetFieldTextAt(int index, QString& text, QString& error) const override;
    bool GetFieldTextsAt(const int* indexes, qsizetype count, QString* texts, QString& error) const override;
    bool SetFieldTextAt(int index, const QString& text, QString& error) override;
    int FieldWidth(const QString& name) const override;
    bool IsEditing() const override;
    bool Edit(QString& error) override;
    bool Post(QString& error) override;

private:
    TDataSet& FDataSet;
};
