/*
 * Runs ProcessInfo.Start off the caller's thread, so FRegEntry must outlive run().
 */
#include "registration/entry/OpenProcess.h"

#include "registration/entry/RegDocuments.h"

void TOpenProcess::run() { FRegEntry.ProcessInfo.Start(); }
