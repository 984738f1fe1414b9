#pragma once
#include <QList>
#include <QString>
#include <QVariantMap>

class TRegDataModule;
class TTable;

// Rules of the maintenance list: which table each list shows with which columns, the template
// rows (new with the lowest free Id, delete with their default values), the lienholder search
// and sort queries, favourites and the confirmed delete of a row.
class TMaintViewRules {
public:
    enum TMaintId { miCompany = 0, miOwner, miLien, miConsDealer, miInsCo, miTemplate };

    struct TListViewSpec {
        QString Caption;
        int Width;  // per cent of the list's width
        QString FieldName;
        bool Shown;
    };
    struct TMaintTable {
        QString Database;  // TModuleDatabases name
        QString Table;
    };

    static TMaintTable TableOf(int maintId);
    static QList<TListViewSpec> ColumnsOf(int maintId);

    static inline const QString SelectFirstMessage = QStringLiteral("Must select a record first.");
    static inline const QString TemplateExistsQuestion =
        QStringLiteral("Template exists in the table. Do you wish to open?");
    static inline const QString StandardTemplateMessage =
        QStringLiteral("The standard default template cannot be deleted.");

    explicit TMaintViewRules(TRegDataModule& dm) : Dm(dm) {}

    // New template named name (upper-cased): the Id of the template to open, 0 for none (empty
    // name, an existing name the user chose not to open).
    int NewTemplate(const QString& name);
    // Deletes a template and its default values in one transaction after "Delete Template?";
    // the standard template (Id 1) is refused. True when deleted. Errors are shown.
    bool DeleteTemplate(int id);

    // The lienholder search: by 0 customer number, 1 name; the item goes in as a parameter.
    static QString LienSearchSql(int by, const QString& item, QVariantMap& params);
    // The lienholder grid's order after a click on the column of field.
    static QString LienSortSql(const QString& current, const QString& field);
    static inline const QString LienTableSql = QStringLiteral("SELECT * FROM QzLienhd");

    // Marks the current row of table as a favourite and says so.
    static void MarkFavorite(TTable& table);
    // Asks "Delete selected record?" (OK/Cancel) and deletes the current row; true when deleted.
    static bool DeleteRow(TTable& table);

private:
    TRegDataModule& Dm;
};
