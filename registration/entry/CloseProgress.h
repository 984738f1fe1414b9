#pragma once
#include <QThread>

class TOpenProcess;
class TRegDocuments;

// Ends the progress indicator once the documents are loaded (checks every 5 ms), after the
// starter has made its attempts.
class TCloseProgress : public QThread {
    Q_OBJECT
public:
    TCloseProgress(TRegDocuments& regEntry, TOpenProcess* starter, QObject* parent = nullptr)
        : QThread(parent), FRegEntry(regEntry), Starter(starter) {}
    TRegDocuments& FRegEntry;

protected:
    void run() override;

private:
    TOpenProcess* Starter;
};
