#pragma once
#include <QObject>
#include <QString>
#include <functional>
#include <vector>

#include "shell/forms/LoaderControls.h"

class TLoaderDataSet;

enum TLoaderState { lsIdle, lsLoading, lsLoaded, lsSaving, lsSaved };

// Moves one record between the fields of a dataset and the controls of a form. Load fills
// every bound control from the record and remembers each field's text; Save writes back only
// the control values that differ from what was loaded (so values other code wrote in between
// survive) and posts. A field is taken from DataSetExt when that dataset has it, else from
// DataSet. Values by control kind: a map combo its code, a two-column combo its shown text,
// a date edit yyyymmdd, a money edit whole cents, anything else its text.
// Load and Save return false at the first failure (missing field, a value the field or the
// control cannot take, a failed post) with the message in LastError; State then stays at
// lsLoading or lsSaving and, in Save, nothing has been posted.
// OnBeforePost fires in Save after the items and before the posts: fields it assigns go out
// with the items' values in the same post of each dataset.
class TLoader : public QObject {
    Q_OBJECT
public:
    explicit TLoader(QObject* owner = nullptr) : QObject(owner) {}

    TLoaderDataSet* DataSet() const { return FDataSet; }
    void SetDataSet(TLoaderDataSet* dataSet) { FDataSet = dataSet; ForgetItemData(); }
    TLoaderDataSet* DataSetExt() const { return FDataSetExt; }
    void SetDataSetExt(TLoaderDataSet* dataSet) { FDataSetExt = dataSet; ForgetItemData(); }
    TLoaderControls& LoaderControls() { return FControls; }
    // Off (the default): Save records the loaded values again by reading the fields after the
    // posts and OnAfterSave. On: it reads them from the record just before the posts (after
    // OnBeforePost) and takes them once both posts have succeeded; for forms whose OnAfterSave
    // writes nothing and whose datasets store exactly what was assigned, it saves reading the
    // rows back.
    bool RecordBeforePost() const { return FRecordBeforePost; }
    void SetRecordBeforePost(bool value) { FRecordBeforePost = value; }
    TLoaderState State() const { return FState; }
    QString LastError() const { return FLastError; }

    std::function<void(TLoader*)> OnBeforeLoad;
    std::function<void(TLoader*)> OnAfterLoad;
    std::function<void(TLoader*)> OnBeforeSave;
    std::function<void(TLoader*)> OnBeforePost;
    std::function<void(TLoader*)> OnAfterSave;

    bool Load();
    bool Save();
    // The last Save's posts did not last (the transaction they went out in was rolled back):
    // the values loaded before it are taken back, so the next Save writes its changes again.
    void RevertSave();
    // Shows aValue in the control of every item bound to aField; the record is not touched.
    bool SaveValue(const QString& aField, const QString& aValue);

    // The value a control stands for, by the rules above; false when its text is no value of
    // its kind (a date edit holding no date).
    static bool GetControlValue(QWidget* control, QString& value, QString& error);
    // The same, with the control's kind found once before by ControlKindOf (a caller reading
    // the same controls on every save).
    static int ControlKindOf(QWidget* control);
    static bool GetControlValue(QWidget* control, int kind, QString& value, QString& error);
    // Puts a stored value into a control by the rules above.
    static bool PutControlValue(QWidget* control, const QString& value, QString& error);

private:
    TLoaderDataSet* FieldDataSet(const QString& field, QString& error);
    // FieldDataSet for item i, answered from FItemData when the item's field was found before.
    TLoaderDataSet* ItemDataSet(int i, TLoaderControlItem* item, QString& error);
    // The text of item i's field, and its assignment, through the field's position when the
    // dataset gave one; item i must have been looked up by ItemDataSet, which answered data.
    bool GetItemText(int i, TLoaderControlItem* item, TLoaderDataSet* data, QString& text, QString& error) const;
    bool SetItemText(int i, TLoaderControlItem* item, TLoaderDataSet* data, const QString& text, QString& error);
    // Forgets the fields' datasets when either dataset's fields may have changed since.
    void CheckItemData();
    void ForgetItemData() {
        FItemData.clear();
        FPlan.Valid = false;
    }
    // Whether FPlan stands for every item as FItemData found it; Save only (its loop looks
    // every item up first).
    bool PlanHolds() const;
    void BuildPlan();
    bool RecordLoadedValues();
    // The field text of every item, as RecordLoadedValues reads it, into texts.
    bool ReadLoadedValues(std::vector<QString>& texts);
    bool Fail(const QString& error);

    TLoaderDataSet* FDataSet = nullptr;
    TLoaderDataSet* FDataSetExt = nullptr;
    TLoaderControls FControls;
    // Per item, the dataset its field was found in and the field's position there (-1: by
    // name): kept while both datasets keep their fields (FieldsStamp), else for the Load or Save
    // under way only.
    struct TItemData {
        QString Field;
        TLoaderDataSet* Data = nullptr;
        int Index = -1;
    };
    std::vector<TItemData> FItemData;
    // Every item's field by position, per dataset (0: DataSet, 1: DataSetExt), so a record of
    // the loaded values reads each dataset in one call; made from FItemData when it gave every
    // item a position, dropped whenever FItemData changes.
    struct TReadPlan {
        std::vector<int> Index[2], Item[2];
        int Count = 0;
        bool Valid = false;
    };
    TReadPlan FPlan;
    std::vector<QString> FPlanTexts;
    // Each item's loaded value as it was when the last Save began.
    std::vector<QString> FBeforeSave;
    quint64 FStamp = 0, FStampExt = 0;
    bool FRecordBeforePost = false;
    TLoaderState FState = lsIdle;
    QString FLastError;
};
