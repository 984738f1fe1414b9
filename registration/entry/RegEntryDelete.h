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
    // Told when the deal to delete may be held by the host (its answer is not known yet).
    static inline const QString AwaitsRecoveryText = QStringLiteral(
        "The host's answer for this registration is not known. It cannot be deleted until a recovery from the "
        "host (Tools > Recover...) has answered for it.");

private:
    // The road the deal's letter and type give; false when the Delete stops there.
    bool TakeRoad(const QString& control, bool wasComplete, bool& issued);
    // Asks, sends the backout and disposes of the deal's stock; issued when it stays issued.
    bool BackOutAtHost(const QString& control, bool wasComplete, bool& issued);
    // Back to the desk, or (when the clerk says so) the desktop record goes; false when the deal is gone.
    bool Finish(const QString& control, bool issued);
    bool AskBackout();
    // Sends the backout of the shown deal; refused when its letter allows none.
    bool SendBackout(bool& refused);
    void RestoreAfterFailedBackout();
    void ApplyBackoutResult();
    bool SetRowLetter(const QString& letter, const QString& transType);

    TfrmRegEntry& Form;
    QString BackoutLetter; // "" when none was sent
    int BackoutDisposition = 0;
};
