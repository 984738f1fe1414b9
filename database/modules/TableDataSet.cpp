/*
 * Passes a loader's field access, Edit and Post on to the dataset it refers to. Calls that can
 * raise an engine error run through one helper, which turns the error into false and a message.
 * The look-ups by FindField need no helper, because an absent column is an ordinary answer there:
 * false, -1 or 0.
 */
#include "database/modules/TableDataSet.h"

#include "database/engine/DataSet.h"
#include "database/engine/DatabaseError.h"
#include "database/engine/Field.h"

namespace {
// Runs an engine call; its error comes back as false with the message.
template <typename TCall>
bool Engine(QString& error, TCall&& call) {
    // Only EDatabaseError is turned into a result; any other exception passes through to the
    // caller. On success error keeps its old text, so the return value decides, not the message.
    try {
        call();
        return true;
    } catch (const EDatabaseError& e) {
        error = e.Message();
        return false;
    }
}
} // namespace

bool TTableDataSet::HasField(const QString& name) const {
    return FDataSet.FindField(name) != nullptr;
}

quint64 TTableDataSet::FieldsStamp() const {
    return FDataSet.FieldsStamp();
}

bool TTableDataSet::GetFieldText(const QString& name, QString& text, QString& error) const {
    return Engine(error, [&] { text = FDataSet.FieldByName(name).AsString(); });
}

bool TTableDataSet::SetFieldText(const QString& name, const QString& text, QString& error) {
    return Engine(error, [&] { FDataSet.FieldByName(name).SetAsString(text); });
}

int TTableDataSet::FieldIndex(const QString& name) const {
    const TField* field = FDataSet.FindField(name);
    return field ? field->Index() : -1;
}

bool TTableDataSet::GetFieldTextAt(int index, QString& text, QString& error) const {
    return Engine(error, [&] { text = FDataSet.Fields(index).AsString(); });
}

bool TTableDataSet::GetFieldTextsAt(const int* indexes, qsizetype count, QString* texts, QString& error) const {
    return Engine(error, [&] { FDataSet.FieldTexts(indexes, count, texts); });
}

bool TTableDataSet::SetFieldTextAt(int index, const QString& text, QString& error) {
    return Engine(error, [&] { FDataSet.Fields(index).SetAsString(text); });
}

int TTableDataSet::FieldWidth(const QString& name) const {
    const TField* field = FDataSet.FindField(name);
    // 0 stands for "no width to apply": the column is absent or is not Alpha.
    return field && field->DataType() == TFieldType::Alpha ? field->Size() : 0;
}

bool TTableDataSet::IsEditing() const {
    return FDataSet.State() == TDataSetState::Edit || FDataSet.State() == TDataSetState::Insert;
}

bool TTableDataSet::Edit(QString& error) {
    return Engine(error, [&] { FDataSet.Edit(); });
}

bool TTableDataSet::Post(QString& error) {
    return Engine(error, [&] { FDataSet.Post(); });
}
