/*
 * Opens the online deal service for the current company without a deal. Execute builds a request,
 * lets FillParams add the dealer-system ids and the user, sends it and then either opens the
 * returned address or shows the texts that came back. Exceptions derived from EError or
 * std::exception end in a message box and do not reach the caller.
 */
#include "hostlink/webservices/OstrelMenuCommand.h"

#include "hostlink/webservices/CacheValues.h"
#include "hostlink/webservices/OstrelParams.h"
#include "platform/Messages.h"
#include "platform/ShellOpen.h"
#include "shell/Errors.h"
#include "shell/Global.h"

#include <QUrl>

namespace {
void Show(const QString& text, TMsgKind kind) { TMessages::Instance().MessageDlg(text, kind, TMsgButtons::Ok); }
} // namespace

void TOstrelMenuCommand::DealerSystemIds(QString& enterpriseId, QString& storeId, QString& dms) const {
    dms = Ctx.Global ? Ctx.Global->GetOrvinDMS(Ctx.CMF) : QString();
    const QString extension = Ctx.Global ? Ctx.Global->GetOrvinDMSExtn(Ctx.CMF) : QString();
    // Both texts are empty when Ctx.Global is null, so the pointer is used inside this branch only
    // when it is set. If either text is blank, all three ids take the defaults below, including a
    // dms that was found.
    if (!dms.trimmed().isEmpty() && !extension.trimmed().isEmpty()) {
        Ctx.Global->LoadOrvinConfigData(Ctx.CMF, extension.trimmed(), enterpriseId, storeId);
        return;
    }
    enterpriseId = Ctx.Global ? Ctx.Global->OstrelDefaultEnterpriseId() : QString();
    storeId = Ctx.CMF;
    dms = QStringLiteral("GEN");
}

void TOstrelMenuCommand::FillParams(TOstrelParams& params) const {
    QString enterpriseId, storeId, dms;
    DealerSystemIds(enterpriseId, storeId, dms);
    const QString userId = Ctx.Global ? Ctx.Global->UserId() : QString();
    FillOstrelCommon(params, Ctx.Global, Ctx.CMF, Ctx.Region.trimmed() == u"PROD", enterpriseId, storeId, dms);
    params.TransactionFields.clear();
    // With state code "QZ", company "123" and user "jd" this gives "QZ_123jd".
    params.OstrelUserId = Ctx.StateCode + QStringLiteral("_") + Ctx.CMF + userId;
    params.DirectOstrel = true;
}

void TOstrelMenuCommand::Execute() {
    try {
        TOstrelParams params(CacheValues());
        FillParams(params);
        params.SendDeal();
        // A returned address decides the outcome by itself: Result and IsSuccessful are not looked
        // at, and the command ends after opening it or warning.
        if (!params.Url.isEmpty()) {
            const QUrl url(params.Url.trimmed(), QUrl::StrictMode);
            if (!TShellOpen::IsWebAddress(url))
                Show(QStringLiteral("The online deal service answered with an address that cannot be opened:\r\n") +
                         params.Url,
                     TMsgKind::Warning);
            else if (!Ctx.OpenUrl || !Ctx.OpenUrl(params.Url.trimmed()))
                Show(QStringLiteral("The online deal service page could not be opened:\r\n") + params.Url,
                     TMsgKind::Warning);
            return;
        }
        // A call that never reached the service has already been reported by the request.
        if (!params.IsSuccessful && !params.ErrorMessage.trimmed().isEmpty())
            Show(params.ErrorMessage, TMsgKind::Information);
        // This check is independent of the one above, so two boxes can appear one after the other.
        if (!params.Result && !params.ExceptionMessages.trimmed().isEmpty())
            Show(params.ExceptionMessages, TMsgKind::Error);
    } catch (const EError& e) {
        Show(e.Message(), TMsgKind::Error);
    } catch (const std::exception& e) {
        Show(QString::fromLocal8Bit(e.what()), TMsgKind::Error);
    }
}
