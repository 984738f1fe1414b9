/*
 * Links a dealer to the online deal service from a customer name, user name and password. Link
 * checks the entries, looks up the dealer-system ids, fills a TOstrelParams and signs on, then
 * tells the user the outcome in an information box. It returns true only when the service reports
 * success, so refusals, missing entries and caught exceptions all give false.
 */
#include "hostlink/webservices/OstrelSignOn.h"

#include "hostlink/webservices/CacheValues.h"
#include "hostlink/HublinkLibrary.h"
#include "hostlink/webservices/OstrelParams.h"
#include "platform/Messages.h"
#include "shell/Errors.h"
#include "shell/Global.h"

namespace {
void Inform(const QString& text) { TMessages::Instance().MessageDlg(text, TMsgKind::Information, TMsgButtons::Ok); }
} // namespace

void TOstrelSignOn::LoadOstrelDmsConfig(const QString& cmf, QString& enterpriseId, QString& storeId,
                                        QString& dms) const {
    dms = Context.Global ? Context.Global->GetOrvinDMS(cmf) : QString();
    const QString extension = Context.Global ? Context.Global->GetOrvinDMSExtn(cmf).trimmed() : QString();
    // The configured ids are used only if both the dealer system and its extension are present;
    // both are empty without a Global, so the pointer is not touched in that case.
    if (!extension.isEmpty() && !dms.trimmed().isEmpty()) {
        Context.Global->LoadOrvinConfigData(cmf, extension, enterpriseId, storeId);
    } else {
        // The installation's enterprise id, as the deal export and the Ostrel menu command use.
        enterpriseId = Context.Global ? Context.Global->OstrelDefaultEnterpriseId() : OstrelDefaultEnterpriseId;
        storeId = cmf;
        dms = "Gen";
    }
}

bool TOstrelSignOn::Link(const QString& customerName, const QString& userName, const QString& password) {
    // Trimming serves only this test: an entry of blanks counts as missing, but the texts sent on
    // keep any blanks around them.
    if (userName.trimmed().isEmpty() || password.trimmed().isEmpty() || customerName.trimmed().isEmpty()) {
        Inform("Ostrel Customer Name, Username and Password fields are mandatory to proceed.");
        return false;
    }
    try {
        // Without a CompanyCMF function the company code is empty and the request still goes
        // ahead.
        const QString cmf = Context.CompanyCMF ? Context.CompanyCMF() : QString();
        QString enterpriseId, storeId, dms;
        LoadOstrelDmsConfig(cmf, enterpriseId, storeId, dms);
        const QString userId = Context.Global ? Context.Global->UserId() : QString();

        TOstrelParams params(CacheValues());
        params.UserId = userId;
        params.Version = Context.Global ? Context.Global->QuorVersion() : QString();
        // Only the region "PROD", once trimmed, gives "0"; any other region counts as test.
        params.TestRegion = TCacheValues::Library().GetRegion().trimmed() == "PROD" ? "0" : "1";
        params.ShowXML = "0";
        params.StateCode = "40";
        params.CMF = cmf;
        params.commVersion = Context.Global ? Context.Global->CommVer() : QString();
        params.EnterpriseId = enterpriseId;
        params.DMS = dms;
        params.StoreId = storeId;
        params.CustomerType = "Marlow";
        // For company "123" and user "jd" this is "QZ_123jd", while DealerId below is "QZ_123"
        // without the user.
        params.OstrelUserId = "QZ_" + cmf + userId;
        params.DealerId = "QZ_" + cmf;
        params.OstrelUserName = userName;
        params.OstrelPassword = password;
        params.OstrelCustomerName = customerName;
        params.SignOn();

        // Result is checked before IsSuccessful, so a request that failed as a whole shows the
        // exception text, and the service's own yes or no is read only after that.
        if (!params.Result) {
            Inform(params.ExceptionMessages);
            return false;
        }
        if (params.IsSuccessful) {
            Inform("Linkage has been established!");
            return true;
        }
        // A refusal without a reason gets a general text, so the user does not see an empty box.
        Inform(params.ErrorMessage.trimmed().isEmpty() ? QStringLiteral("Unable to establish the link with Ostrel")
                                                       : params.ErrorMessage);
        return false;
    } catch (const EError& e) {
        Inform(e.Message());
    } catch (const std::exception& e) {
        Inform(QString::fromLocal8Bit(e.what()));
    }
    // Reached only after one of the handlers above has shown its message.
    return false;
}
