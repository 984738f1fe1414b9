#pragma once
#include <QString>
#include <QThread>
#include <memory>

class TRegDocuments;
class TUiHandOver;

// Loads the document types and the deal's documents for the entry form. Runs as a worker but
// hands every step that touches controls, tables or ini files (and the service calls) to the
// user-interface thread; the form's closing cancels the hand-over and the load stops at once.
class TDocImageThread : public QThread {
    Q_OBJECT
public:
    TDocImageThread(TRegDocuments& regEntry, const QString& controlNum, QObject* parent = nullptr);
    ~TDocImageThread() override;

    TRegDocuments& FRegEntry;
    const QString FControlNum;
    // Stops the load: cancels the hand-over (user-interface thread).
    void Stop();

protected:
    void run() override;

private:
    std::unique_ptr<TUiHandOver> HandOver;
};
