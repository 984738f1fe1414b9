#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// The report kinds the reply processing prints, in the order it prints them. The composition
// root maps them onto the report dispatcher's kinds.
enum THostReport { hrPullTicket, hrRegDecal, hrRegNoDecal, hrTempTag, hrCoverSheet, hrFullReport, hrRenLog };

// One report's rows of the reply table: SQL with its values bound.
struct THostReportSelection {
    QString Sql;
    QVariantMap Params;
};

// The letter and status rules of the registration send and its replies, as plain functions.
namespace HostRules {

// The day from which a ready deal needs approved documents.
inline const QDate DocumentCutOver{2024, 11, 18};
// The cut-over as the station wrote it: month/day/year, read without the locale.
inline constexpr const char* DocumentCutOverText = "11/18/2024";

// A host status that counts as accepted: it begins with "0" or is "1R".
bool IsAccepted(const QString& transStat);
// The reply row's letter: the status's second character when it is P, R or X, else the
// deal's letter; a deal in O keeps O.
QString ReplyRowLetter(const QString& transStat, const QString& dealLetter);
// Reserved ("2R" or a failed link): N, R, C become V; O becomes W; others stay.
QString ReservedLetter(const QString& letter);
// Offline (host not available, temporary-tag class): N, R become F; O becomes E; others stay.
QString OfflineLetter(const QString& letter);
// The letter a ready deal returns to: V or F by its transaction type (PEND N, PNDR P, else R).
QString ReadyLetterOf(const QString& transType);
// The deal's letter after a reply that was not accepted (S its host status's first two
// characters).
QString NotAcceptedLetter(const QString& letter, const QString& transType, const QString& transStat,
                          bool reserveClass, bool tempTagClass);
// What SendDeal answers for an exchange that got a reply.
QString SendStatus(const QString& transStat, const QString& replyTransType, const QString& dealLetter);

// The documents rule. Blocked when the deal is ready (O, R), not a temporary tag and its
// documents are not approved, and it was notarised on or after the cut-over; before it only
// when documents exist. An empty date counts as before the cut-over; an unreadable one blocks.
bool DocumentsBlock(const QString& docStatus, const QString& letter, const QString& plateTagCode,
                    const QString& notaryDate);
// A yyyymmdd date (or the station's mm/dd/yyyy); invalid when unreadable.
QDate ReadNotaryDate(const QString& text);

// The rows of a report kind in the reply table QzRegtCm, sorted by TradeAmount, Sticker, Control.
THostReportSelection ReportSelection(THostReport kind);
// The selection without the rows of the given control numbers (bound as values).
THostReportSelection Without(THostReportSelection selection, const QStringList& controls);

} // namespace HostRules
