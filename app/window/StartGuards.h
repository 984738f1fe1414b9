#pragma once
#include <QString>

class TDataRootLock;

// The checks main() runs before start-up touches the station's data, and its last handler of
// exceptions. Each tells the clerk what stops the program; main then ends cleanly.
namespace TStartGuards {
// The first folder of the station's data (the folder itself, made when missing, then each
// folder in it) in which no file can be created; empty when every one takes a file.
QString UnwritableFolder(const QString& programDataFolder);
QString UnwritableText(const QString& folder);
// Shows UnwritableText and answers false when the data folder cannot be written.
bool CheckDataRoot(const QString& programDataFolder);

QString InUseText(const QString& folder, const QString& holder);
// Why the data folder's lock was refused: InUseText naming the holder, or what lies in the lock
// file's place.
QString LockProblemText(const TDataRootLock& lock);
// Takes the data folder's lock; answers false (after LockProblemText) when it cannot.
bool ClaimDataRoot(TDataRootLock& lock);

QString FatalText(const QString& what);
// For a catch block in main(): the current exception is written to stderr and to the error log
// in logFolder (when it can be written) and shown; the exit code to end with.
int ReportFatal(const QString& logFolder);
} // namespace TStartGuards
