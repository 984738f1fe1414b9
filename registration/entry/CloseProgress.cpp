/*
 * Joins the starter, if given, then polls FDocsLoaded without a timeout before ending the progress
 * indicator.
 */
#include "registration/entry/CloseProgress.h"

#include "registration/entry/OpenProcess.h"
#include "registration/entry/RegDocuments.h"

void TCloseProgress::run() {
    if (Starter)
        Starter->wait();
    while (!FRegEntry.FDocsLoaded)
        msleep(TProgressIndicator::RetryMs);
    FRegEntry.ProcessInfo.End();
}
