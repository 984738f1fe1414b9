#pragma once
#include <QDateTime>
#include <QString>

// The federal title-history request of a vehicle inquiry by VIN, over the web-service library
// (record TNMVTISParams). The library leaves "NMVTIS.PDF" in the current folder; it is copied
// into CopyFolder as "NMVTIS_<ddhhnnss>_<last 4 of the VIN>.pdf" (a taken name gets "_2",
// "_3", ... so an older report is never replaced nor opened instead) and the copy is opened.
// Without a report, a consent page the service names is opened (http and https only); else
// the service's message shows in an error box. A status "D009" (report being prepared) is
// asked once more, ignoring an error of that second call; an error of the first call passes
// on. The access value travels in HublinkToken and is never logged or shown.
struct TTitleHistoryContext {
    QString CMF, Version, UserId, HardwareId, LocalIP, AccessValue;
    QString CopyFolder;  // the data folder's "NMVTIS" folder
    QDateTime Now;
};

class TTitleHistory {
public:
    // The path of the opened copy, or "" when none was made.
    static QString Request(const QString& vin, bool forceNewReport, const TTitleHistoryContext& context);
    // The copy's file name for a VIN at a moment, before any "_n" is added.
    static QString CopyName(const QString& vin, const QDateTime& now);
};
