/*
 * Saves a named template of default values, one DefaultsTbl row per column, with its name in
 * dtDefTemplateList. IdOf finds the id and whether the template exists, the two facts Save needs
 * to choose between replacing and adding. Save then passes each column to Store, which works on a
 * table already open.
 */
#include "registration/entry/RegTemplateStore.h"

#include <memory>

#include "database/crypto/TemplateCipher.h"
#include "database/engine/Field.h"
#include "database/engine/Transaction.h"
#include "database/modules/RegDataModule.h"
#include "registration/entry/RegEntryRules.h"

int TRegTemplateStore::IdOf(const QString& name, bool& exists) const {
    QList<std::pair<QString, int>> list;
    Dm.GetDefaultsList(list);
    QList<std::pair<int, QString>> templates;
    for (const auto& [description, id] : list)
        templates << std::pair{id, description};
    return RegEntryRules::TemplateId(templates, name, exists);
}

void TRegTemplateStore::Store(int id, const QString& column, const QString& value) {
    TTable& defaults = Dm.DefaultsTbl;
    const QVariantList key{id, QStringLiteral("QZREGT.DB"), column};
    const bool found = defaults.Locate(QStringLiteral("TemplateId;TableName;FieldName"), key);
    // An empty value is represented by having no row, so an existing one is deleted and nothing is
    // added.
    if (value.isEmpty()) {
        if (found)
            defaults.Delete();
        return;
    }
    if (found) {
        defaults.Edit();
    } else {
        defaults.Append();
        defaults.FieldByName(u"TemplateId").SetAsInteger(id);
        defaults.FieldByName(u"TableName").SetAsString(QStringLiteral("QZREGT.DB"));
        defaults.FieldByName(u"FieldName").SetAsString(column);
    }
    TField& stored = defaults.FieldByName(u"DefaultValue");
    // The stored form depends on the column as well as the value, and is given the field's size.
    stored.SetAsString(TTemplateCipher::ToStored(column, value, stored.Size()));
    defaults.Post();
}

void TRegTemplateStore::Save(int id, const QString& name, bool exists, const QList<std::pair<QString, QString>>& values) {
    TDatabase* db = Dm.DefaultsTbl.Database();
    if (!Dm.DefaultsTbl.Active())
        Dm.DefaultsTbl.Open();
    if (!Dm.dtDefTemplateList.Active())
        Dm.dtDefTemplateList.Open();
    // Without a database there is no transaction and each write stands by itself. With one, Commit
    // is reached only after every column is stored.
    std::unique_ptr<TTransaction> transaction = db ? std::make_unique<TTransaction>(*db) : nullptr;
    if (exists) {
        // Delete acts on the row Locate has just found, so the search repeats until none is left.
        // Columns missing from the new values thus disappear, while the description row stays as
        // it is.
        while (Dm.DefaultsTbl.Locate(QStringLiteral("TemplateId"), id))
            Dm.DefaultsTbl.Delete();
    } else {
        Dm.dtDefTemplateList.Append();
        Dm.dtDefTemplateList.FieldByName(u"Id").SetAsInteger(id);
        Dm.dtDefTemplateList.FieldByName(u"Description").SetAsString(name);
        Dm.dtDefTemplateList.Post();
    }
    for (const auto& [column, value] : values)
        Store(id, column, value);
    if (transaction)
        transaction->Commit();
}
