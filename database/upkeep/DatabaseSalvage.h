#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// What one table kept when a damaged database was written anew.
struct TSalvagedTable {
    QString Name;
    qint64 Kept = 0;
    // Rows that could not be read. When the table's count could not be read either, LostKnown is
    // false and Lost is the width of the rowid ranges that could not be read (at most that many).
    qint64 Lost = 0;
    bool LostKnown = true;
    // A page of it could not be read.
    bool Unreadable = false;
    // Its layout was unreadable and came from the pristine twin; none of its rows were read.
    bool FromTwin = false;
    // It kept no row, though it held rows or may have.
    bool Emptied = false;
};

struct TSalvageResult {
    QString KeptAs;           // the folder holding the damaged file (and its journal files) as it was
    QList<TSalvagedTable> Tables;
    QStringList Notes;        // what else could not be taken over (an index, a trigger)
    QString Folder;
    // The rebuilt copy when it was not put in place: a table lost every row (Emptied names them).
    QString Waiting;
    QStringList Emptied() const;
};

// Writes a folder's damaged database anew: every table, index and trigger the file still
// describes, every row SQLite can still read of every table (read past unreadable pages by
// rowid), into a fresh file that replaces the damaged one once it passes the integrity check.
// The damaged file, its -wal and -shm are first copied as they are into a folder "Damaged
// <date time>" beside it, for support. Tables (and layout rows of the layout store) the file no
// longer describes come from the twin folder's database when one is given; where the file's own
// layout of a table is lost (a malformed layout text, a lost first page) its rows are read
// through the twin's layout, in a work copy of the damaged file.
//
// Raises EUpkeepError, the folder left as it was, when the damaged file cannot be kept aside,
// nothing of it can be read and there is no twin, or the fresh file cannot be written or does
// not pass the check. The caller has closed every connection to the folder.
class TDatabaseSalvage {
public:
    // A copy in which a table that held rows kept none is left waiting (TSalvageResult::Waiting)
    // and the damaged file stays in place until Adopt puts the copy there.
    static TSalvageResult Run(const QString& folder, const QString& twinFolder = QString());
    static void Adopt(TSalvageResult& result);
    // One line per table that lost rows, or that none were lost; the kept-aside folder last.
    static QStringList Summary(const TSalvageResult& result);

private:
    static void Adopt(const QString& folder, const QString& fresh, const QString& aside);
};
