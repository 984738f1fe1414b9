#pragma once
#include <QString>

// Where the station keeps its data and where the program lies.
// DataRoot() stands in for the machine's common application-data folder:
// $PLATEWELL_DATA_ROOT when set, else the user's generic data folder (~/.local/share).
// It returns an empty string when neither can be obtained; callers must stop then,
// never fall back to the current folder.
class TPlatformFolders {
public:
    static QString DataRoot();
    // The executable's own folder ("beside the program"); tests may point it elsewhere.
    static QString ProgramFolder();
    static void SetProgramFolder(const QString& folder);
    // Folder for lock files and local sockets of this user's desktop session, never one shared
    // with other users.
    static QString RuntimeFolder();
    // The program's own folder below the data root (DataRoot()/Platewell); empty without a data root.
    static QString ProgramDataFolder();
    // The one place for work files and folders (backup snapshots, temporary copies, import work
    // files): ProgramDataFolder()/tmp, created owner-only on each call. Start-up of the single
    // running instance empties it, so nothing in it outlives a crash. Empty without a data root.
    static QString WorkFolder();
};
