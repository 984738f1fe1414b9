#pragma once
#include <QThread>

class TRegDocuments;

// Starts the progress indicator of a document load.
class TOpenProcess : public QThread {
    Q_OBJECT
public:
    explicit TOpenProcess(TRegDocuments& regEntry, QObject* parent = nullptr) : QThread(parent), FRegEntry(regEntry) {}
    TRegDocuments& FRegEntry;

protected:
    void run() override;
};
