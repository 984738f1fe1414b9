#pragma once
#include <QAnyStringView>
#include <QString>
#include <QVariant>

// The rows a report walks through: the dispatcher's shared query, a sub-detail's own query or
// rows a form builds itself. Forward-only, as the report engine reads it. Field names are looked
// up without regard to letter case, as the desktop database did. A field the rows do not have
// reads as an invalid QVariant (empty text); the engine never throws on it.
class TReportDataSet {
public:
    virtual ~TReportDataSet() = default;
    virtual void First() = 0;
    virtual void Next() = 0;
    virtual bool Eof() const = 0;
    // The name is a view: a form asking by a literal name makes no string for it.
    virtual QVariant FieldValue(QAnyStringView name) const = 0;

    QString FieldText(QAnyStringView name) const { return FieldValue(name).toString(); }
};
