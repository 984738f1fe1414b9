#pragma once
#include <QString>

class TDataRootLock;

// The checks main() runs before start-up touches the station's data, and its last handler of
// exceptions. Each tells the clerk what stops the program; main then ends cleanly.
namespace TStartGuards {
// The first folder of the station's data (the folder itself, made when missing, then every
// folder below it, shallower first) in which no file can be created; empty when every one
// takes a file.
QString UnwritableFolder(const QString& programDataFolder);
// What the folder's owner and mode are and that they must change.
QString UnwritableText(const QString& folder);
// The first file of the station's data the program writes in place (a database, its journals,
// a settings file) that this user may not write; empty when there is none.
QString UnwritableFile(const QString& programDataFolder);
QString UnwritableFileText(const QString& file);
// Below this much free space on the data's disk the station does not start: its databases,
// journals and logs could not be written whole.
inline constexpr qint64 MinFreeBytes = 8 * 1024 * 1024;
// The full disk told (which folder, how much is free); empty when available is enough. role
// says what the program keeps in the folder.
QString FullDiskText(const QString& folder, qint64 available,
                     const QString& role = QStringLiteral("where Eastmoor Quor keeps the station's data"));
// Tells a full disk, then a folder or a file the program may not write, and answers false on
// either (nothing is changed, no restore is offered).
bool CheckDataRoot(const QString& programDataFolder);

QString InUseText(const QString& folder, const QString& holder);
// Why the data folder's lock was refused: InUseText naming the holder, or what lies in the lock
// file's place.
QString LockProblemText(const TDataRootLock& lock);
// Takes the data folder's lock; answers false (after LockProblemText) when it cannot: another
// program holds it, or its lock file cannot be made (a full disk, a folder it may not write).
bool ClaimDataRoot(TDataRootLock& lock);

// Why the per-user lock (the one copy per desktop session) could not be made: a full disk of
// its folder, else the file and the system's words.
QString InstanceLockText(const QString& lockFile, const QString& detail);

QString FatalText(const QString& what);
// For a catch block in main(): the current exception is written to stderr and to the error log
// in logFolder (when it can be written) and shown; the exit code to end with.
int ReportFatal(const QString& logFolder);
} // namespace TStartGuards
