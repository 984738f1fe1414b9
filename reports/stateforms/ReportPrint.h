#pragma once
#include <QString>

#include "reports/stateforms/ConfigSet.h"
#include "reports/stateforms/KVBuilder2.h"

class TCfgSetup;
class TfrmProgress;

enum TPrintKind { PK_PrintReport };

// What one print run of a deal's forms shares.
struct TReportInfo {
    QString logPath, srcPath, rptPath, acroPath;
    QString compCMF, compID, compDBN, compSRC, queryTBLS, queryDBN, querySRC, control;
    QString dealTypKey, dealTypTxt;
    TPrintKind prtKind = PK_PrintReport;
};

// Prints one form of a deal: checks its files and folders, builds the parameters, fills and
// sends it on, logging every step to the forms log. Every failure ends only this form.
class TReportPrint {
public:
    // The pause before and after a form, during which windows keep painting (zero in tests).
    static inline int PauseMs = 200;

    explicit TReportPrint(const TCfgSetup& setup) : m_setup(setup) {}
    void Setup(const TReportInfo& nfo, const TChoiceItem& chc, TfrmProgress* prg, TNotifyCrypt cyp);
    void Print();

    // A name that may form a path: not empty, no folder separators, not "." or "..".
    static bool IsPlainName(const QString& name, bool allowEmpty = false);
    static QString OutputFile(const TReportInfo& nfo, const TChoiceItem& chc);
    static void Pause(int ms);

private:
    const TCfgSetup& m_setup;
    TReportInfo m_nfo;
    TChoiceItem m_chc;
    TfrmProgress* m_prg = nullptr;
    TNotifyCrypt m_cyp;
};
