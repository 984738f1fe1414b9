#pragma once
#include <QList>
#include <QString>
#include <functional>

#include "hostlink/sender/Host.h"

class TMainForm;
class TStartup;
struct TRegEntryServices;

// Plugs the registration sender into the running program: the report dispatcher prints the
// replies' reports, the inventory moves the deals' items, the settings and company come from
// the application. Installed for the life of the object (after TMainServices). User-interface
// thread only.
//
// At construction the replies a stopped send left are applied in every company (papers printed,
// deals without a stored reply marked for recovery); after the first logon the clerk is told
// what was settled and may send the temporary tags made for those deals, and which deals of the
// current company still wait for a recovery from the host.
class TSenderWiring {
public:
    TSenderWiring(TStartup& startup, TMainForm& window);
    ~TSenderWiring();
    TSenderWiring(const TSenderWiring&) = delete;
    TSenderWiring& operator=(const TSenderWiring&) = delete;

    // The entry form's new-deal dialog, transmission and state forms: the settings, the
    // company's numbering, the inquiry sender, the registration sender and the state forms.
    // TMainServices puts them into the entry form's services, which it alone sets.
    static void FillEntryServices(TRegEntryServices& reg, TStartup& startup);

    // What the start settled in one company.
    struct TCompanyStops {
        int CompanyId = 0;
        QString CompanyName;
        THost::TStoppedSends Settled;
    };
    const QList<TCompanyStops>& StoppedSends() const { return FStopped; }

    // Said after every logon, with the control numbers of the current company's deals that
    // an earlier send left waiting for recovery.
    static inline const QString AwaitingRecoveryText = QStringLiteral(
        "Deals %1: the host's answer to their last send is not known. They are not sent again until a recovery "
        "from the host (Tools > Recover..., which offers them) has answered for them.");

private:
    void SettleStoppedSends();
    void TellStoppedSends();
    QStringList AwaitingRecovery() const;
    static void TellAwaitingRecovery(const QStringList& controls);
    void MakeCurrent(int companyId);

    TStartup& Startup;
    TMainForm& Window;
    std::function<void()> FAfterFirstLogon;
    std::function<void()> FAfterLogon;
    QList<TCompanyStops> FStopped;
};
