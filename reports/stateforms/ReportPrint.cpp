/*
 * Takes one form from its source files to a filled PDF and on to the printer. Setup stores the
 * run, the form choice, the progress window and the decrypt callback, and must be called before
 * Print, which works from these copies and the shared setup. Print checks names, folders and
 * files, packs the paths and company data into a TPdfInfo and the printer choices into a TPrtInfo,
 * and passes both to TLocalReports.
 */
#include "reports/stateforms/ReportPrint.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <memory>

#include "platform/Messages.h"
#include "reports/stateforms/CfgSetup.h"
#include "reports/stateforms/LocalReports.h"
#include "reports/stateforms/Logger.h"
#include "reports/stateforms/PdfInfo.h"
#include "reports/stateforms/PrinterSet.h"
#include "reports/stateforms/frmProgress.h"

// Compares "." and ".." with the whole name, so "UTA" and "a..b" pass while ".." and "a/b" fail.
// Both kinds of slash are refused on every platform.
bool TReportPrint::IsPlainName(const QString& name, bool allowEmpty) {
    if (name.isEmpty())
        return allowEmpty;
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0)) &&
           name != QStringLiteral(".") && name != QStringLiteral("..");
}

// Adds no separator after rptPath, so the path must already end in one: "out/", "12", "345" and
// "UTA" give "out/12_345_UTA.pdf". An empty compCMF leaves a name that starts with the underscore.
QString TReportPrint::OutputFile(const TReportInfo& nfo, const TChoiceItem& chc) {
    return nfo.rptPath + nfo.compCMF + QLatin1Char('_') + nfo.control + QLatin1Char('_') + chc.FileName +
           QStringLiteral(".pdf");
}

// Runs the event loop while waiting, so timers and clicks are handled inside this call and may
// re-enter the program. The short sleep keeps the loop from using a whole processor core. With 0
// ms the loop body is not entered.
void TReportPrint::Pause(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

// Copies nfo and chc, so later changes by the caller have no effect on Print. The progress window
// is only borrowed: it may be null, else it must live until Print returns.
void TReportPrint::Setup(const TReportInfo& nfo, const TChoiceItem& chc, TfrmProgress* prg, TNotifyCrypt cyp) {
    m_nfo = nfo;
    m_chc = chc;
    m_prg = prg;
    m_cyp = std::move(cyp);
    if (m_prg) {
        m_prg->SetControl(nfo.control);
        m_prg->SetDealType(nfo.dealTypTxt);
        m_prg->SetCaption(chc.Caption);
    }
}

void TReportPrint::Print() {
    TMessages& msg = TMessages::Instance();
    const bool dbg = m_setup.DbgFlag();
    const bool acro = m_setup.AcroFlag();
    // The log folder is made before the logger that uses it, so this failure is shown in a box but
    // not logged.
    if (!QDir().mkpath(m_nfo.logPath)) {
        msg.MessageDlg(QStringLiteral("Unable to create loggin directory\r\nReport cancelled."), TMsgKind::Error,
                       TMsgButtons::Ok);
        return;
    }
    auto logger = std::make_unique<TLogger>(m_nfo.logPath, nullptr, std::make_unique<std::mutex>());
    logger->LogMsg(QStringLiteral("Processing: ") + m_chc.Caption);
    auto fail = [&](const QString& text) {
        logger->LogMsg(text);
        msg.MessageDlg(text, TMsgKind::Error, TMsgButtons::Ok);
    };
    // The company code, control number and form name become parts of file names: only plain
    // names may do so.
    if (!IsPlainName(m_chc.FileName) || !IsPlainName(m_nfo.control) || !IsPlainName(m_nfo.compCMF, true)) {
        fail(QStringLiteral("Invalid file name: ") + m_nfo.compCMF + QLatin1Char('_') + m_nfo.control + QLatin1Char('_') +
             m_chc.FileName);
        return;
    }
    const QString frm = m_nfo.srcPath + m_chc.FileName + QStringLiteral(".pdx");
    const QString flds = m_nfo.srcPath + m_chc.FileName + QStringLiteral(".flds");
    const QString rptd = m_nfo.srcPath + m_chc.FileName + QStringLiteral(".rptd");
    const QString pdf = OutputFile(m_nfo, m_chc);
    // The input files are checked before the pause and before the progress window starts.
    if (!TStateFormPrinters::IsExistingFile(frm))
        return fail(QStringLiteral("Form File Missing: ") + frm);
    if (!TStateFormPrinters::IsExistingFile(flds))
        return fail(QStringLiteral("Field descriptors Missing: ") + flds);
    if (!TStateFormPrinters::IsExistingFile(rptd))
        return fail(QStringLiteral("RptDef File Missing: ") + rptd);
    if (acro && !TStateFormPrinters::IsExistingFile(m_nfo.acroPath))
        return fail(QStringLiteral("Acrobat Reader Missing: ") + m_nfo.acroPath);
    if (!m_setup.EnsureRptPath())
        return fail(QStringLiteral("Unable to create reports directory\r\nReport cancelled."));
    Pause(PauseMs);
    if (m_prg)
        m_prg->Start();

    TPdfInfo info;
    try {
        info.SetAcroPath(m_nfo.acroPath);
        info.SetControl(m_nfo.control);
        info.SetDealType(m_nfo.dealTypKey);
        info.CompanyHow = EH_ByCMF;
        info.SetCompanyID(m_nfo.compID);
        info.SetCompanyCMF(m_nfo.compCMF);
        info.SetCompanyDBN(m_nfo.compDBN);
        info.SetCompanySRC(m_nfo.compSRC);
        info.SetQueryTBLS(m_nfo.queryTBLS);
        info.SetQueryDBN(m_nfo.queryDBN);
        info.SetQuerySRC(m_nfo.querySRC);
        info.SetFrmLfn(frm);
        info.SetFldLfn(flds);
        info.SetRptDefLfn(rptd);
        info.SetPdfLfn(pdf);
        info.SetDebugFlag(dbg ? QStringLiteral("1") : QStringLiteral("0"));
        info.SetAcroFlag(acro ? QStringLiteral("1") : QStringLiteral("0"));
    } catch (const EPdfInfoRange& e) {
        // Paths too long for the parameter pool end this form, not the program.
        return fail(QStringLiteral("Form parameters too long: ") + QString::fromUtf8(e.what()));
    }
    if (dbg)
        info.ShowInfo();

    TPrtInfo prt;
    prt.PrtName = m_chc.Printer;
    prt.BinName = m_chc.PaperBin;
    prt.TrayIdx = 0;
    prt.Collate = 1;
    prt.Copies = m_chc.Copies;
    prt.Orient = 1;
    prt.Direct = m_chc.Direct;
    {
        // The inner scope destroys reports before the second pause, while the logger and progress
        // window it points to still exist.
        TLocalReports reports(m_setup);
        reports.Progress = m_prg;
        reports.Logger = logger.get();
        reports.OnDecrypt = m_cyp;
        // Printing depends on MakeReport returning true.
        if (reports.MakeReport(info, m_chc.Direct))
            reports.PrintPdfFile(prt);
    }
    Pause(PauseMs);
    if (m_prg)
        m_prg->Stop();
}
