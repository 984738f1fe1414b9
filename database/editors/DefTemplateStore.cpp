/*
 * Reads and writes a template's default values as rows of one table, passing each value through
 * TTemplateCipher on the way in and out. Value and Store both begin with Find, which opens the
 * table if needed and moves it to the field's row.
 */
#include "database/editors/DefTemplateStore.h"

#include "database/crypto/TemplateCipher.h"
#include "database/engine/Table.h"

QString TDefTemplateStore::FieldNameOf(const QString& controlName) {
    return controlName.endsWith(QLatin1String("_X")) ? controlName.chopped(2) : controlName;
}

// On success the table stands on the row found, and the callers read, edit or delete that current
// row.
bool TDefTemplateStore::Find(const QString& field) {
    if (!FDefaults.Active())
        FDefaults.Open();
    return FDefaults.Locate(QStringLiteral("TemplateId;TableName;FieldName"),
                            QVariantList{TemplateId, RegTableName, FieldNameOf(field)}, loCaseInsensitive);
}

QString TDefTemplateStore::Value(const QString& field) {
    return Find(field) ? TTemplateCipher::FromStored(FieldNameOf(field),
                                                     FDefaults.FieldByName(u"DefaultValue").AsString())
                       : QString();
}

void TDefTemplateStore::Store(const QString& field, const QString& value) {
    QString trimmed = value;
    while (!trimmed.isEmpty() && trimmed.back().isSpace())
        trimmed.chop(1);
    if (Find(field)) {
        if (trimmed.isEmpty()) {
            // An empty default is kept as the absence of a row.
            FDefaults.Delete();
            return;
        }
        FDefaults.Edit();
    } else {
        if (trimmed.isEmpty())
            return;
        FDefaults.Append();
        // These are the three columns Find searches by; an existing row already has them.
        FDefaults.FieldByName(u"TemplateId").SetAsInteger(TemplateId);
        FDefaults.FieldByName(u"TableName").SetAsString(RegTableName);
        FDefaults.FieldByName(u"FieldName").SetAsString(FieldNameOf(field));
    }
    TField& stored = FDefaults.FieldByName(u"DefaultValue");
    stored.SetAsString(TTemplateCipher::ToStored(FieldNameOf(field), trimmed, stored.Size()));
    FDefaults.Post();
}
