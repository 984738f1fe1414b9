#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

class TLogFile;

// The daily run's recovery of the current company's deals from the host: the transaction list
// of the days since the last run recovered into the registration rows (the host pass), and the
// document status of the deals waiting for review. The recovery tables of the company are
// scratch tables: emptied before they are filled and after the run. Host exchanges go through
// TRecoveryServices. User-interface thread only.
class TOvernightRecovery {
public:
    explicit TOvernightRecovery(TLogFile* log) : Log(log) {}

    // The host pass of the current company; the host link is already open. True when the list
    // request and the recovery of the listed deals succeeded (an empty list succeeds).
    bool HostPass(int stationType, const QDate& from, const QDate& to);
    // Opens the host link for the company, asks the status of the documents of every deal in
    // status P or R with VehRecallInd "2", and closes the link. True when the recovery ran and
    // succeeded (the caller ignores the outcome).
    bool DocumentStatus();

    // The list after the deals already completed here (status T) are taken out, last first.
    QStringList DiscardCompleted(const QStringList& list);

private:
    void Info(const QString& text);
    // Fills the recovery table with one RCVR row per control number (one transaction).
    void BuildRecoveryRows(const QStringList& controls);
    // False (nothing emptied) while a send runs.
    bool EmptyRecoveryTables();

    TLogFile* Log;
};
