#include "registration/CloseProgress.h"

#include "registration/OpenProcess.h"
#include "registration/RegDocuments.h"

void TCloseProgress::run() {
    if (Starter)
        Starter->wait();
    while (!FRegEntry.FDocsLoaded)
        msleep(TProgressIndicator::RetryMs);
    FRegEntry.ProcessInfo.End();
}
