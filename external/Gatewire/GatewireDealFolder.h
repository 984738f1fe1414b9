#pragma once
#include <QString>
#include <QStringList>

// The stand-in's dealer-information service: deal files ("*.deal", one "key=value" a line)
// in one folder. A request names deals by stock or deal number; each found deal becomes one
// result line, the comma text of its pairs in file order (a value holding a blank, comma or
// quote is quoted, quotes doubled). A deal file with a "CMF" key answers only that customer.
class TGatewireDealFolder {
public:
    explicit TGatewireDealFolder(const QString& folder) : Folder(folder) {}

    // idType "StockNumber" or "DealNumber"; ids separated by commas. False (with error) for a
    // request without ids or with another id type; unknown ids land in exceptions.
    bool Find(const QString& cmf, const QString& idType, const QString& ids, QStringList& results,
              QStringList& exceptions, QString& error) const;

    static QString CommaText(const QList<QPair<QString, QString>>& pairs);

private:
    QString Folder;
};
