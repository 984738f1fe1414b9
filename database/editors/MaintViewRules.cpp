/*
 * Holds what differs between the maintenance lists, looked up by maintId, and the steps that
 * change template rows or mark and delete a row. The static methods work on their arguments alone,
 * while NewTemplate and DeleteTemplate go through the data module's template tables and company
 * database. A view with its own table object therefore has to refresh after calling them. Methods
 * that take a table act on its current row, so the caller positions it first.
 */
#include "database/editors/MaintViewRules.h"

#include "database/engine/Database.h"
#include "database/engine/DatabaseError.h"
#include "database/engine/Table.h"
#include "database/engine/Transaction.h"
#include "database/modules/ModuleDatabases.h"
#include "database/modules/RegDataModule.h"
#include "platform/Messages.h"

// Consumer dealers and templates belong to the company database, the other lists to the shared
// data database. An unknown id gives empty names.
TMaintViewRules::TMaintTable TMaintViewRules::TableOf(int maintId) {
    const QString data = TModuleDatabases::DataName;
    const QString company = TModuleDatabases::CompanyName;
    switch (maintId) {
    case miCompany: return {data, "QzCompny"};
    case miOwner: return {data, "QzOwner"};
    case miLien: return {data, "QzLienhd"};
    case miConsDealer: return {company, "QzCnsdlr"};
    case miInsCo: return {data, "QzInsCo"};
    case miTemplate: return {company, "QzDfTmpl"};
    default: return {};
    }
}

// A list whose key is not visible carries it as a hidden last column; otherwise the key is the
// first column. The maintenance view relies on this order to find the key. Lienholders get an
// empty list here, as their grid has its own columns.
QList<TMaintViewRules::TListViewSpec> TMaintViewRules::ColumnsOf(int maintId) {
    switch (maintId) {
    case miCompany:
        return {{"Marlow Code", 15, "MarlowCode", true}, {"DMV License", 15, "DMVLicense", true},
                {"Name", 30, "Name1", true},             {"City", 25, "City", true},
                {"State", 5, "State", true},             {"Zip", 10, "Zip", true}};
    case miOwner:
        return {{"Name", 25, "LastName", true},   {"Address", 25, "MailAddress1", true},
                {"City", 20, "MailCity", true},   {"State", 5, "MailState", true},
                {"ZIP", 10, "MailZIP", true},     {"Exempt No", 15, "OwnerM1", true},
                {"", 0, "OwnerId", false}};
    case miConsDealer:
        return {{"Name", 30, "DealerName", true},
                {"CMF #", 14, "DealerNo", true},
                {"Dealer #", 14, "CMFNo", true},
                {"Sales Tax #", 10, "SalesTaxNo", true},
                {"", 0, "DealerId", false}};
    case miInsCo: return {{"Code", 30, "Code", true}, {"Name", 30, "Name", true}};
    case miTemplate: return {{"Template Name", 100, "Description", true}, {"", 0, "Id", false}};
    default: return {};
    }
}

int TMaintViewRules::NewTemplate(const QString& name) {
    // Names are stored and compared trimmed and in upper case, so " cash " and "CASH" are the same
    // template.
    const QString upper = name.trimmed().toUpper();
    if (upper.isEmpty())
        return 0;
    TTable& templates = Dm.DefTemplateTbl;
    if (!templates.Active())
        templates.Open();
    // One pass gathers the used Ids and the first template with the same name; 0 in existing
    // stands for no match.
    QSet<qint64> used;
    int existing = 0;
    for (templates.First(); !templates.Eof(); templates.Next()) {
        const int id = int(templates.FieldByName(u"Id").AsInteger());
        used.insert(id);
        if (existing == 0 && templates.FieldByName(u"Description").AsString().trimmed().toUpper() == upper)
            existing = id;
    }
    if (existing != 0) {
        const int answer = TMessages::Instance().MessageDlg(TemplateExistsQuestion, TMsgKind::Confirmation,
                                                            TMsgButtons::YesNo);
        return answer == mrYes ? existing : 0;
    }
    // The lowest gap is taken: with Ids 1, 2 and 4 in use the new template gets 3, and an empty
    // table gives 1.
    int next = 1;
    while (used.contains(next))
        ++next;
    templates.Append();
    templates.FieldByName(u"Id").SetAsInteger(next);
    templates.FieldByName(u"Description").SetAsString(upper);
    templates.Post();
    return next;
}

// Id 1 is refused before the user is asked anything. False covers a refusal, a cancelled question
// and an error alike.
bool TMaintViewRules::DeleteTemplate(int id) {
    if (id == 1) {
        TMessages::Instance().MessageDlg(StandardTemplateMessage, TMsgKind::Warning, TMsgButtons::Ok);
        return false;
    }
    if (TMessages::Instance().MessageDlg(QStringLiteral("Delete Template?"), TMsgKind::Confirmation,
                                         TMsgButtons::OkCancel) != mrOk)
        return false;
    try {
        TDatabase& db = Dm.Databases().Company();
        // The template's row and its values go together or not at all.
        TTransaction work(db);
        db.ExecSQL(QStringLiteral("DELETE FROM QzDefault WHERE TemplateId = :id"), {{"id", id}});
        db.ExecSQL(QStringLiteral("DELETE FROM QzDfTmpl WHERE Id = :id"), {{"id", id}});
        work.Commit();
        // The rows were removed by SQL and not through these tables, so the open ones are
        // refreshed to drop them.
        for (TTable* t : {&Dm.DefTemplateTbl, &Dm.DefaultsTbl})
            if (t->Active())
                t->Refresh();
        return true;
    } catch (const std::exception& e) {
        const auto* db = dynamic_cast<const EDatabaseError*>(&e);
        const QString text = db ? db->Message() : QString::fromLocal8Bit(e.what());
        TMessages::Instance().MessageDlg(QStringLiteral("There was an error deleting this template.\n") + text +
                                             QLatin1Char('.'),
                                         TMsgKind::Error, TMsgButtons::Ok);
        return false;
    }
}

// Finds the item anywhere in the field: by 1 with "BANK" gives LastName LIKE :item with the value
// "%BANK%". Any other value of by searches CustNo. Earlier parameters are cleared, so params fits
// the returned statement exactly.
QString TMaintViewRules::LienSearchSql(int by, const QString& item, QVariantMap& params) {
    params.clear();
    params.insert(QStringLiteral("item"), QLatin1Char('%') + item + QLatin1Char('%'));
    return LienTableSql + (by == 1 ? QStringLiteral(" WHERE LastName LIKE :item") : QStringLiteral(" WHERE CustNo LIKE :item"));
}

// Toggles by looking at the current statement: "ORDER BY City ASC" with field City becomes DESC,
// the next click makes it ASC again, and another field starts at ASC. The field is put straight
// into the SQL, so it has to be a fixed column name and not user input.
QString TMaintViewRules::LienSortSql(const QString& current, const QString& field) {
    QString direction = QStringLiteral(" ASC");
    if (current.contains(field) && current.contains(QLatin1String("ASC")))
        direction = QStringLiteral(" DESC");
    return LienTableSql + QStringLiteral(" ORDER BY ") + field + direction;
}

void TMaintViewRules::MarkFavorite(TTable& table) {
    table.Edit();
    table.FieldByName(u"Favorite").SetAsString(QStringLiteral("Y"));
    table.Post();
    TMessages::Instance().MessageDlg(QStringLiteral("Marked as a Favorite"), TMsgKind::Information, TMsgButtons::Ok);
}

// The row is deleted only on OK; closing or cancelling the question returns false with the table
// unchanged.
bool TMaintViewRules::DeleteRow(TTable& table) {
    if (TMessages::Instance().MessageDlg(QStringLiteral("Delete selected record?"), TMsgKind::Confirmation,
                                         TMsgButtons::OkCancel) != mrOk)
        return false;
    table.Delete();
    return true;
}
