#include "registration/OpenProcess.h"

#include "registration/RegDocuments.h"

void TOpenProcess::run() { FRegEntry.ProcessInfo.Start(); }
