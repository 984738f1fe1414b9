#pragma once
#include <QString>
#include <QStringList>

namespace CUImport {

// What one ImportFiles call passes to the handlers: written into every imported deal, and the
// control numbers of the deals imported so far (in order, duplicates allowed).
struct TImportState {
    QString CompanyCode;
    QString VersionText;
    qint32 ProcType = 0;   // 0 one-step processing, any other value two-step
    QStringList Controls;
};

} // namespace CUImport
