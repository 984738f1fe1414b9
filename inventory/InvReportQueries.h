#pragma once
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// What the user chose in the "Inventory Reporting" window.
struct TInvReportSelection {
    bool SelectedStations = false;   // " Stations " on "Selected"
    QList<int> StationIds;           // marked station rows
    QStringList StationNames;
    int StationRows = 0;             // rows of the station grid
    bool SelectedSeries = false;     // " Series " on "Selected"
    QList<int> TypeIds;              // marked type rows (IvSelectIdCode)
    QStringList TypeDescriptions;
    int TypeRows = 0;
    QString Statuses;                // letters of the checked status boxes (Detail)
};

// One count row of the Status and Summary reports.
struct TInvStatusCount {
    QString Description;
    QString Status;
    int Count = 0;
};

// One line of the Summary report.
struct TInvCrossTabLine {
    QString Description;
    QMap<QChar, int> Counts;   // by status letter, only the letters of the columns
    int Total = 0;
};

// The selections of the four inventory reports. Every name, description and id of a selection
// is a bound parameter of an IN-list; items without a station stand for station 1.
class TInvReportQueries {
public:
    // The status letters of the Summary columns, left to right.
    static const QString CrossTabLetters;

    // Detail: the items of the selection, ordered by station, series and serial.
    static QString DetailSql(const TInvReportSelection& sel, QVariantMap& params);
    // Master: the stations (all, or the marked names), ordered by name.
    static QString MasterStationsSql(const TInvReportSelection& sel, QVariantMap& params);
    // Master: the series (all, or those of the marked type descriptions).
    static QString MasterSeriesSql(const TInvReportSelection& sel, QVariantMap& params);
    // Master: on-hand (A, S, U) and total items per series and station.
    static QString MasterCountsSql();
    // Status and Summary: item counts per series description and status.
    static QString StatusCountSql();
    // The Summary's lines from the count rows (ordered by description): letters outside the
    // columns are neither shown nor added.
    static QList<TInvCrossTabLine> CrossTab(const QList<TInvStatusCount>& rows);

    // ":name0, :name1, ..." with the values added to params.
    template <typename T>
    static QString InList(const QString& name, const QList<T>& values, QVariantMap& params) {
        QStringList marks;
        for (qsizetype i = 0; i < values.size(); ++i) {
            const QString key = name + QString::number(i);
            marks << QLatin1Char(':') + key;
            params.insert(key, values.at(i));
        }
        return marks.join(QStringLiteral(", "));
    }
};
