#pragma once
#include <QString>
#include <QStringList>

class TInvDM;

// Marks single items of a received range as missing or damaged: fills the work table
// (NivaPosTmp) with one row per received item of the current order line (NivaPosTbl), lets the
// rows' statuses be set by key, and splits the line into runs of consecutive items with the
// same status. The work table never holds more rows than the line's receipt count, and the
// split, with the work table emptied, is one transaction.
class TPoMissingDamage {
public:
    // Saves the current line's values; titleClerk: the station keeps new stock unassigned.
    TPoMissingDamage(TInvDM& dm, bool titleClerk);
    ~TPoMissingDamage();

    // Empties the work table and fills it from the saved line (the insert guard is off while
    // it fills, then on again). Answers the rows made.
    int Fill();
    // The status texts the grid offers (damaged, missing, and available or unassigned).
    QStringList StatusChoices() const;
    // A key typed on the current work row; false when the key sets nothing.
    bool KeyStatus(QChar key);
    // Splits the line by the work rows' statuses and empties the work table.
    void Split();

    int RemainingQty() const { return Remaining; }

private:
    QString DefaultStatus() const;
    QString StatusOfLetter(const QString& letter) const;

    TInvDM& Dm;
    bool TitleClerk;
    QString BeginTemplate;
    qint64 PoNumber = 0;
    QString OrderDate, TagCode, Description, SerialLow, SerialHigh, LineStatus;
    bool ForceClose = false;
    bool Placeholder = false;
    int ReceiptCount = 0;
    int Remaining = 0;
};
