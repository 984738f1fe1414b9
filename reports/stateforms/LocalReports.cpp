/*
 * Takes one form from deal data to paper in two calls. MakeReport copies the job's flags and paths
 * into members, has the value builder turn the company and deal rows into name/value pairs, and
 * fills the PDF with them. PrintPdfFile then sends that PDF to the printer, the outside reader or
 * the viewer. It works from the path and flags the last MakeReport stored, so MakeReport must come
 * first. Problems the builder reports are gathered along the way, and a single one stops the form
 * before it is filled.
 */
#include "reports/stateforms/LocalReports.h"

#include <QFileInfo>
#include <QProcess>

#include "database/crypto/EncQuery.h"
#include "database/engine/Field.h"
#include "platform/Messages.h"
#include "reports/stateforms/CfgSetup.h"
#include "reports/stateforms/KVList.h"
#include "reports/stateforms/Logger.h"
#include "reports/stateforms/PdfDirectPrint.h"
#include "reports/stateforms/PdfFormFill.h"
#include "reports/stateforms/PdfInfo.h"
#include "reports/stateforms/StateFormsServices.h"
#include "reports/stateforms/frmProgress.h"

namespace {
// A closed query, an empty one and a column that is not found give the same empty string, so
// callers cannot tell a missing column from a blank value.
QString FieldText(TEncQuery& qry, const QString& name) {
    TField* field = qry.Active() && !qry.IsEmpty() ? qry.FindField(name) : nullptr;
    return field ? field->AsString() : QString();
}
}  // namespace

void TLocalReports::Step(int amt) {
    if (Progress)
        Progress->Step(amt);
}

void TLocalReports::OnErrorHandler(const QString& msg) {
    // Kept in order of arrival for the summary box MakeReport shows; the log and the debug box
    // below are extras that may be absent.
    m_errors << msg;
    if (Logger)
        Logger->LogMsg(msg);
    if (m_dbgFlag)
        TMessages::Instance().ShowMessage(msg);
}

// The match is exact, case included. An import type decides alone; a transfer type also needs
// vehCond: "WR" with "L" gives "P", "WR" with "G" gives "G", and "WR" with a condition in neither
// group gives an empty code.
QString TLocalReports::AcquiredCode(const QString& regtType, const QString& vehCond) {
    static const QStringList imports{"I", "IN", "IM"}, transfers{"T", "W", "WR", "WT"}, owned{"D", "L", "X", "U", "Y"};
    if (imports.contains(regtType))
        return QStringLiteral("P");
    if (transfers.contains(regtType) && owned.contains(vehCond))
        return QStringLiteral("P");
    if (transfers.contains(regtType) && vehCond == QStringLiteral("G"))
        return QStringLiteral("G");
    return QString();
}

bool TLocalReports::MakeReport(const TPdfInfo& tbs, bool bDirectPrnt) {
    m_dbgFlag = tbs.DebugFlag() == QStringLiteral("1");
    m_acroFlag = tbs.AcroFlag() == QStringLiteral("1");
    m_acroPath = tbs.AcroPath();
    m_lfnFrm = tbs.FrmLfn();
    m_lfnFlds = tbs.FldLfn();
    m_lfnPdf = tbs.PdfLfn();
    // The object can make several reports, so the problems of the previous one must not turn up in
    // this one's message.
    m_errors.clear();
    // The steps 10, 15 and 50 here and 25 in PrintPdfFile add up to 100 for a form that is filled
    // and then sent.
    Step(10);
    TMessages& msg = TMessages::Instance();
    // The builder has plain query pointers as members, so the queries are declared before it and
    // outlive it.
    TEncQuery company, deal;
    TKVList list;
    TKVBuilder2 builder;
    builder.OnError = [this](const QString& text) { OnErrorHandler(text); };
    builder.OnDecrypt = OnDecrypt;
    builder.OnDecodeDL = [](TEncQuery& qry, const QString& cdl) { return FieldText(qry, cdl); };
    builder.OnHelpCounty = [](int n) { return TStateFormsServices::Instance().CountyName(n); };
    builder.OnAcquired = [](TEncQuery& qry, const QString&) {
        return AcquiredCode(FieldText(qry, QStringLiteral("RegtType")), FieldText(qry, QStringLiteral("VehCond")));
    };
    builder.StateCode = TStateFormsServices::Instance().StateCode();
    if (!builder.OpenDatasets(tbs, company, deal))
        return false;
    builder.BuildKVList(list);
    if (builder.Errors() > 0) {
        const int n = builder.Errors();
        // The box names what it counts: the clerk is not sent to the log to learn it.
        msg.ShowMessage(QStringLiteral("Unfortunately, ") +
                        (n == 1 ? QStringLiteral("there was 1 error.") : QStringLiteral("there were %1 errors.").arg(n)) +
                        (m_errors.isEmpty() ? QString() : u'\n' + m_errors.join(u'\n')));
        return false;
    }
    // A definition can yield no pairs without an error being counted; that case is stopped here so
    // that no blank form is produced.
    if (list.Count() == 0) {
        msg.MessageDlg(QStringLiteral("No key-value pairs!"), TMsgKind::Error, TMsgButtons::Ok);
        return false;
    }
    Step(15);
    if (m_dbgFlag)
        msg.ShowMessage(QStringLiteral("Great! We have %1 key-value pairs!").arg(list.Count()));
    const bool filled =
        TPdfFormFill::FillPdfForm(m_lfnFrm, m_lfnFlds, m_lfnPdf, list, m_dbgFlag, bDirectPrnt, m_setup.AutoSize());
    if (filled) {
        Step(50);
        if (m_dbgFlag)
            msg.MessageDlg(QStringLiteral("PDF Generate Success!!!"), TMsgKind::Information, TMsgButtons::Ok);
    } else {
        msg.MessageDlg(QStringLiteral("PDF Print FAILURE!"), TMsgKind::Error, TMsgButtons::Ok);
    }
    return filled;
}

bool TLocalReports::LaunchReader(const QString& program, const QString& file) {
    // The file is the reader's only argument; no shell sees it.
    return QProcess::startDetached(program, {file});
}

// prn is the function's own copy, so the tray work below does not reach the caller's settings.
void TLocalReports::PrintPdfFile(TPrtInfo prn) {
    TMessages& msg = TMessages::Instance();
    // Sending sits in a lambda so that each early return leaves only the sending: the last
    // progress step after it still runs, and the bar completes when nothing was printed.
    auto send = [&] {
        if (m_dbgFlag &&
            msg.MessageDlg(QStringLiteral("PrinterName  = ") + prn.PrtName + QStringLiteral("\r\nOK to print ?"),
                           TMsgKind::Confirmation, TMsgButtons::OkCancel) != mrOk)
            return;
        if (!QFileInfo(m_lfnPdf).isFile()) {
            msg.MessageDlg(QStringLiteral("No Such File: ") + m_lfnPdf, TMsgKind::Error, TMsgButtons::Ok);
            return;
        }
        const std::unique_ptr<TPrinterSet> printers = TStateFormPrinters::LoadPrinters(m_setup.PrinterSource());
        const TPrinterDef* printer = nullptr;
        // The first printer whose name matches wins, with case ignored, so "Laser1" finds
        // "LASER1".
        for (int i = 0; i < printers->Count() && !printer; ++i)
            if (printers->GetPrinter(i)->Name.compare(prn.PrtName, Qt::CaseInsensitive) == 0)
                printer = printers->GetPrinter(i);
        // No other printer is taken in its place, and the outside reader and the viewer are not
        // reached either.
        if (!printer) {
            msg.MessageDlg(QStringLiteral("The printer %1 is not installed: nothing was printed.").arg(prn.PrtName),
                           TMsgKind::Error, TMsgButtons::Ok);
            return;
        }
        TStateFormPrinters::SetTrayIdx(m_setup.PrinterSource(), *printer, prn);
        // Direct is tested first, so it wins over the outside reader even when m_acroFlag is set.
        if (prn.Direct) {
            TPdfDirectPrint::PrintPdfDirect(m_lfnPdf, prn);
        } else if (m_acroFlag) {
            // The reader is started detached: success means only that the program started, not
            // that it showed the file.
            if (!LaunchReader(m_acroPath, m_lfnPdf))
                msg.MessageDlg(QStringLiteral("Unable to launch Acrobat Reader: \r") + m_acroPath, TMsgKind::Error,
                               TMsgButtons::Ok);
        } else {
            TPdfDirectPrint::PreviewPdf(m_lfnPdf, prn);
        }
    };
    send();
    Step(25);
}
