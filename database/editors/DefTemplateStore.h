#pragma once
#include <QString>

class TTable;

// The stored default values of one template: one row of QzDefault per field holding a value
// (TemplateId, TableName "QZREGT.DB", FieldName, DefaultValue), found without regard to case.
// A field name ending in "_X" stands for the column without that ending. Table errors reach the
// caller; values stored before stay stored.
class TDefTemplateStore {
public:
    static inline const QString RegTableName = QStringLiteral("QZREGT.DB");

    // defaults: the template data module's QzDefault table (opened when closed).
    explicit TDefTemplateStore(TTable& defaults) : FDefaults(defaults) {}

    int TemplateId = 0;

    static QString FieldNameOf(const QString& controlName);
    // The stored value of the field, empty when none.
    QString Value(const QString& field);
    // Stores the value (trailing blanks removed); an empty value removes the row.
    void Store(const QString& field, const QString& value);

private:
    bool Find(const QString& field);
    TTable& FDefaults;
};
