#pragma once
#include <QString>

class QSaveFile;

// Files and folders holding personal data are kept from other users of the machine: folders
// 0700, files 0600. Every writer of the data root goes through these helpers so that a file
// written through a temporary name and renamed ends up owner-only as well.
class TPrivateFiles {
public:
    // Creates path (and missing parents) and makes path itself owner-only. False when the folder
    // cannot be created or its mode cannot be set.
    static bool MakeFolder(const QString& path);
    // Makes an existing file owner-only (read and write for the owner alone).
    static bool Restrict(const QString& path);
    // Makes the open temporary of file owner-only, then commits it; false (file cancelled) when
    // either fails, so the target is never replaced by a readable copy.
    static bool Commit(QSaveFile& file);
    // Removes everything inside the work folder. Call only while holding the single-instance
    // lock: the leftovers then belong to runs that ended without cleaning up.
    static int RemoveWorkLeftovers();
};
