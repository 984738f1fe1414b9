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
    // Folder for lock files and local sockets of this desktop session.
    static QString RuntimeFolder();
};
