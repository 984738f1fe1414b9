#pragma once
#include <QString>
#include <QStringList>

#include "reports/stateforms/KVBuilder2.h"
#include "reports/stateforms/PrinterSet.h"

class TCfgSetup;
class TEncQuery;
class TLogger;
class TPdfInfo;
class TfrmProgress;

// Fills one form and sends it on: value builder, fill, then the printer, the outside reader
// or the internal viewer.
class TLocalReports {
public:
    explicit TLocalReports(const TCfgSetup& setup) : m_setup(setup) {}
    TfrmProgress* Progress = nullptr;
    TLogger* Logger = nullptr;
    TNotifyCrypt OnDecrypt;

    bool MakeReport(const TPdfInfo& tbs, bool bDirectPrnt);
    void PrintPdfFile(TPrtInfo prn);

    // The acquisition code of a deal from its RegtType and VehCond.
    static QString AcquiredCode(const QString& regtType, const QString& vehCond);
    static bool LaunchReader(const QString& program, const QString& file);

private:
    void OnErrorHandler(const QString& msg);
    void Step(int amt);

    const TCfgSetup& m_setup;
    bool m_dbgFlag = false;
    // What the value building of the current report found wrong, in order.
    QStringList m_errors;
    bool m_acroFlag = false;
    QString m_acroPath, m_lfnFrm, m_lfnFlds, m_lfnPdf;
};
