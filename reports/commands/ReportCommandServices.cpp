/*
 * Passes each request to the function set in the struct or, when that is empty, to the program's
 * own host link or a Qt save dialog.
 */
#include "reports/commands/ReportCommandServices.h"

#include <QDialog>
#include <QFileDialog>

#include "hostlink/HostLink.h"

int TReportCommandServices::OpenHost(const QString& companyCode, bool unattended) const {
    // The leading :: is needed: the plain name means the member here, and calling an empty
    // std::function throws.
    return HostOpen ? HostOpen(companyCode, unattended) : ::HostOpen(companyCode, unattended);
}

bool TReportCommandServices::RequestList(const QString& reqType, QStringList& list, bool showMessages,
                                         const QDate& from, const QDate& to) const {
    return RequestRecoveryList ? RequestRecoveryList(reqType, list, showMessages, from, to)
                               : ::RequestRecoveryList(reqType, list, showMessages, from, to);
}

void TReportCommandServices::CloseHost() const { HostClose ? HostClose() : ::HostClose(); }

QString TReportCommandServices::AskSaveFileName(QWidget* owner, const QString& filter) const {
    if (SaveFileName)
        return SaveFileName(owner, filter);
    // "Text (*.a)|*.a|Text (*.b)|*.b": the captions are the odd parts.
    const QStringList parts = filter.split(QLatin1Char('|'));
    // Qt wants captions joined by ";;", so the example above becomes "Text (*.a);;Text (*.b)".
    QStringList filters;
    for (int i = 0; i < parts.size(); i += 2)
        filters << parts.at(i);
    return QFileDialog::getSaveFileName(owner, QString(), QString(), filters.join(QStringLiteral(";;")));
}
