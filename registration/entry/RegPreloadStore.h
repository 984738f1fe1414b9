#pragma once
#include <QString>

class TRegDataModule;

// The preload requests of "New Transaction" in the module's preload inquiry table (InqPreTbl):
// emptying it before a preload, one request row per reference, and a request's row removed
// once its answer is read. A write posts at once; Remove works on the row the caller has
// positioned the table on. Raises EDatabaseError when a write fails.
class TRegPreloadStore {
public:
    explicit TRegPreloadStore(TRegDataModule& dm) : Dm(dm) {}

    // Opens the table when closed and empties it.
    void Clear();
    // A request for the deal control: its row under reference (an older row of that reference
    // replaced), asking the host by transfer option and requestor for request; templateId is
    // the template the deal will take.
    void AddRequest(const QString& reference, const QString& control, int templateId, const QString& transfer,
                    const QString& requestor, const QString& request);
    // Deletes the row the table stands on.
    void Remove();

private:
    TRegDataModule& Dm;
};
