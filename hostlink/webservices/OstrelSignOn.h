#pragma once
#include <QString>
#include <functional>

class TGlobal;

// The default enterprise id of the online deal service when no settings are at hand; the
// installation's own is the setting OstrelEnterpriseId (TGlobal::OstrelDefaultEnterpriseId).
inline const QString OstrelDefaultEnterpriseId = QStringLiteral("QZMARLOW01");

// What the sign-on needs of the program; the composition root (company editor) fills it.
struct TOstrelSignOnContext {
    TGlobal* Global = nullptr;               // the settings facade (user id, versions, dealer systems)
    std::function<QString()> CompanyCMF;     // TCompany.MarlowCode of the current company
};

// The rules of the online deal service sign-on dialog: checks the three entries, finds the
// company's dealer-system ids, signs on through TOstrelParams.SignOn and shows the outcome in
// information boxes. Nothing typed is stored; the password goes to the service exactly as
// typed. A library failure is reported, never taken for a link.
class TOstrelSignOn {
public:
    explicit TOstrelSignOn(TOstrelSignOnContext context) : Context(std::move(context)) {}

    // True when the link was established (the dialog then closes with OK).
    bool Link(const QString& customerName, const QString& userName, const QString& password);
    // The dealer system, enterprise id and store id of a customer number.
    void LoadOstrelDmsConfig(const QString& cmf, QString& enterpriseId, QString& storeId, QString& dms) const;

private:
    TOstrelSignOnContext Context;
};
