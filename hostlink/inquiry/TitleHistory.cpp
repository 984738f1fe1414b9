/*
 * Requests a title-history report for a VIN and stores it under a name of its own. The service
 * call fills the parameter record and leaves the report in the current folder, from where it is
 * copied, removed and opened. Without a report the consent page is tried, then the service's
 * message is shown.
 */
#include "hostlink/inquiry/TitleHistory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "hostlink/webservices/NMVTISParams.h"
#include "platform/Messages.h"
#include "platform/ShellOpen.h"

QString TTitleHistory::CopyName(const QString& vin, const QDateTime& now) {
    // The name has no month or year: a VIN ending in 4567 on the 5th at 14:03:09 gives
    // "NMVTIS_05140309_4567.pdf". The same name can therefore come up again, and Request numbers
    // it.
    return "NMVTIS_" + now.toString("ddhhmmss") + "_" + vin.right(4) + ".pdf";
}

QString TTitleHistory::Request(const QString& rawVin, bool forceNewReport, const TTitleHistoryContext& c) {
    const QString vin = rawVin.trimmed();
    TNMVTISParams params(c.CMF, c.Version, "QZ", c.UserId, c.HardwareId);
    params.CompName = "Marlow";
    params.VIN = vin;
    params.JSIFormat = "L";
    params.TitleBrandFormat = "L";
    params.ReportFormat = "PDF";
    params.BatchNumber.clear();
    params.RequestedBy = "Platewell";
    params.IPAddress = c.LocalIP;
    params.PortNumber = "80";
    params.Status.clear();
    params.Override = forceNewReport ? "Y" : "N";
    params.HublinkToken = c.AccessValue;
    CallNMVTIS(params);
    // The second call reuses the same record, so the tests below see its outcome.
    if (params.Status == "D009")
        CallNMVTISSafe(params);

    const QString report = QDir::current().filePath("NMVTIS.PDF");
    if (params.Result && QFile::exists(report)) {
        QDir().mkpath(c.CopyFolder);
        const QString name = CopyName(vin, c.Now);
        QString target = QDir(c.CopyFolder).filePath(name);
        // Counting starts at 2, so the first taken name leads to "..._4567_2.pdf". The free name
        // matters because QFile::copy does not overwrite.
        for (int n = 2; QFileInfo::exists(target); ++n)
            target = QDir(c.CopyFolder).filePath(QFileInfo(name).completeBaseName() + QStringLiteral("_%1.pdf").arg(n));
        if (!QFile::copy(report, target)) {
            TMessages::Instance().MessageDlg("Unable to save the title-history report as " + target, TMsgKind::Error,
                                             TMsgButtons::Ok);
            return {};
        }
        // Removed after the copy succeeded, so that a later request does not find this report and
        // take it for its own.
        QFile::remove(report);
        // Without a program to show it (no desktop viewer) the report is still kept: say where.
        if (!TShellOpen::OpenFile(target))
            TMessages::Instance().MessageDlg("The title-history report could not be shown on this computer. It is saved as " +
                                                 QDir::toNativeSeparators(target) + ".",
                                             TMsgKind::Information, TMsgButtons::Ok);
        return target;
    }
    // When the consent page cannot be opened, control falls through to the message box.
    if (!params.ConsentSiteURL.trimmed().isEmpty() && TShellOpen::OpenWebAddress(params.ConsentSiteURL.trimmed()))
        return {};
    TMessages::Instance().MessageDlg(params.Message_, TMsgKind::Error, TMsgButtons::Ok);
    return {};
}
