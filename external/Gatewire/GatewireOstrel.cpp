/*
 * Links dealers to users and turns the deals sent for them into HTML pages. SignOn records the
 * link in the settings, and Send and Board refuse a dealer without one, so it has to come first.
 * Send writes one page per deal into the dealer's folder, Board writes a page listing them, and
 * both store through StorePage and answer with the address from PageUrl. In a reply, Result tells
 * that the request was well formed and IsSuccessful that it was carried out.
 */
#include "external/Gatewire/GatewireOstrel.h"
#include "external/Gatewire/GatewirePageServer.h"

#include <QDateTime>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>

namespace {

// A dealer id becomes both a settings key and a folder name, so path separators and dots are not
// let in.
bool IsKey(const QString& text) {
    static const QRegularExpression pattern("^[A-Za-z0-9_-]{1,64}$");
    return pattern.match(text).hasMatch();
}

QString FileStem(const QString& text) {
    QString stem;
    // Replaces all but ASCII letters and digits, so "D/42" becomes "D_42". Different texts can
    // give the same stem; the time that Send adds keeps their pages apart.
    for (QChar c : text)
        stem += (c.isLetterOrNumber() && c.unicode() < 128) ? c : QChar('_');
    return stem.left(40);
}

} // namespace

bool TGatewireOstrel::IsLinked(const QString& dealerId) const {
    // The form is checked before the id goes into a settings key; a link with an empty value
    // counts as none.
    return IsKey(dealerId) && !Settings.Text("OstrelLinks/" + dealerId).isEmpty();
}

TGatewireOstrel::TReply TGatewireOstrel::SignOn(const QString& customerName, const QString& userName,
                                                const QString& password, const QString& dealerId,
                                                const QString& ostrelUserId, const QString& enterpriseId,
                                                const QString& storeId, const QString& dms) {
    TReply reply;
    if (!IsKey(dealerId) || ostrelUserId.trimmed().isEmpty() || enterpriseId.trimmed().isEmpty() ||
        storeId.trimmed().isEmpty() || dms.trimmed().isEmpty()) {
        reply.ExceptionMessages = "Dealer id, user id, enterprise id, store id and dealer system are required";
        return reply;
    }
    // From here on the request counts as well formed; a refusal below is told by ErrorMessage,
    // with IsSuccessful left unset.
    reply.Result = true;
    // Comes before the link is written, so a wrong password cannot create or change one.
    if (!Settings.VerifyOstrelUser(customerName, userName, password)) {
        reply.ErrorMessage = "Invalid Ostrel customer name, user name or password";
        return reply;
    }
    if (!Settings.SetValue("OstrelLinks/" + dealerId, ostrelUserId.trimmed())) {
        reply.ErrorMessage = "Unable to record the link for " + dealerId;
        return reply;
    }
    reply.IsSuccessful = true;
    return reply;
}

TGatewireOstrel::TReply TGatewireOstrel::Send(const QString& dealerId, const QString& ostrelUserId,
                                              const QString& vin, const QString& transactionFields,
                                              const QString& outputQueueGid, bool direct) {
    // A direct request without a deal asks for the board; with a deal it is stored like any other.
    if (direct && transactionFields.trimmed().isEmpty())
        return Board(dealerId, ostrelUserId, outputQueueGid);
    TReply reply;
    QJsonParseError parseError;
    const QJsonDocument deal = QJsonDocument::fromJson(transactionFields.toUtf8(), &parseError);
    // The second test is needed because a JSON array parses without error but has no named fields
    // to show.
    if (parseError.error != QJsonParseError::NoError || !deal.isObject()) {
        reply.ExceptionMessages = "The deal is not a valid JSON object: " + parseError.errorString();
        return reply;
    }
    reply.Result = true;
    // Also ensures that dealerId has the form IsKey demands, so the folder built from it below
    // lies directly under the Ostrel folder.
    if (!IsLinked(dealerId)) {
        reply.ErrorMessage = "Dealer " + dealerId + " is not linked to Ostrel";
        return reply;
    }
    const QJsonObject fields = deal.object();
    const QString folder = QDir(Settings.OstrelFolder()).filePath(dealerId);
    QDir().mkpath(folder);
    // toString() gives an empty text for a DealNo that is not a JSON string, and the VIN then
    // names the file.
    const QString dealNo = fields.value("DealNo").toString();
    // The time runs to the millisecond, so sending a deal again adds a page instead of replacing
    // the earlier one.
    const QString path = QDir(folder).filePath(FileStem(dealNo.isEmpty() ? vin : dealNo) + "_" +
                                              QDateTime::currentDateTime().toString("yyyyMMddHHmmsszzz") + ".html");
    QString html = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Ostrel deal</title></head><body>\n";
    html += "<h1>Deal " + dealNo.toHtmlEscaped() + "</h1>\n<p>VIN " + vin.toHtmlEscaped() + ", user " +
            ostrelUserId.toHtmlEscaped() + ", queue " + outputQueueGid.toHtmlEscaped() + "</p>\n<table>\n";
    // Keys and values come from the caller and are escaped, so markup in them shows as text. A
    // nested object or array gives an empty cell.
    for (auto it = fields.begin(); it != fields.end(); ++it)
        html += "<tr><th>" + it.key().toHtmlEscaped() + "</th><td>" + it.value().toVariant().toString().toHtmlEscaped() +
                "</td></tr>\n";
    html += "</table></body></html>\n";
    if (!StorePage(path, html)) {
        reply.ErrorMessage = "Unable to store the deal page";
        return reply;
    }
    reply.IsSuccessful = true;
    reply.Url = PageUrl(path);
    return reply;
}

TGatewireOstrel::TReply TGatewireOstrel::Board(const QString& dealerId, const QString& ostrelUserId,
                                               const QString& outputQueueGid) {
    TReply reply;
    // Send comes here before its own checks, so the ids are tested in this place.
    if (!IsKey(dealerId) || ostrelUserId.trimmed().isEmpty()) {
        reply.ExceptionMessages = "Dealer id and user id are required";
        return reply;
    }
    reply.Result = true;
    if (!IsLinked(dealerId)) {
        reply.ErrorMessage = "Dealer " + dealerId + " is not linked to Ostrel";
        return reply;
    }
    const QString folder = QDir(Settings.OstrelFolder()).filePath(dealerId);
    QDir().mkpath(folder);
    QString html = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Ostrel deals</title></head><body>\n";
    html += "<h1>Deals of " + dealerId.toHtmlEscaped() + "</h1>\n<p>User " + ostrelUserId.toHtmlEscaped() + ", queue " +
            outputQueueGid.toHtmlEscaped() + "</p>\n<ul>\n";
    const QStringList deals = QDir(folder).entryList({"*.html"}, QDir::Files, QDir::Name);
    // The board lies in the same folder as the deals and must not list itself; for the same reason
    // a bare file name is enough as a link.
    for (const QString& deal : deals)
        if (deal != BoardFile)
            html += "<li><a href=\"" + deal.toHtmlEscaped() + "\">" + deal.toHtmlEscaped() + "</a></li>\n";
    html += "</ul></body></html>\n";
    // One fixed file per dealer, written anew on each request, so it shows the deals stored at
    // that moment.
    const QString path = QDir(folder).filePath(BoardFile);
    if (!StorePage(path, html)) {
        reply.ErrorMessage = "Unable to store the deal board";
        return reply;
    }
    reply.IsSuccessful = true;
    reply.Url = PageUrl(path);
    return reply;
}

bool TGatewireOstrel::StorePage(const QString& path, const QString& html) {
    QSaveFile page(path);
    const QByteArray bytes = html.toUtf8();
    // The page is replaced only at commit(), after all bytes were taken, so a browser does not get
    // a half-written one.
    return page.open(QIODevice::WriteOnly) && page.write(bytes) == bytes.size() && page.commit();
}

QString TGatewireOstrel::PageUrl(const QString& path) const {
    // The page is served on loopback HTTP, as a browser reaches the real service; a file address
    // only when the server cannot start.
    const QString served = TGatewirePageServer::UrlFor(Settings.OstrelFolder(),
                                                       QDir(Settings.OstrelFolder()).relativeFilePath(path));
    // An empty address from the page server means that it gave none; the local file address is
    // used then.
    return served.isEmpty() ? QUrl::fromLocalFile(path).toString() : served;
}
