/*
 * Sends the offline deals through a recovery form that is not shown, then sorts the form's result
 * rows: refused deals are marked in the registration table, and the control numbers of the
 * accepted ones are returned. A separate step takes such a list and prints it, deal by deal. For
 * that, ReportSteps fixes which reports run and in what order, and OfflineReportQuery builds the
 * selection that decides whether a given report applies to a deal.
 */
#include "app/window/OfflineTransmit.h"

#include <QAction>
#include <QRegularExpression>

#include "database/engine/DataSet.h"
#include "database/modules/RegDataModule.h"
#include "registration/recovery/frmRecover.h"

namespace OfflineTransmit {

namespace {
// Trimmed, so that padding in a field does not spoil the comparisons with codes such as "X" or
// "1P".
QString Text(TDataSet& ds, const char* field) { return ds.FieldByName(QLatin1String(field)).AsString().trimmed(); }

} // namespace

QStringList TransmitOfflineDeals(TRegDataModule& dm) {
    QStringList offline;
    dm.GetOfflineRecords(offline);
    if (offline.isEmpty())
        return {};
    TfrmRecover recover(nullptr);
    recover.SetRecoverList(offline);
    // Tag 1: the link opens unattended, as for this job.
    recover.actTransmit->setData(1);
    recover.actTransmitExecute();
    // Read again after the run, so that the marking below works on the rows as they now stand.
    if (dm.RegTbl.Active())
        dm.RegTbl.Refresh();
    return MarkOfflineResults(recover.RcvrTbl, dm.RegTbl);
}

QStringList MarkOfflineResults(TDataSet& recovery, TDataSet& registration) {
    QStringList print;
    if (!registration.Active())
        registration.Open();
    // Locate moves the cursor of a table that others may be using, so its place is kept here and
    // put back after the walk.
    const TBookmark kept = registration.GetBookmark();
    for (recovery.First(); !recovery.Eof(); recovery.Next()) {
        const QString control = Text(recovery, "Control");
        const QString transStat = Text(recovery, "TransStat");
        // This test comes first, so a refused deal is not printed even if its TransactionStatus is
        // P or T. A refused row with no control number, or with one not found in the registration
        // table, is passed over.
        if (transStat.compare(u"1P", Qt::CaseInsensitive) == 0 || transStat.compare(u"1R", Qt::CaseInsensitive) == 0) {
            if (control.isEmpty() || !registration.Locate(QStringLiteral("Control"), control))
                continue;
            registration.Edit();
            try {
                registration.FieldByName(u"UnUsed").SetAsString(QStringLiteral("ERROR"));
                if (Text(registration, "PlateTagCode") == u"X") {
                    TField& fee = registration.FieldByName(u"RegCertFee");
                    fee.SetAsString(QStringLiteral("Y@") + fee.AsString().mid(2));
                }
                registration.Post();
            } catch (...) {
                // Drops the half-made edit so the table does not stay in edit state, then lets the
                // error end the walk.
                registration.Cancel();
                throw;
            }
        } else if ((Text(recovery, "TransactionStatus") == u"P" || Text(recovery, "TransactionStatus") == u"T") &&
                   Text(recovery, "PlateTagCode") != u"X") {
            print.append(control);
        }
    }
    if (kept.IsValid() && registration.BookmarkValid(kept))
        registration.GotoBookmark(kept);
    return print;
}

QList<TReportStep> ReportSteps(const TOfflinePrintSettings& settings) {
    QList<TReportStep> steps;
    if (settings.RPTPullTicket)
        steps.append({ptPullTicket, toPrinter});
    steps.append({ptRegDecal, toPrinter});
    steps.append({ptRegNoDecal, toPrinter});
    steps.append({ptTempTag, toPrinter});
    steps.append({ptCoverSheet, toPrinter});
    if (settings.RPTRenewal)
        steps.append({ptRenLog, toPrinter});
    // The full report comes last and is the one step that can go to a window, when FullPrint is 1.
    if (settings.RPTFull)
        steps.append({ptFullReport, settings.FullPrint == 1 ? toWindow : toPrinter});
    return steps;
}

THostReportSelection OfflineReportQuery(TTicket kind, const QString& control) {
    // The host answers shared by the kinds below, except the temporary tag, which also takes "2",
    // and the default branch, which does not test TransStat.
    const QString accepted = QStringLiteral("TransStat IN (:s0, :s0p, :s0r, :s1r)");
    const QString open = QStringLiteral(" AND (TransType IN (:pndr, :regt, :pend, :renc) OR TransactionStatus IN (:o, :w))");
    QString where;
    switch (kind) {
    case ptPullTicket:
    // COALESCE turns a null PlateTagCode into an empty text. Without it the comparison with :x
    // would yield null and the deal would be left out.
    case ptFullReport:
        where = accepted + QStringLiteral(" AND COALESCE(PlateTagCode, '') <> :x AND (TransType IN (:pend, :regt, :renc) OR "
                                          "TransactionStatus IN (:o, :w))");
        break;
    case ptRegDecal:
        where = accepted + QStringLiteral(" AND COALESCE(PlateTagCode, '') NOT IN (:l, :t, :x) AND COALESCE(Sticker, '') <> ''") + open;
        break;
    case ptRegNoDecal:
        where = accepted + QStringLiteral(" AND COALESCE(PlateTagCode, '') NOT IN (:l, :x)") + open;
        break;
    // The one kind that asks for plate code "X"; the other branches that test the code exclude it.
    case ptTempTag:
        where = QStringLiteral("TransStat IN (:s0, :s0p, :s0r, :s1r, :s2) AND PlateTagCode = :x AND TransType = :regt");
        break;
    case ptCoverSheet:
        where = accepted + QStringLiteral(" AND COALESCE(PlateTagCode, '') <> :x AND TransType = :regt");
        break;
    // Reached by the renewal log step, which needs nothing but the RENC transaction type.
    default:
        where = QStringLiteral("TransType = :renc");
        break;
    }
    THostReportSelection s;
    s.Sql = QStringLiteral("SELECT * FROM QzRegt WHERE Control = :control AND ") + where +
            QStringLiteral(" ORDER BY TradeAmount, Sticker, Control");
    // Only the names the statement uses are bound.
    const QList<std::pair<QString, QString>> values{
        {"control", control}, {"s0", "0"},     {"s0p", "0P"},   {"s0r", "0R"}, {"s1r", "1R"}, {"s2", "2"},
        {"x", "X"},           {"l", "L"},      {"t", "T"},      {"pndr", "PNDR"}, {"regt", "REGT"}, {"pend", "PEND"},
        {"renc", "RENC"},     {"o", "O"},      {"w", "W"}};
    // The word boundary matches whole names, so ":s0p" does not count as a use of ":s0". A cover
    // sheet binds control, s0, s0p, s0r, s1r, x and regt; a renewal log binds just control and
    // renc.
    for (const auto& [name, value] : values)
        if (s.Sql.contains(QRegularExpression(QStringLiteral(":%1\\b").arg(name))))
            s.Params.insert(name, value);
    return s;
}

void PrintOfflineReports(const QStringList& controls, const TOfflinePrintSettings& settings,
                         const TOfflineReportServices& services, const std::function<void(const QString&)>& failed) {
    const QList<TReportStep> steps = ReportSteps(settings);
    // The try encloses both loops, so an error while printing skips the remaining steps and the
    // remaining deals, while a selection that fails to open costs just its own step.
    try {
        if (services.SetUseCommRegt)
            services.SetUseCommRegt(false);
        for (const QString& control : controls) {
            for (const TReportStep& step : steps) {
                // Switched off again before each cover sheet, not once for the run, so a value set
                // in between does not carry over to the next deal.
                if (step.Ticket == ptCoverSheet && services.SetPrintAfterUpdate2)
                    services.SetPrintAfterUpdate2(false);
                bool rows = false;
                try {
                    rows = services.OpenQuery && services.OpenQuery(OfflineReportQuery(step.Ticket, control));
                } catch (...) {
                    // A selection that cannot open has no row.
                    rows = false;
                }
                try {
                    if (rows && services.ProcessReports)
                        services.ProcessReports(step.Ticket, step.Destination);
                } catch (...) {
                    // The query is shared by the steps, so it is closed here too before the error
                    // leaves the loops.
                    if (services.CloseQuery)
                        services.CloseQuery();
                    throw;
                }
                if (services.CloseQuery)
                    services.CloseQuery();
            }
        }
    } catch (const std::exception& e) {
        if (failed)
            failed(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        if (failed)
            failed(QStringLiteral("unknown error"));
    }
}

} // namespace OfflineTransmit
