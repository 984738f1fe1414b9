#pragma once
#include <QString>

// A second start of the program by the same user while the first one runs: the running copy is
// asked to come to the front, and the clerk is told why this start goes no further (a window
// brought forward by another process may stay behind what the desktop shows in front).
namespace TSecondStart {
// The text shown; raised tells whether the running copy answered the request.
QString Text(bool raised);
// Asks the holder of instanceName to come forward and says so; true when it answered.
bool Tell(const QString& instanceName);
} // namespace TSecondStart
