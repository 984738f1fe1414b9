/*
 * Reads, changes and deletes one customer's direct-import settings through the settings object,
 * which holds the stored values; this class keeps only the list of dealer systems. Selections
 * travel as indexes into that list, so an index is good only until SetSystems replaces it.
 * Changing the dealer system goes through Show, so both ways of filling the page share the same
 * lookup and repair.
 */
#include "app/options/DirectImportConfig.h"

#include "platform/Messages.h"
#include "shell/Global.h"

TDirectImportConfig::TDirectImportConfig(TGlobal& settings, QList<TDealerSystem> systems)
    : Settings(settings), FSystems(std::move(systems)) {}

int TDirectImportConfig::IndexOfCode(const QString& code) const {
    for (int i = 0; i < FSystems.size(); ++i)
        if (FSystems[i].Code == code)
            return i;
    return -1;
}

int TDirectImportConfig::IndexOfExtn(const QString& extn) const {
    // A blank extension must not match: it would otherwise select the first system that was listed
    // without one.
    if (extn.trimmed().isEmpty())
        return -1;
    for (int i = 0; i < FSystems.size(); ++i)
        if (FSystems[i].Extn.compare(extn, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

TDirectImportConfig::TShown TDirectImportConfig::Show(const QString& cmf) {
    TShown shown;
    if (cmf.trimmed().isEmpty())
        return shown;
    const QString dms = Settings.GetOrvinDMS(cmf);
    QString extn = Settings.GetOrvinDMSExtn(cmf);
    // A stored code with a blank extension is looked up by code, and the extension found is
    // written back with the ids already stored, so the repair leaves those unchanged. Later calls
    // then take the other branch. An unknown code leaves the index at -1 and saves nothing.
    if (extn.trimmed().isEmpty() && !dms.trimmed().isEmpty()) {
        shown.SystemIndex = IndexOfCode(dms);
        if (shown.SystemIndex >= 0) {
            extn = FSystems[shown.SystemIndex].Extn;
            Settings.SaveOrvinConfigValues(cmf, dms, Settings.GetEnterpriseID(cmf), Settings.GetStoreID(cmf), extn);
        }
    } else {
        shown.SystemIndex = IndexOfExtn(extn);
    }
    Settings.LoadOrvinConfigData(cmf, extn, shown.EnterpriseId, shown.StoreId);
    return shown;
}

TDirectImportConfig::TShown TDirectImportConfig::ChangeDealerSystem(const QString& cmf, int index,
                                                                    const QString& enterpriseId,
                                                                    const QString& storeId, bool& selectSalvage) {
    selectSalvage = false;
    // Without a customer or a valid index nothing is stored, and the caller gets the present
    // configuration back.
    if (cmf.trimmed().isEmpty() || index < 0 || index >= FSystems.size())
        return Show(cmf);
    const TDealerSystem system = FSystems[index];
    // Code and extension must be stored before Show runs, because Show reads both back to find the
    // system and load its ids.
    Settings.SetOrvinDMS(cmf, system.Code);
    Settings.SetOrvinDMSExtn(cmf, system.Extn);
    selectSalvage = system.Extn.compare(QLatin1String("CPT"), Qt::CaseInsensitive) == 0;
    TShown shown = Show(cmf);
    Settings.SaveOrvinConfigValues(cmf, system.Code, enterpriseId, storeId, system.Extn);
    return shown;
}

bool TDirectImportConfig::Save(const QString& cmf, int index, const QString& enterpriseId, const QString& storeId) {
    const bool selected = index >= 0 && index < FSystems.size();
    // The range test comes first so that the list is not indexed with -1 when no system is
    // selected.
    if (!selected || FSystems[index].Code.trimmed().isEmpty() || enterpriseId.trimmed().isEmpty() ||
        storeId.trimmed().isEmpty()) {
        TMessages::Instance().MessageDlg(MissingText, TMsgKind::Error, TMsgButtons::Ok);
        return false;
    }
    const TDealerSystem& system = FSystems[index];
    if (!Settings.SaveOrvinConfigValues(cmf, system.Code, enterpriseId, storeId, system.Extn))
        return false;
    TMessages::Instance().MessageDlg(SavedText, TMsgKind::Information, TMsgButtons::Ok);
    return true;
}

bool TDirectImportConfig::Delete(const QString& cmf, int index) {
    // Only an explicit "Yes" deletes: a box closed any other way keeps the configuration.
    if (TMessages::Instance().MessageDlg(DeleteQuestion, TMsgKind::Warning, TMsgButtons::YesNo) != mrYes)
        return false;
    // The blank values go in first; if that save fails, the data is not deleted and no success
    // message appears.
    if (!Settings.SaveOrvinConfigValues(cmf, QString(), QString(), QString(), QString()))
        return false;
    // With no system selected the extension passed on is empty.
    const QString extn = index >= 0 && index < FSystems.size() ? FSystems[index].Extn : QString();
    Settings.DeleteOrvinConfigData(cmf, extn);
    TMessages::Instance().MessageDlg(DeletedText, TMsgKind::Information, TMsgButtons::Ok);
    return true;
}
