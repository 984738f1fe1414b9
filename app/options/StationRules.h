#pragma once
#include <QList>
#include <QString>

class TDatabase;

// One row of the company's station table.
struct TStationRow {
    qint64 Id = 0;  // 0 for a row not saved yet
    QString Name;
    QString SecurityCode;
    QString TerminalId;
};

// The rules of the options dialog's station list over the company database: station 1 is this
// station ("THIS STATION") and cannot be edited or deleted; names are unique and required;
// terminal ids are required and unique; stations that inventory items refer to are deleted
// never and edited only after a question. Messages go through TMessages.
class TStationRules {
public:
    static inline const QString TitleClerkName = QStringLiteral("THIS STATION");

    explicit TStationRules(TDatabase& company);

    QList<TStationRow> Load() const;
    bool ReferencedByInventory(qint64 id) const;

    // Before a row is edited: false (after its message) when the edit must be cancelled.
    bool CanEdit(const TStationRow& row) const;
    // Checks and stores a row (inserting a new one, which then gets its id). checks: the page
    // is showing and its station box is enabled (the checks 1-3 apply only then). On a refusal
    // the message is shown, error holds it, and nothing is stored.
    bool Save(TStationRow& row, bool checks, QString* error = nullptr);
    // "&Delete" with its messages; true when the row was deleted.
    bool Delete(const TStationRow& row);

    struct TLock {
        bool TypeGroup = false;
        bool Stations = false;   // the " Define Stations " box and its grid
        bool AddDelete = false;
        bool RemotePage = false;
    };
    // What the page enables: locked until the daily password was accepted.
    static TLock Enabling(bool unlocked, int stationType);

private:
    TDatabase& Db;
};
