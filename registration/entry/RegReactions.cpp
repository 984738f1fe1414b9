/*
 * Carries out what follows when a control of the entry form changes. React looks the control's
 * name up in a table built once and runs its handler, which reads and changes the form only
 * through the view and the deal fields the view hands out. A handler may report another control as
 * changed through the view, so one edit can set off a chain; new handlers must not close such a
 * chain into a loop. ZIP boxes go through ZipChanged instead, which fills city, state and county
 * before reporting the changes. Many steps are held back during a load, or without focus, so that
 * stored values are not overwritten.
 */
#include "registration/entry/RegReactions.h"

#include "database/engine/Field.h"
#include "database/engine/Query.h"
#include "database/modules/ModuleEnvironment.h"
#include "database/modules/TemplateDefaults.h"
#include "registration/entry/RegEntryRules.h"
#include "registration/entry/RegFields.h"
#include "registration/entry/RegRevalidation.h"
#include "registration/entry/RegText.h"

namespace {

using View = TRegReactionView;
using RegText::In;

void Revalidate(View& v, const QString& name) {
    v.RevalidateControls(TRegRevalidation::After(name));
}

// An individual's name is typed; other owners are picked from the owner list.
void NameStyle(View& v, const QString& type, const QString& lastName) {
    v.SetTypedNameStyle(lastName, v.Code(type).startsWith(u'I'));
}

void OwnerCount(View& v, const QString&) {
    v.ListOwners();
}
void LesseeCount(View& v, const QString&) {
    v.ListLessees();
}

// A lease brings the Lessee page (with one lessee at least); a government owner takes it away.
void Owner1Type(View& v, const QString& name) {
    const QString code = v.Code(name);
    // An empty type leaves the Lessee page as it is. Otherwise any code starting with L shows it
    // and every other code hides it.
    if (!code.isEmpty())
        v.ShowPage(TRegPage::Lessee, code.startsWith(u'L'));
    if (code.startsWith(u'G') || code.startsWith(u'L')) {
        // Only the exact code L enables the page's fields; a G code or a longer L code disables
        // them.
        v.EnablePageGroup(TRegPage::Lessee, code == u"L");
        // The first count is chosen only when none is set, so a number of lessees already entered
        // survives a change of type.
        if (code == u"L" && v.Code(QStringLiteral("mcbNumLessees")).isEmpty())
            v.SelectItem(QStringLiteral("mcbNumLessees"), 0);
    }
    NameStyle(v, name, QStringLiteral("cbOwn1LastName"));
    Revalidate(v, name);
}

void OwnerType(View& v, const QString& name) {
    // Character 6 of the control name is the owner's number: "mcbOwn2Type" gives "2" and so
    // "cbOwn2LastName". A renamed control would break this.
    NameStyle(v, name, QStringLiteral("cbOwn%1LastName").arg(name.mid(6, 1)));
    if (!v.Code(name).isEmpty())
        Revalidate(v, name);
}

void Lessee1Type(View& v, const QString& name) {
    NameStyle(v, name, QStringLiteral("cbLessee1LastName"));
    // While a deal loads, the types are set by the load itself, so validation is not restarted for
    // them.
    if (!v.IsLoading())
        v.RestartValidation();
}

// A second individual lessee is taken for the first one's family until named.
void Lessee2Type(View& v, const QString& name) {
    NameStyle(v, name, QStringLiteral("cbLessee2LastName"));
    // Only a blank name is filled from the first lessee, so a name already there is kept, and the
    // checks are rerun only when the fill happens.
    if (v.Code(name) == u"I" && v.Text(QStringLiteral("cbLessee2LastName")).isEmpty()) {
        v.PutText(QStringLiteral("cbLessee2LastName"), v.Text(QStringLiteral("cbLessee1LastName")));
        Revalidate(v, name);
    }
}

// A lienholder's type defaults to its second item; its fields count while the lien is shown.
void LienType(View& v, const QString& name) {
    // The default needs at least two items, since index 1 is the second, and it is skipped in a
    // load so that a deal stored without a type stays without one.
    if (v.ItemIndex(name) < 0 && !v.IsLoading() && v.ItemCount(name) > 1)
        v.SelectItem(name, 1);
    // Character 15 is the lien's number: "MapComboBoxLien2Type" gives "2".
    const QString lien = name.mid(15, 1);
    const QString liens = v.Code(QStringLiteral("mcbLiens"));
    // The first lien counts while the number of liens is empty, 1 or 2, the second only when it is
    // 2. With N or P neither type triggers the checks.
    if ((lien == u"1" && (liens.isEmpty() || In(liens, {"1", "2"}))) || (lien == u"2" && liens == u"2"))
        Revalidate(v, name);
}

void RevalidateOnly(View& v, const QString& name) {
    Revalidate(v, name);
}

// The vehicle use lists its bodies; a body the new use does not list goes, and the clerk is told.
void VehicleUse(View& v, const QString& name) {
    const QString code = v.Code(name);
    // The bodies are listed again only when the use really differs from the one listed, so
    // choosing the same use again does not disturb the body.
    if (code != v.ListedVehicleUse()) {
        const QString body = QStringLiteral("cbVehBody");
        // Read before the new list is made, because the message below must name the body that the
        // new list may have dropped.
        const QString chosen = v.Text(body);
        v.ListBodiesOf(code);
        // The clerk is told only about a body lost through his own change, not during a load or
        // while it settles, and only if there was one.
        if (!v.IsLoading() && !v.IsSettlingLoad() && !chosen.isEmpty() && v.ItemIndex(body) < 0)
            v.Tell(QStringLiteral("The body %1 is not a body of vehicle use %2 and was cleared. Please "
                                  "choose the body again.")
                       .arg(chosen, v.Text(name)));
        // Runs the body's own reaction, so the record's body follows the box.
        v.Changed(body);
    }
    // The record takes the new use before the plate types are listed, so a list drawn from the
    // record goes by the new use.
    v.Fields().VehType = code.left(2);
    v.ListIssuePlateTypes();
    v.SetListedVehicleUse(code);
    Revalidate(v, name);
}

// Only what the clerk typed is completed to AND or OR; an item chosen from the list stays.
void CompleteConnector(View& v, const QString& name) {
    // Completing a chosen item could change a value the clerk picked on purpose, so only typed
    // text goes on.
    if (!v.TypedByClerk(name))
        return;
    const QString typed = v.EditText(name);
    if (const QString fixed = RegEntryRules::Connector(typed); fixed != typed)
        v.SetEditText(name, fixed);
}

void OwnerConnector(View& v, const QString& name) {
    CompleteConnector(v, name);
}

void LesseeConnector(View& v, const QString& name) {
    // Unlike the owners' connector, this one also needs the focus, so a change made while the
    // clerk is elsewhere is left alone.
    if (v.HasFocus(name))
        CompleteConnector(v, name);
}

// The decoder's "?" marks the character it doubts: the clerk types over it.
void Vin(View& v, const QString& name) {
    // Only the first "?" is selected; once it is typed over, the next change selects the following
    // one. Without any, the selection stays put.
    if (const qsizetype at = v.EditText(name).indexOf(u'?'); at >= 0)
        v.SelectText(name, int(at), 1);
}

void Weight(View& v, const QString& name) {
    v.Fields().GVW = v.Text(name);
    Revalidate(v, name);
}

// A new vehicle's odometer is its actual mileage.
void VehicleStatus(View& v, const QString& name) {
    if (v.Code(name) == u"N") {
        v.SetCode(QStringLiteral("mcbVehOdomStatus"), QStringLiteral("A"));
        Revalidate(v, name);
    }
    // The brands offered depend on the status; during a load the list is left alone.
    if (!v.IsLoading())
        v.ListBrandsOf(v.Code(name));
}

void Make(View& v, const QString& name) {
    v.Fields().VehMake = RegEntryRules::TextInParentheses(v.Text(name)).left(19);
}

// A truck's odometer is exempt; the body narrows the plate types unless the deal is a temporary tag.
void Body(View& v, const QString& name) {
    // Temporary tags (code X) have inventory types of their own, which narrowing by body must not
    // touch.
    if (v.Fields().PlateTagCode != u"X")
        v.NarrowIssuePlateTypes();
    if (v.Code(QStringLiteral("mcbVehType")) == u"T") {
        // Set again at every change of body, so for a truck it replaces an odometer status chosen
        // before.
        v.SetCode(QStringLiteral("mcbVehOdomStatus"), QStringLiteral("X"));
        Revalidate(v, name);
    }
    v.Fields().VehBody = v.Code(name).left(12);
}

// A first owner's or lessee's name typed: its type's rules follow the name.
void Owner1Name(View& v, const QString& name) {
    // Only a name being typed counts; a name written by the program does not run the type's
    // reaction again.
    if (v.HasFocus(name))
        v.Changed(QStringLiteral("mcbOwn1Type"));
}

void Lessee1Name(View& v, const QString& name) {
    if (v.HasFocus(name))
        v.Changed(QStringLiteral("mcbLessee1Type"));
}

// The number of liens shows its lienholders; none (or a paid lien) empties both.
void Liens(View& v, const QString& name) {
    const QString liens = v.Code(name);
    const QString first = QStringLiteral("First Lienholder"), second = QStringLiteral("Second Lienholder");
    // The second box shows for exactly two liens. A code other than 1, 2, N or P, such as an empty
    // one, leaves both boxes as they are but still reruns the checks.
    if (liens == u"1" || liens == u"2") {
        v.SetBoxVisible(TRegPage::Lien, first, true);
        v.SetBoxVisible(TRegPage::Lien, second, liens == u"2");
    } else if (liens == u"N" || liens == u"P") {
        v.SetBoxVisible(TRegPage::Lien, first, false);
        v.SetBoxVisible(TRegPage::Lien, second, false);
        // A load only hides the boxes; clearing them then could wipe values the deal brings with
        // it.
        if (!v.IsLoading()) {
            QStringList lien;
            for (int n : {1, 2})
                for (const char* pattern :
                     {"deLien%1Date", "cbLien%1CustNo", "EditLien%1DL", "cbLien%1LastName", "EditLien%1First",
                      "EditLien%1Middle", "EditLien%1Suffix", "edLien%1Address", "edLien%1Zip",
                      "mcbLien%1City", "mcbLien%1State"})
                    lien << QString::fromLatin1(pattern).arg(n);
            v.ClearControlValues(lien);
        }
    }
    Revalidate(v, name);
}

void VinOverride(View& v, const QString& name) {
    // While the box is disabled, a change to it is not the clerk's choice and starts no checks.
    if (v.Enabled(name))
        Revalidate(v, name);
}

void SalvagePercent(View& v, const QString& name) {
    const QString text = v.EditText(name);
    // The box is written only when capping changes the text, which leaves the cursor alone while a
    // valid percentage is typed.
    if (const QString capped = RegEntryRules::CapPercent(text); capped != text)
        v.SetEditText(name, capped);
}

// The names must equal the controls' names exactly, since React finds a handler by plain lookup
// and a misspelt entry simply never runs.
QHash<QString, TRegReactions::TReaction> BuildTable() {
    QHash<QString, TRegReactions::TReaction> t;
    t.insert(QStringLiteral("mcbOwnNames"), OwnerCount);
    t.insert(QStringLiteral("mcbNumLessees"), LesseeCount);
    t.insert(QStringLiteral("mcbOwn1Type"), Owner1Type);
    for (int n = 2; n <= 4; ++n)
        t.insert(QStringLiteral("mcbOwn%1Type").arg(n), OwnerType);
    t.insert(QStringLiteral("mcbLessee1Type"), Lessee1Type);
    t.insert(QStringLiteral("mcbLessee2Type"), Lessee2Type);
    for (int n = 1; n <= 2; ++n)
        t.insert(QStringLiteral("MapComboBoxLien%1Type").arg(n), LienType);
    // "Create customer" and a licence with its customer number: only their neighbours follow.
    for (const QString& name : TRegRevalidation::Table().keys())
        if (name.startsWith(QLatin1String("cbCreateOwn")) || name.startsWith(QLatin1String("cbCreateLse")) ||
            !RegEntryRules::DLPartner(name).isEmpty())
            t.insert(name, RevalidateOnly);
    // QHash::insert replaces an existing key's value, so these entries, coming after the loop, win
    // over RevalidateOnly should a name be in both.
    t.insert(QStringLiteral("mcbVehType"), VehicleUse);
    t.insert(QStringLiteral("mcbOwnConnect"), OwnerConnector);
    t.insert(QStringLiteral("mcbLesseeConnect"), LesseeConnector);
    t.insert(QStringLiteral("edVehVIN"), Vin);
    t.insert(QStringLiteral("edGVW"), Weight);
    t.insert(QStringLiteral("mcbVehStatus"), VehicleStatus);
    t.insert(QStringLiteral("cbVehMake"), Make);
    t.insert(QStringLiteral("cbVehBody"), Body);
    t.insert(QStringLiteral("cbOwn1LastName"), Owner1Name);
    t.insert(QStringLiteral("cbLessee1LastName"), Lessee1Name);
    t.insert(QStringLiteral("mcbLiens"), Liens);
    t.insert(QStringLiteral("CheckBoxVINoverride"), VinOverride);
    t.insert(QStringLiteral("edSalvagePercent"), SalvagePercent);
    return t;
}

} // namespace

const QHash<QString, TRegReactions::TReaction>& TRegReactions::Table() {
    static const QHash<QString, TReaction> table = BuildTable();
    return table;
}

bool TRegReactions::React(TRegReactionView& view, const QString& changed) {
    // A name without an entry yields an empty reaction, and false tells the caller that nothing
    // was done.
    const TReaction reaction = Table().value(changed);
    if (!reaction)
        return false;
    reaction(view, changed);
    return true;
}

std::optional<std::pair<QString, QString>> TRegReactions::ZipPlaces(const QString& zip) {
    // Built on the first call. Each box name gives one entry: "OwnRes" maps "edOwnResZip" to
    // "mcbOwnResCity" and "mcbOwnResState".
    static const QHash<QString, std::pair<QString, QString>> places = [] {
        QHash<QString, std::pair<QString, QString>> p;
        for (const char* box :
             {"OwnRes", "OwnMail", "Own2", "Own3", "Own4", "LseRes", "LseMail", "Lien1", "Lien2"}) {
            const QString b = QString::fromLatin1(box);
            p.insert(QStringLiteral("ed%1Zip").arg(b),
                     {QStringLiteral("mcb%1City").arg(b), QStringLiteral("mcb%1State").arg(b)});
        }
        return p;
    }();
    const auto it = places.constFind(zip);
    if (it == places.constEnd())
        return std::nullopt;
    return *it;
}

void TRegReactions::ZipChanged(TRegReactionView& view, const QString& zip) {
    const auto places = ZipPlaces(zip);
    // Looked up only while the clerk is in the box, so a ZIP set by the program does not replace
    // the city and state beside it.
    if (places && view.HasFocus(zip)) {
        // An empty key means the text gives no ZIP to look up yet, so no message appears while it
        // is being typed.
        if (const QString key = RegEntryRules::ZipKey(view.Text(zip)); !key.isEmpty()) {
            const auto& [city, state] = *places;
            QString stateCode;
            const QStringList cities = view.ZipCities(key, stateCode);
            view.ShowPlaces(city, state, cities, stateCode);
            if (cities.isEmpty())
                view.Tell(ZipUnknownText);
            // The deal has one owner county, and it follows the first owner's residence ZIP only;
            // the mailing and other ZIP boxes leave it unchanged.
            if (zip == QLatin1String("edOwnResZip"))
                view.Fields().OwnCounty = ZipCounty(key);
            // Reported after the places are shown, so the reactions to city and state see the new
            // values; the ZIP's own change follows last, whether or not a lookup was made.
            view.Changed(city);
            view.Changed(state);
        }
    }
    view.Changed(zip);
}

QString TRegReactions::ZipCounty(const QString& zip) {
    // The county as the template road fills it from the same ZIP: a ZIP not in the table gives
    // none, never the county of the ZIP keyed before.
    try {
        if (const auto place = ZipPlace(zip))
            return place->County.trimmed().left(22);
    } catch (const std::exception&) {
    }
    return QString();
}

QStringList TRegReactions::LookUpZip(const QString& zip, QString& state) {
    QStringList cities;
    // Cleared first, so an unknown ZIP does not keep the state of the one before.
    state.clear();
    try {
        TQuery query;
        query.SetDatabaseName(TModuleEnvironment::Current().TblsPath);
        query.SetSQL(QStringLiteral("SELECT City, State FROM ZipCodes WHERE ZipCode = :zip"));
        query.SetParam(QStringLiteral("zip"), zip);
        query.Open();
        for (query.First(); !query.Eof(); query.Next()) {
            cities << query.FieldByName(u"City").AsString();
            // Every row adds a city, but the state comes from the first row that has one. A query
            // that fails ends with the cities read so far, often none, which the caller cannot
            // tell from an unknown ZIP.
            if (state.isEmpty())
                state = query.FieldByName(u"State").AsString().trimmed();
        }
    } catch (const std::exception&) {
    }
    return cities;
}
