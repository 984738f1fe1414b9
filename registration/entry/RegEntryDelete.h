#pragma once
#include <QString>

class TfrmRegEntry;

// The entry form's Delete: by the deal's letter and type it refuses, backs the deal out at the
// host (asking first), backs it out locally, returns it to the desk, or deletes the desktop
// record; reserved stock goes back to the inventory on the way. It owns what one Delete keeps
// between its steps: the letter the deal had before its backout and the stock's disposition.
class TRegEntryDelete {
public:
    explicit TRegEntryDelete(TfrmRegEntry& form) : Form(form) {}
    void Delete();

private:
    bool AskBackout();
    // Sends the backout of the shown deal; refused when its letter allows none.
    bool SendBackout(bool& refused);
    void RestoreAfterFailedBackout();
    void ApplyBackoutResult();
    bool SetRowLetter(const QString& letter, const QString& transType);

    TfrmRegEntry& Form;
    QString BackoutLetter;  // "" when none was sent
    int BackoutDisposition = 0;
};
