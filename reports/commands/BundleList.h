#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// The days of the saved bundle reports in a company's printer folder. The bundle run names
// each file by its day (yyyymmdd) followed by the report ("20261216Complete.rpt",
// "20261216TempComplete.rpt", "20261216Void.rpt", ...). A day counts its files whose names
// hold "Complete."; its list entry is the day as mm/dd/yyyy and a mark for that count.
// Extension and "Complete." are matched in any letter case; files whose name does not begin
// with a real day are not bundle files and are left out.
class TBundleList {
public:
    struct TDay {
        QString Day;    // yyyymmdd
        int Complete = 0;
    };

    // The days found, oldest first (an absent folder has none).
    static QList<TDay> Scan(const QString& printerFolder);
    // "" for 0, " C" for 1, " D" for 2, " CD" for 3 or more.
    static QString Mark(int complete);
    // The list entries, newest day first.
    static QStringList Entries(const QList<TDay>& days);
    // The day (yyyymmdd) of an entry: characters 7-10, 1-2 and 4-5 of "mm/dd/yyyy ...".
    static QString DayOfEntry(const QString& entry);
};
