/*
 * Groups the report files of a folder by the day in their names and turns those days into list
 * entries and back.
 */
#include "reports/commands/BundleList.h"

#include <QDate>
#include <QDir>
#include <QMap>

#include "reports/dispatch/dmReport.h"

QList<TBundleList::TDay> TBundleList::Scan(const QString& printerFolder) {
    QMap<QString, int> counts;  // sorted by day
    const QDir folder(printerFolder);
    const QStringList names = folder.entryList({QStringLiteral("*.rpt")}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        // A name shorter than eight characters gives a shorter text, which fails the date check
        // below.
        const QString day = name.left(8);
        if (!QDate::fromString(day, QStringLiteral("yyyyMMdd")).isValid())
            continue;
        // Adding 0 still creates the day, so a day without any complete report is listed too.
        counts[day] += name.contains(QStringLiteral("Complete."), Qt::CaseInsensitive) ? 1 : 0;
    }
    QList<TDay> days;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        days << TDay{it.key(), it.value()};
    return days;
}

QString TBundleList::Mark(int complete) {
    switch (complete) {
    case 0: return QString();
    case 1: return QStringLiteral(" C");
    case 2: return QStringLiteral(" D");
    default: return QStringLiteral(" CD");
    }
}

QStringList TBundleList::Entries(const QList<TDay>& days) {
    QStringList entries;
    for (auto it = days.crbegin(); it != days.crend(); ++it)
        entries << TdmReport::FormatMarlowDateMMDDYYYY(it->Day) + Mark(it->Complete);
    return entries;
}

// "12/16/2026 CD" gives "2026", "12" and "16", joined to "20261216"; the mark after the date is
// ignored.
QString TBundleList::DayOfEntry(const QString& entry) { return entry.mid(6, 4) + entry.mid(0, 2) + entry.mid(3, 2); }
