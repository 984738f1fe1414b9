/*
 * Builds a request for one deal from the context, sends it and shows the outcome to the user.
 * DocServicesContext gathers the context from the document services; Send then has FillRequest add
 * the dealer-system ids, the VIN and the deal's fields, calls the service, and judges the answer
 * by whether it holds an address.
 */
#include "registration/documents/OstrelExport.h"

#include <QUrl>

#include "hostlink/webservices/CacheValues.h"
#include "hostlink/webservices/OstrelParams.h"
#include "platform/Messages.h"
#include "registration/documents/DocServices.h"
#include "shell/Global.h"

TOstrelExport::TContext TOstrelExport::DocServicesContext() {
    const TDocServices& services = TDocServices::Current();
    TContext context;
    context.Global = services.Settings ? services.Settings() : nullptr;
    context.CMF = services.CompanyCMF ? services.CompanyCMF() : QString();
    context.Region = services.HostRegion ? services.HostRegion() : QString();
    context.OpenUrl = services.OpenUrl;
    return context;
}

// The configured ids are used only when both the dealer system and its extension are non-blank.
// With either one blank, all three values are replaced together, so a dealer system read without
// an extension still ends as "Gen".
void TOstrelExport::GetOstrelDmsIds(QString& enterpriseId, QString& storeId, QString& dms) const {
    dms = Ctx.Global ? Ctx.Global->GetOrvinDMS(Ctx.CMF) : QString();
    const QString extension = Ctx.Global ? Ctx.Global->GetOrvinDMSExtn(Ctx.CMF) : QString();
    if (!dms.trimmed().isEmpty() && !extension.trimmed().isEmpty()) {
        Ctx.Global->LoadOrvinConfigData(Ctx.CMF, extension.trimmed(), enterpriseId, storeId);
        return;
    }
    enterpriseId = Ctx.Global ? Ctx.Global->OstrelDefaultEnterpriseId() : QStringLiteral("QZMARLOW01");
    storeId = Ctx.CMF;
    dms = QStringLiteral("Gen");
}

void TOstrelExport::FillRequest(TOstrelParams& request, const QString& vin, const QString& fields) const {
    QString enterpriseId, storeId, dms;
    GetOstrelDmsIds(enterpriseId, storeId, dms);
    const QString userId = Ctx.Global ? Ctx.Global->UserId() : QString();
    // The region is trimmed but compared with case: " PROD " counts as production, "prod" does
    // not.
    FillOstrelCommon(request, Ctx.Global, Ctx.CMF, Ctx.Region.trimmed() == u"PROD", enterpriseId, storeId, dms);
    request.VIN = vin;
    request.TransactionFields = fields;
    // Company "12" and user "AB" give "QZ_12AB"; without settings the user part is empty.
    request.OstrelUserId = QStringLiteral("QZ_") + Ctx.CMF + userId;
    request.DirectOstrel = false;
}

bool TOstrelExport::IsWebAddress(const QString& url) {
    const QUrl parsed(url.trimmed(), QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    return parsed.isValid() && (scheme == u"http" || scheme == u"https") && !parsed.host().isEmpty();
}

bool TOstrelExport::Send(const QString& vin, const QString& fields) {
    TOstrelParams request(CacheValues());
    FillRequest(request, vin, fields);
    request.SendDeal();
    // An address in the answer alone decides success; the flags and messages of the request are
    // looked at only without one.
    if (!request.Url.isEmpty()) {
        if (!IsWebAddress(request.Url)) {
            TMessages::Instance().MessageDlg(QStringLiteral("The online deal service answered with an address that cannot "
                                                            "be opened:\r\n") + request.Url,
                                             TMsgKind::Warning, TMsgButtons::Ok);
        } else if (Ctx.OpenUrl && !Ctx.OpenUrl(request.Url)) {
            TMessages::Instance().MessageDlg(QStringLiteral("The deal's page could not be opened:\r\n") + request.Url,
                                             TMsgKind::Warning, TMsgButtons::Ok);
        }
        // The service took the deal either way.
        return true;
    }
    // The two checks are independent, so a failed deal can show both messages, or neither when the
    // texts are blank.
    if (!request.IsSuccessful && !request.ErrorMessage.trimmed().isEmpty())
        TMessages::Instance().MessageDlg(request.ErrorMessage, TMsgKind::Information, TMsgButtons::Ok);
    if (!request.Result && !request.ExceptionMessages.trimmed().isEmpty())
        TMessages::Instance().MessageDlg(request.ExceptionMessages, TMsgKind::Error, TMsgButtons::Ok);
    return false;
}
