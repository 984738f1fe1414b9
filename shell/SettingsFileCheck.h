#pragma once
#include <QString>

// Whether a station's settings file (CONFIG.INI) can be read before the station relies on it.
// The profile reader takes any bytes and reads what it cannot make out as absent, so a lost or
// garbled file would put every setting back to its default without a word; this tells which.
// A file is unreadable when it cannot be opened, holds bytes no text file holds (NUL and the
// other control characters but tab, CR and LF), a section line without its "]", or entries but
// no section at all. An empty file counts as missing.
class TSettingsFileCheck {
public:
    enum class TState { Sound, Missing, Unreadable };
    struct TResult {
        TState State = TState::Sound;
        QString Reason; // why it is unreadable ("line 3 is a broken section line")
    };

    static TResult Judge(const QString& file);
    // Renames an unreadable file aside beside itself (file + ".unreadable-" + the time, a number
    // added when that name is taken), never over another file; the new path, or empty when it
    // could not be renamed.
    static QString KeepAside(const QString& file);
    // What the clerk is told; keptAs empty when nothing was kept.
    static QString Message(const QString& file, const TResult& result, const QString& keptAs);
};
