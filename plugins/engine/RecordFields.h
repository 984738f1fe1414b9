#pragma once
#include <QMap>
#include <QString>

#include <initializer_list>
#include <utility>

class TDataSet;

namespace CUImport {

// The fields of the staged deal as the mappings see them: text by name. A field the record
// lacks reads as empty; writing it raises (the dataset form) or is kept (the map form).
class TRecordFields {
public:
    virtual ~TRecordFields() = default;
    virtual QString Value(const QString& name) const = 0;
    virtual bool IsNull(const QString& name) const = 0;
    virtual void SetValue(const QString& name, const QString& value) = 0;
    void Clear(const QString& name) { SetValue(name, QString()); }
    // target := source, then source cleared.
    void Move(const QString& source, const QString& target) {
        SetValue(target, Value(source));
        Clear(source);
    }
};

// The current row of a dataset in Insert or Edit state; an empty text clears the field.
class TDataSetRecordFields : public TRecordFields {
public:
    explicit TDataSetRecordFields(TDataSet& dataSet) : DataSet(dataSet) {}
    QString Value(const QString& name) const override;
    bool IsNull(const QString& name) const override;
    void SetValue(const QString& name, const QString& value) override;

private:
    TDataSet& DataSet;
};

// Fields held in memory, names without regard to case; a missing or empty one is null.
class TMapRecordFields : public TRecordFields {
public:
    TMapRecordFields() = default;
    TMapRecordFields(std::initializer_list<std::pair<QString, QString>> values) {
        for (const auto& [name, value] : values)
            SetValue(name, value);
    }
    QString Value(const QString& name) const override { return Values.value(name.toUpper()); }
    bool IsNull(const QString& name) const override { return Value(name).isEmpty(); }
    void SetValue(const QString& name, const QString& value) override { Values[name.toUpper()] = value; }
    QMap<QString, QString> Values;
};

} // namespace CUImport
