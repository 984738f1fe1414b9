/*
 * Keeps one record in two maps: the stored values, and an edit buffer that Edit fills from them
 * and Post copies back. Reads through GetFieldText come from the buffer during an edit and from
 * the stored values otherwise; SetFieldText needs an Edit first. A new stamp marks a change to the
 * fields, not to their values alone.
 */
#include "shell/forms/MemoryDataSet.h"

namespace {
// One counter serves all data sets, so no stamp is given out twice.
quint64 NewFieldsStamp() {
    static quint64 stamps = 0;
    return ++stamps;
}
} // namespace

void TMemoryDataSet::AddField(const QString& name, const QString& value, int width) {
    FValues[name] = value;
    FWidths[name] = width;
    FFieldsStamp = NewFieldsStamp();
}

void TMemoryDataSet::SetValue(const QString& name, const QString& value) {
    if (!FValues.contains(name))
        FFieldsStamp = NewFieldsStamp();
    FValues[name] = value;
}

QString TMemoryDataSet::NotFound(const QString& field) const {
    return QString("%1: Field '%2' not found").arg(FName, field);
}

bool TMemoryDataSet::GetFieldText(const QString& name, QString& text, QString& error) const {
    if (!HasField(name)) {
        error = NotFound(name);
        return false;
    }
    text = FEditing ? FBuffer.value(name) : FValues.value(name);
    return true;
}

bool TMemoryDataSet::SetFieldText(const QString& name, const QString& text, QString& error) {
    if (!HasField(name)) {
        error = NotFound(name);
        return false;
    }
    if (!FEditing) {
        error = QString("%1: Dataset not in edit or insert mode").arg(FName);
        return false;
    }
    FBuffer[name] = text;
    FWritten << name;
    return true;
}

bool TMemoryDataSet::Edit(QString& error) {
    Q_UNUSED(error);
    // A repeated Edit keeps the buffer and the written names of the edit under way.
    if (!FEditing) {
        FBuffer = FValues;
        FWritten.clear();
        FEditing = true;
    }
    return true;
}

bool TMemoryDataSet::Post(QString& error) {
    if (!FEditing)
        return true;
    // All widths are checked before anything is stored, so a refusal leaves the record unchanged
    // and the edit open: with width 5, "ABCDEF" is refused.
    for (auto it = FBuffer.cbegin(); it != FBuffer.cend(); ++it) {
        const int width = FWidths.value(it.key());
        if (width > 0 && it.value().size() > width) {
            error = QString("%1: Value too long for field '%2'").arg(FName, it.key());
            return false;
        }
    }
    if (FBuffer.size() != FValues.size())
        FFieldsStamp = NewFieldsStamp();  // a field added while editing is not in the buffer
    FValues = FBuffer;
    FEditing = false;
    ++FPosts;
    return true;
}

void TMemoryDataSet::Cancel() {
    FBuffer.clear();
    FEditing = false;
}
