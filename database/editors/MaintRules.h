#pragma once
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

class TTable;

// Field name -> value as text (the storage forms of the loader: codes, yyyymmdd, cents).
using TFieldValues = QMap<QString, QString>;

enum TMaintSaveResult { msrSaved, msrUnchanged, msrMissing, msrRefused };

// The rules one master-data editor shares with the others: which row is shown, whether the
// required fields are there, the save of a new or changed row (one post, nothing written when
// a check refuses) and the delete with its question. Forms hold the controls and hand the
// edited values over; the rules show the system's messages through TMessages.
//
// Expects an open-able table of the data module; table errors (EDatabaseError) reach the caller
// and leave the row as it was (an insert or edit in progress is cancelled).
class TMaintRules {
public:
    TMaintRules(TTable& table, const QString& keyField, const QStringList& fields);
    virtual ~TMaintRules() = default;
    TMaintRules(const TMaintRules&) = delete;
    TMaintRules& operator=(const TMaintRules&) = delete;

    static inline const QString RequiredMessage = QStringLiteral("Required fields not entered - Record not saved.");

    TTable& Table() { return FTable; }
    // The fields the editor shows and writes.
    const QStringList& Fields() const { return FFields; }

    // Opens the table when closed and moves to the row whose key field holds key; false, and
    // new-row mode, when there is none.
    virtual bool Open(const QVariant& key);
    // Whether a row is shown (the table has a current row).
    bool HasRow();
    int RowCount();
    // The shown row's values of Fields() (empty values in new-row mode).
    TFieldValues Values();

    bool IsNew() const { return FNew; }
    // Starts a new row; nothing is written until Save.
    virtual void StartNew() { FNew = true; }
    // Leaves new-row mode; the shown row stays current.
    void Cancel() { FNew = false; }

    // Whether one field's value passes its check (required fields: not blank).
    virtual bool FieldValid(const QString& field, const QString& value) const;
    bool AllValid(const TFieldValues& values) const;

    // Saves: the required check (message RequiredMessage), the editor's own checks, then, when
    // changed, one append or edit of the row with every value of Fields() found in values.
    // AfterSave runs whatever the result.
    TMaintSaveResult Save(const TFieldValues& values, bool changed);

    // Asks the editor's question (Yes/No) and deletes the shown row; true when deleted.
    virtual bool Delete();

protected:
    virtual QStringList RequiredFields() const = 0;
    // What the required-fields message adds about the fields that fail (empty: nothing).
    virtual QString InvalidFieldsNote(const TFieldValues&) const { return QString(); }
    virtual QString DeleteQuestion() const = 0;
    // The editor's checks after the required fields; false (after its message) refuses.
    virtual bool CheckSave(const TFieldValues&) { return true; }
    // The row is appended (isNew) or in edit, before the values are written.
    virtual void BeforeWrite(const TFieldValues&, bool) {}
    // The values are written; the row is not posted yet.
    virtual void AfterWrite(const TFieldValues&, bool) {}
    // Runs after every Save, refused ones included.
    virtual void AfterSave(TMaintSaveResult, bool) {}

    void EnsureOpen();

    TTable& FTable;
    QString FKeyField;
    QStringList FFields;
    bool FNew = false;
};
