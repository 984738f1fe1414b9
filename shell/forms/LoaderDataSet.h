#pragma once
#include <QString>
#include <QtGlobal>

// The record a TLoader moves between a form's controls and a table: fields read and written as
// text by name, and the edit/post cycle of the current row. TMemoryDataSet is an in-memory row;
// TTableDataSet puts a storage-engine table behind it. Every failing call returns false and
// gives the message in error (for a missing field: "Field '<name>' not found").
class TLoaderDataSet {
public:
    virtual ~TLoaderDataSet() = default;

    virtual bool HasField(const QString& name) const = 0;
    // Changes whenever the set of fields changes, so a loader may keep which dataset holds which
    // of its fields while it stays; 0 (the default): unknown, looked up on every load and save.
    virtual quint64 FieldsStamp() const { return 0; }
    // The field's text as the record gives it for editing.
    virtual bool GetFieldText(const QString& name, QString& text, QString& error) const = 0;
    // Needs the record in edit or insert mode.
    virtual bool SetFieldText(const QString& name, const QString& text, QString& error) = 0;
    // A dataset with a known FieldsStamp may also give its fields by position, saving the name's
    // look-up: FieldIndex is the position of the named field (-1: none, or no positions offered),
    // valid while FieldsStamp stays; the At calls then act as the by-name calls on that field.
    virtual int FieldIndex(const QString& name) const {
        Q_UNUSED(name);
        return -1;
    }
    virtual bool GetFieldTextAt(int index, QString& text, QString& error) const {
        Q_UNUSED(index);
        Q_UNUSED(text);
        error = QStringLiteral("Fields are not offered by position");
        return false;
    }
    // GetFieldTextAt for each of count positions into texts, in order; false at the first
    // failure. A dataset may read them in one go.
    virtual bool GetFieldTextsAt(const int* indexes, qsizetype count, QString* texts, QString& error) const {
        for (qsizetype k = 0; k < count; ++k)
            if (!GetFieldTextAt(indexes[k], texts[k], error))
                return false;
        return true;
    }
    virtual bool SetFieldTextAt(int index, const QString& text, QString& error) {
        Q_UNUSED(index);
        Q_UNUSED(text);
        error = QStringLiteral("Fields are not offered by position");
        return false;
    }
    // The field's width in characters; 0 when it has none (numbers, memos) or is unknown.
    virtual int FieldWidth(const QString& name) const = 0;
    // True while editing or inserting.
    virtual bool IsEditing() const = 0;
    virtual bool Edit(QString& error) = 0;
    virtual bool Post(QString& error) = 0;
};
