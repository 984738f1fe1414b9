#pragma once
#include <QString>

// The daily run's record of the accounting postings it started and ended, one line per company
// and posting day. The posting talks to the dealer's system and cannot be undone or repeated
// safely, so a company whose posting was started and never ended (the program died inside it)
// is not posted again; the run says it must be checked by hand. Each change rewrites the file
// by way of a temporary name and is on disk before the posting goes on.
class TPostingJournal {
public:
    enum TState { psNone, psStarted, psDone };

    explicit TPostingJournal(const QString& fileName) : FFileName(fileName) {}

    TState State(int companyId, const QString& day) const;
    // False when the journal cannot be written (the posting must not start then).
    bool MarkStarted(int companyId, const QString& day);
    bool MarkDone(int companyId, const QString& day);
    // Drops the lines of days other than keepDay (called once a run has succeeded).
    bool Prune(const QString& keepDay);

    const QString& FileName() const { return FFileName; }

private:
    bool Set(int companyId, const QString& day, const QString& state);

    QString FFileName;
};
