/*
 * Answers a deal request from a folder of key=value text files. Find reads the folder anew on a
 * call, drops the deals of other customers, then looks up the wanted ids one by one among the
 * rest, so results follow the order of the request and not that of the files. ReadDeal keeps a
 * deal as an ordered list of pairs, ValueOf searches that list, and CommaText turns it into a
 * result line.
 */
#include "external/Gatewire/GatewireDealFolder.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

namespace {

using TPairs = QList<QPair<QString, QString>>;

// A file that cannot be opened gives an empty list; it has no id, so no request matches it.
TPairs ReadDeal(const QString& path) {
    TPairs pairs;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return pairs;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const int eq = line.indexOf('=');
        // Splits at the first "=" alone: "Note=a=b" gives the key "Note" and the value "a=b". "#"
        // starts a comment only in the first column.
        if (eq > 0 && !line.startsWith('#'))
            pairs.append({line.left(eq).trimmed(), line.mid(eq + 1).trimmed()});
    }
    return pairs;
}

// With a repeated key the first one wins; a missing key and an empty value look the same to the
// caller.
QString ValueOf(const TPairs& pairs, const QString& key) {
    for (const auto& pair : pairs)
        if (pair.first.compare(key, Qt::CaseInsensitive) == 0)
            return pair.second;
    return {};
}

} // namespace

QString TGatewireDealFolder::CommaText(const TPairs& pairs) {
    QStringList items;
    for (const auto& pair : pairs) {
        QString item = pair.first + "=" + pair.second;
        // The quotes go round the whole pair, not the value alone: Name=Jo Li becomes "Name=Jo
        // Li".
        if (item.contains(' ') || item.contains(',') || item.contains('"'))
            item = "\"" + item.replace("\"", "\"\"") + "\"";
        items << item;
    }
    return items.join(',');
}

bool TGatewireDealFolder::Find(const QString& cmf, const QString& idType, const QString& ids, QStringList& results,
                               QStringList& exceptions, QString& error) const {
    results.clear();
    exceptions.clear();
    if (idType != "StockNumber" && idType != "DealNumber") {
        error = "Unknown deal id type " + idType;
        return false;
    }
    QStringList wanted;
    // Splitting drops zero-length parts and the trim test drops blank ones, so "12, ,13" asks for
    // 12 and 13.
    for (const QString& id : ids.split(',', Qt::SkipEmptyParts))
        if (!id.trimmed().isEmpty())
            wanted << id.trimmed();
    if (wanted.isEmpty()) {
        error = "No deal ids or stock numbers given";
        return false;
    }
    QList<TPairs> deals;
    const QStringList files = QDir(Folder).entryList({"*.deal"}, QDir::Files, QDir::Name);
    for (const QString& name : files) {
        TPairs deal = ReadDeal(QDir(Folder).filePath(name));
        const QString owner = ValueOf(deal, "CMF");
        // A deal without a CMF, or with an empty one, answers every customer.
        if (owner.isEmpty() || owner.compare(cmf.trimmed(), Qt::CaseInsensitive) == 0)
            deals << deal;
    }
    for (const QString& id : wanted) {
        bool found = false;
        for (const TPairs& deal : deals)
            if (ValueOf(deal, idType).compare(id, Qt::CaseInsensitive) == 0) {
                results << CommaText(deal);
                found = true;
                // When two files carry the same number, the first by file name answers.
                break;
            }
        if (!found)
            exceptions << QString("%1 %2 was not found").arg(idType == "StockNumber" ? "Stock number" : "Deal number", id);
    }
    error.clear();
    return true;
}
