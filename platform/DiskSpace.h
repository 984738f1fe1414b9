#pragma once
#include <QString>
#include <functional>

// How much room a folder's disk has, judged the same way wherever a full disk is told (the
// start, the backup): the nearest folder of a path that is there, and its file system's free
// bytes for this user.
class TDiskSpace {
public:
    // The path itself when it is a folder, else the nearest folder above it that is there.
    static QString NearestFolder(const QString& path);
    // Free bytes of the disk of path's nearest folder; -1 when the file system cannot be asked.
    static qint64 Available(const QString& path);
    // How every full disk is told, its reason to follow: "The disk of the folder\n<folder>\n<role>
    // is full: <n> KB free" (available in bytes; below nought is nought).
    static QString FullText(const QString& folder, const QString& role, qint64 available);
    // Answers Available in place of the file system (a test's full disk); empty: the file system.
    static void SetProbe(std::function<qint64(const QString& folder)> probe);
};
