#pragma once
#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <functional>

class QSaveFile;

// Files and folders holding personal data are kept from other users of the machine: folders
// 0700, files 0600. Every writer of the data root goes through these helpers so that a file
// written through a temporary name and renamed ends up owner-only as well.
class TPrivateFiles {
public:
    // The mode of such files, for writers that open one themselves (logs appended to).
    static constexpr QFileDevice::Permissions FileMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

    // Creates path (and missing parents) and makes path itself owner-only. False when the folder
    // cannot be created or its mode cannot be set.
    static bool MakeFolder(const QString& path);
    // Makes an existing file owner-only (read and write for the owner alone).
    static bool Restrict(const QString& path);
    // Makes path an owner-only file before a library opens it: an existing file is restricted,
    // a missing one created empty and owner-only (SQLite then gives its journal files the same
    // mode). False when the file cannot be created or restricted.
    static bool Prepare(const QString& path);
    // Makes the open temporary of file owner-only, then commits it; false (file cancelled) when
    // either fails, so the target is never replaced by a readable copy.
    static bool Commit(QSaveFile& file);
    // Writes bytes to path whole or not at all, owner-only: the new text goes to a temporary
    // file, is flushed to disk and renamed over path. The temporary lies in the work folder when
    // path is inside the program's data folder (so a crash leaves nothing beside path, and the
    // next start removes it), else beside path. beforeRename (tests) runs between the two steps;
    // closing the file there makes the write fail.
    // False when any step fails; path is then untouched.
    static bool Write(const QString& path, const QByteArray& bytes,
                      const std::function<void(QFileDevice&)>& beforeRename = {});
    // The folder for the temporary of a file written to path (see Write).
    static QString TemporaryFolderFor(const QString& path);
    // Removes everything inside the work folder. Call only while holding the single-instance
    // lock: the leftovers then belong to runs that ended without cleaning up.
    static int RemoveWorkLeftovers();
};
