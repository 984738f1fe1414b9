#pragma once
#include <QList>
#include <QString>
#include <utility>

class TRegDataModule;

// The deal templates of the defaults table: the template list and the default value of each
// registration column a template fills.
class TRegTemplateStore {
public:
    explicit TRegTemplateStore(TRegDataModule& dm) : Dm(dm) {}

    // The id of the template called name and whether it exists (a new template gets a new id).
    int IdOf(const QString& name, bool& exists) const;

    // Writes the template in one transaction: an existing one loses its former values, a new
    // one joins the template list. A column's empty value keeps no default; a column named
    // twice keeps the last value. Throws when the write failed (nothing is kept).
    void Save(int id, const QString& name, bool exists, const QList<std::pair<QString, QString>>& values);

private:
    void Store(int id, const QString& column, const QString& value);
    TRegDataModule& Dm;
};
