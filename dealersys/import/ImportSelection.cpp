/*
 * Writes import table rows as text and takes that text apart again for the selection list. RowText
 * puts the items down in column order, and Value, Values and ItemOf read them back through one
 * parser, Pairs, so both sides have to agree on quotes, commas and the first equals sign. ItemOf
 * picks most columns by position, counting from 1, so the order of the columns given to RowText
 * decides what the list shows.
 */
#include "dealersys/import/ImportSelection.h"

#include "database/engine/DataSet.h"

namespace {

struct TPair {
    QString Name, Value;
};

// The "name=value" items of a row text; an item may be enclosed in double quotes (commas
// inside do not separate).
QList<TPair> Pairs(const QString& rowText) {
    QList<TPair> pairs;
    QString item;
    bool quoted = false;
    // An empty item is dropped, which is why the comma that ends a row text adds no entry. The
    // split is at the first equals sign: "A=x=y" gives A with the value "x=y".
    auto flush = [&] {
        if (!item.isEmpty()) {
            const qsizetype eq = item.indexOf(QLatin1Char('='));
            if (eq >= 0)
                pairs << TPair{item.left(eq), item.mid(eq + 1)};
            else
                pairs << TPair{item, QString()};
        }
        item.clear();
    };
    for (const QChar c : rowText) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (c == QLatin1Char(',') && !quoted)
            flush();
        else if (c == QLatin1Char('\r') && !quoted)
            continue;
        else
            item += c;
    }
    flush();
    return pairs;
}

} // namespace

QString TImportSelection::RowText(TDataSet& table, const QStringList& columns) {
    QString text;
    for (const QString& column : columns) {
        QString value;
        // A column the table lacks still gets its item, with an empty value, so the positions
        // ItemOf counts on do not shift.
        if (column.compare(QLatin1String("TEMP"), Qt::CaseInsensitive) != 0)
            if (TField* f = table.FindField(column))
                value = f->AsString();
        text += QLatin1Char('"') + column + QLatin1Char('=') + value + QLatin1String("\",");
    }
    return text + QLatin1Char('\r');
}

QStringList TImportSelection::RowTexts(TDataSet& table, const QStringList& columns) {
    QStringList texts;
    for (table.First(); !table.Eof(); table.Next())
        texts << RowText(table, columns);
    return texts;
}

QString TImportSelection::Value(const QString& rowText, const QString& name) {
    for (const TPair& p : Pairs(rowText))
        if (p.Name.compare(name, Qt::CaseInsensitive) == 0)
            return p.Value;
    return QString();
}

QStringList TImportSelection::Values(const QString& rowText) {
    QStringList values;
    for (const TPair& p : Pairs(rowText))
        values << p.Value;
    return values;
}

TImportSelection::TItem TImportSelection::ItemOf(const QString& rowText) {
    const QStringList v = Values(rowText);
    auto col = [&v](int i) { return i - 1 < v.size() ? v[i - 1] : QString(); };
    const QString firstName = Value(rowText, QStringLiteral("imp_Buyer1FirstName"));
    TItem item;
    item.Control = col(1);
    if (col(2).compare(QLatin1String("L"), Qt::CaseInsensitive) == 0) {
        QString name = col(3);
        if (!col(6).isEmpty())
            name += QLatin1String(", ") + firstName;
        if (col(3).isEmpty())
            name = col(6);
        // Everything from " LSE" on is cut, an added first name too: "SMITH LSE, JOHN" becomes
        // "SMITH".
        if (const qsizetype at = name.indexOf(QLatin1String(" LSE")); at >= 0)
            name.truncate(at);
        item.Name = name;
    } else {
        QString name = col(3);
        if (!col(4).isEmpty())
            name += QLatin1String(", ") + firstName;
        if (col(3).isEmpty())
            name = col(4);
        item.Name = name;
    }
    item.VIN = col(7);
    item.Status = QStringLiteral("Available");
    return item;
}
