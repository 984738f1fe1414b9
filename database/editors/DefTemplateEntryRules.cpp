/*
 * Describes the controls of the default-values editor in one table and keeps a template's values
 * in step with it. SetTemplate picks the template, Load reads each control's value through FStore
 * into the cache FStored, and Store compares with that cache before it writes. ListOf builds the
 * drop-down entries from a code table or from the data module's tables, and MakeCode takes the
 * code back out of a make entry. The dealer and lienholder lookups locate a row and copy its
 * fields out.
 */
#include "database/editors/DefTemplateEntryRules.h"

#include "database/editors/EditorServices.h"
#include "database/editors/TemDataModule.h"
#include "database/modules/RegDataModule.h"

#include <algorithm>

namespace {

using K = TDefKind;
constexpr int V = TDefTemplateEntryRules::pgVehicle;
constexpr int O = TDefTemplateEntryRules::pgOwner;
constexpr int L = TDefTemplateEntryRules::pgLessee;
constexpr int H = TDefTemplateEntryRules::pgLien;
constexpr int P = TDefTemplateEntryRules::pgPlate;

// Leaves Digits and Upper at false; the two wrappers below switch them on. Texts are read as
// Latin-1, one character per byte, so a caption with characters outside that set would come out
// garbled.
TDefControl C(int page, const char* name, const char* caption, K kind = K::Edit, const char* table = "",
              int flag = 0) {
    return TDefControl{page, QString::fromLatin1(name), QString::fromLatin1(caption), kind,
                       QString::fromLatin1(table), flag};
}
// Works on its own copy and returns it, so it can wrap a C(...) call right inside the table.
TDefControl Digits(TDefControl c) {
    c.Digits = true;
    return c;
}
TDefControl Upper(TDefControl c) {
    c.Upper = true;
    return c;
}

// The name, not the caption, is what a value is stored under, and the two often differ:
// "VehPrevTitleNum" is captioned "Previous Jurisdiction:". Renaming an entry to suit its caption
// would cut it off from the rows already stored. Names must also stay unique without regard to
// case, as Load keys its cache by the lower-case name. A Code entry with no table, such as VehBody
// or InsCode, gets its list from a branch of ListOf.
QList<TDefControl> BuildControls() {
    return {
        // Vehicle
        C(V, "VehVIN", "VIN:"), Digits(C(V, "VehGrossWeight", "Gross Weight:")), C(V, "VehMake", "Make:", K::Drop),
        C(V, "VehBody", "Body:", K::Code), Digits(C(V, "VehYear", "Year:")),
        Digits(C(V, "VehEmptyWeight", "Empty Weight:")), C(V, "TradeToName", "Trade To:"),
        Digits(C(V, "EmisOdom", "Trade Odometer:")), Digits(C(V, "NotaryDate", "Date of Sale:", K::Date)),
        C(V, "VehicleStatus", "Vehicle Status:", K::Code, "QZVEHTYPETBL"),
        C(V, "VehType", "Vehicle Use:", K::Code, "QZVEHUSETBL"),
        C(V, "LienCheck", "Commercial:", K::Code, "QZVEHCOMMTBL"),
        C(V, "VehFuel", "Fuel:", K::Code, "QZVEHFUELTYPTBL"),
        C(V, "VehPrevTitleNum", "Previous Jurisdiction:", K::Code, "QZJURISDICTION"),
        C(V, "OutOfStateTitle", "Out of State Title:"), C(V, "EmisStationNum", "Title Brand:", K::Code, "QZTITLEBRANDS"),
        C(V, "VehColor", "Brand:", K::Code, "QZTITLEBRANDS"), Digits(C(V, "VehOdom", "Odometer:")),
        C(V, "VehOdomStatus", "Odometer Status:", K::Code, "QZODOMSTATUS"),
        Digits(C(V, "EmisInspDate", "Odometer Date:", K::Date)), C(V, "TradeModel", "Trade Model:"),
        C(V, "Certificate", "Certificate:"), C(V, "MotorHomeChassis", "Motor Home Chassis:"),
        C(V, "MarlowL1", "Consolidated Dealer:", K::Drop), C(V, "Dealer2", "Dealer #:"), C(V, "ConsCMF", "CMF #: "),
        C(V, "Cost", "Sales Price:", K::Money), C(V, "LuxuryTax", "Trade-in:", K::Money),
        C(V, "ExemptNumber", "Tax Exempt:", K::Code, "QZTAXEXEMPTTBL"),
        Digits(C(V, "VehGrossCombWeight", "Percent:")),
        C(V, "SalvageBrand", "Salvage Brand:", K::Code, "QZSALVAGEBRANDS"),
        // Owner
        C(O, "OwnNames", "Owners:"), C(O, "Own1Type", "Owner 1 Type:", K::Code, "QZOWNERTYPETBL", 1),
        C(O, "Own1ID", "Owner 1 Cust #:"), Upper(C(O, "Own1LastName", "Owner 1 Last Name:", K::Drop)),
        C(O, "Own1FirstName", "Owner 1 First Name:"), C(O, "Own1MiddleName", "Owner 1 Middle Name:"),
        C(O, "OwnConnect", "Connector:"), C(O, "Own2Type", "Owner 2 Type:", K::Code, "QZOWNERTYPETBL", 2),
        C(O, "Own2ID", "Owner 2 Cust #:"), C(O, "Own2LastName", "Owner 2 Last Name:"),
        C(O, "Own2FirstName", "Owner 2 First Name:"), C(O, "Own2MiddleName", "Owner 2 Middle Name:"),
        C(O, "OwnA2MiddleName", "Owner 2 Relation:", K::Code, "QZOWNSUFFIX"),
        Digits(C(O, "OwnA2Suffix", "Owner 2 Relation Date:")), C(O, "OwnA1MiddleName", "Owner 1 Relation:", K::Code, "QZOWNSUFFIX"),
        Digits(C(O, "OwnA1Suffix", "Owner 1 Relation Date:")), C(O, "Own1Character", "Owner 1 Suffix:"),
        C(O, "Own2Character", "Owner 2 Suffix:"), C(O, "OwnSupp1", "Owner 1 DL:"),
        C(O, "OwnSupp2", "Owner 2 DL:"), C(O, "Own3Type", "Owner 3 Type:", K::Code, "QZOWNERTYPETBL", 2),
        C(O, "Own3CustNo", "Owner 3 Cust #:"), C(O, "Own3DL", "Owner 3 DL:"), C(O, "Own3LastName", "Owner 3 Last Name:"),
        C(O, "Own3FirstName", "Owner 3 First Name:"), C(O, "Own3MiddleName", "Owner 3 Middle Name:"),
        C(O, "Own3Suffix", "Owner 3 Suffix:"), C(O, "Own4Type", "Owner 4 Type:", K::Code, "QZOWNERTYPETBL", 2),
        C(O, "Own4CustNo", "Owner 4 Cust #:"), C(O, "Own4DL", "Owner 4 DL:"), C(O, "Own4LastName", "Owner 4 Last Name:"),
        C(O, "Own4FirstName", "Owner 4 First Name:"), C(O, "Own4MiddleName", "Owner 4 Middle Name:"),
        C(O, "Own4Suffix", "Owner 4 Suffix:"),
        // Lessee
        C(L, "LeaseName", "Lessee 1 Last Name:"), C(L, "LeaseFirstName", "Lessee 1 First Name:"),
        C(L, "Lease1ID", "Lessee 1 Cust #:"), C(L, "LeaseMiddleName", "Lessee 1 Middle Name:"),
        C(L, "LeaseNames", "Lessees:"), C(L, "LeaseNameType", "Lessee 1 Type:", K::Code, "QZOWNERTYPETBL", 2),
        C(L, "LeaseSupp1", "Lessee 1 Relation:", K::Code, "QZOWNSUFFIX"), Digits(C(L, "InsAgentNo", "Lessee 1 Relation Date:")),
        C(L, "Lease1Character", "Lessee 1 Suffix:"), C(L, "InsAgent", "Lessee 1 DL:"),
        C(L, "Lease2Name", "Lessee 2 Last Name:"), C(L, "Lease2FirstName", "Lessee 2 First Name:"),
        C(L, "Lease2ID", "Lessee 2 Cust #:"), C(L, "Lease2MiddleName", "Lessee 2 Middle Name:"),
        C(L, "Lease2NameType", "Lessee 2 Type:", K::Code, "QZOWNERTYPETBL", 2), C(L, "Lease2Sex", "Lessee Connector:"),
        C(L, "LeaseSupp2", "Lessee 2 Relation:", K::Code, "QZOWNSUFFIX"), Digits(C(L, "Lease2DOB", "Lessee 2 Relation Date:")),
        C(L, "Lease2Character", "Lessee 2 Suffix:"), C(L, "Lease1MiddleName", "Lessee 2 DL:"),
        // Lienholder
        C(H, "LienNames", "Lienholders:", K::Code, "QZLIENHLDRTBL"), Upper(C(H, "Lien1City", "Lien 1 City:")),
        C(H, "Lien1Address", "Lien 1 Address:"), C(H, "Lien1State", "Lien 1 State:", K::Code, "QZJURISDICTION"),
        C(H, "Lien1ZIP", "Lien 1 ZIP:"), C(H, "Lien1Date", "Lien 1 Date:", K::Date),
        C(H, "Lien1Chg", "Lien 1 Type:", K::Code, "QZLIENTYPETBL", 1), C(H, "Lien1Supp", "Lien 1 DL:"),
        C(H, "Lien1MiddleName", "Lien 1 Middle Name:"), C(H, "LienA1MiddleName", "Lien 1 Suffix:"),
        C(H, "Lien1ID", "Lien 1 Cust #:", K::Drop), C(H, "Lien1LastName", "Lien 1 Name:", K::Drop),
        C(H, "Lien1FirstName", "Lien 1 First Name:"), C(H, "Lien2Address", "Lien 2 Address:"),
        Upper(C(H, "Lien2City", "Lien 2 City:")), C(H, "Lien2State", "Lien 2 State:", K::Code, "QZJURISDICTION"),
        C(H, "Lien2ZIP", "Lien 2 ZIP:"), C(H, "Lien2Date", "Lien 2 Date:", K::Date),
        C(H, "Lien2MiddleName", "Lien 2 Middle Name:"), C(H, "LienA2MiddleName", "Lien 2 Suffix:"),
        C(H, "Lien2Chg", "Lien 2 Type:", K::Code, "QZLIENTYPETBL", 1), C(H, "Lien2Supp", "Lien 2 DL:"),
        C(H, "Lien2ID", "Lien 2 Cust #:", K::Drop), C(H, "Lien2LastName", "Lien 2 Name:", K::Drop),
        C(H, "Lien2FirstName", "Lien 2 First Name:"), C(H, "Marlow1", "Lienholder Verification", K::Check),
        // Plate
        C(P, "PlateTagCode", "Registration Type:", K::Code, "QZTRANSTYPETBL", 1),
        Upper(C(P, "InsCode", "Company:", K::Code)), C(P, "InsPolicy", "Ins Policy:"), C(P, "Fee1", "Fee:", K::Money),
        C(P, "RetiredCode", "Reg Cards:"), C(P, "PlateType", "Plate Type:", K::Drop),
    };
}

// Blanks at the front stay; a value of blanks alone becomes empty, which Store treats as "no
// default".
QString TrimRight(QString value) {
    while (!value.isEmpty() && value.back().isSpace())
        value.chop(1);
    return value;
}

// Plain QString order goes by character code, so capitals come before small letters: "Zeta" sorts
// ahead of "alpha".
QStringList Sorted(QStringList list) {
    std::sort(list.begin(), list.end());
    return list;
}

} // namespace

// Built on the first call and then kept until the program ends, so the pointers that Find hands
// out stay valid.
const QList<TDefControl>& TDefTemplateEntryRules::Controls() {
    static const QList<TDefControl> controls = BuildControls();
    return controls;
}

// Ignores case but does not strip an "_X" ending, unlike the cache key. Gives null for an unknown
// name, so the result must be tested before use.
const TDefControl* TDefTemplateEntryRules::Find(const QString& name) {
    for (const TDefControl& c : Controls())
        if (c.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

QString TDefTemplateEntryRules::PageCaption(int page) {
    // The order must follow TPage, since the page number is the index. An "&" marks the letter
    // after it as the keyboard shortcut.
    static const char* const captions[] = {"&Vehicle", "Owner", "&Lessee", "Lien&holder", "&Plate"};
    // PageCount is 5, so pages 0 to 4 have a caption and any other number gives an empty string
    // instead of reading past the array.
    return page >= 0 && page < PageCount ? QString::fromLatin1(captions[page]) : QString();
}

// The store keeps a reference to the defaults table, so the data module must outlive this object.
// Until SetTemplate is called the template id is 0.
TDefTemplateEntryRules::TDefTemplateEntryRules(TTemDataModule& tem, TRegDataModule& dm)
    : Tem(tem), Dm(dm), FStore(tem.DefaultsTbl) {}

void TDefTemplateEntryRules::SetTemplate(int id, const QString& name) {
    FStore.TemplateId = id;
    FTemplateName = name;
    // The cache belongs to the template before. If it stayed, Store could find a value "unchanged"
    // that the new template does not hold, and skip the write. Nothing is read here: Stored gives
    // empty strings until Load or Store fills the cache again.
    FStored.clear();
}

// Reads afresh from the table, dropping what was cached.
QMap<QString, QString> TDefTemplateEntryRules::Load() {
    FStored.clear();
    QMap<QString, QString> values;
    for (const TDefControl& c : Controls()) {
        const QString value = FStore.Value(c.Name);
        values[c.Name] = value;
        // The result keeps the control's own spelling while the cache uses the folded one:
        // "VehVIN" is returned under "VehVIN" and cached under "vehvin". A control without a row
        // is cached as empty, so after Load the cache has an entry for every control.
        FStored[Key(c.Name)] = value;
    }
    return values;
}

// An empty result can mean that no default is stored or that the control was not loaded yet.
QString TDefTemplateEntryRules::Stored(const QString& control) const {
    return FStored.value(Key(control));
}

bool TDefTemplateEntryRules::Store(const QString& control, const QString& value) {
    // Trimmed before the comparison, because the store trims too: "ABC  " over a stored "ABC" is
    // no change and must not cause a write.
    const QString trimmed = TrimRight(value);
    const QString key = Key(control);
    // The contains test matters, as value() also gives an empty string for a key that is absent.
    // Without it, clearing a control before Load would look unchanged and its row would stay in
    // the table.
    if (FStored.contains(key) && FStored.value(key) == trimmed)
        return false;
    // The table comes first and the cache second. If the write throws, the cache still holds the
    // old value, so a second try is not mistaken for "unchanged".
    FStore.Store(control, trimmed);
    FStored[key] = trimmed;
    return true;
}

QStringList TDefTemplateEntryRules::ListOf(const TDefControl& control) {
    const TEditorServices& services = TEditorServices::Current();
    // A code table takes precedence over the branches below, and Flag counts only here. Own1Type,
    // for example, asks for QZOWNERTYPETBL with flag column 1, while Own2Type asks for column 2.
    // The last argument requests "text|code" entries.
    if (!control.CodeTable.isEmpty())
        return services.Codes(control.CodeTable, control.Flag, true);
    QStringList list;
    // Walks a table from first row to last and runs the callback on each. A table that was closed
    // is closed again; one that was open stays open but is left at its end, so code that needs a
    // certain current row must find it again.
    auto scan = [](TTable& table, const std::function<void()>& row) {
        const bool wasOpen = table.Active();
        if (!wasOpen)
            table.Open();
        for (table.First(); !table.Eof(); table.Next())
            row();
        if (!wasOpen)
            table.Close();
    };
    const QString& n = control.Name;
    // These names are matched exactly, case included, so a control renamed in BuildControls must
    // be renamed here as well or its list turns up empty. Owner names keep the table's order and
    // any repeats.
    if (n == u"Own1LastName") {
        scan(Tem.dtOwner, [&] { list << Tem.dtOwner.FieldByName(u"LastName").AsString(); });
    } else if (n == u"VehMake") {
        // Entries take the form "Full name (CODE)", which MakeCode relies on to get the code back.
        scan(Tem.MakeTbl, [&] {
            list << Tem.MakeTbl.FieldByName(u"FullName").AsString() + " (" +
                        Tem.MakeTbl.FieldByName(u"MarlowName").AsString() + ")";
        });
        list = Sorted(list);
    } else if (n == u"VehBody") {
        scan(Tem.BodyTbl, [&] {
            list << Tem.BodyTbl.FieldByName(u"FullName").AsString() + "|" +
                        Tem.BodyTbl.FieldByName(u"MarlowName").AsString();
        });
        list = Sorted(list);
    } else if (n == u"PlateType") {
        // Here the code comes before the bar and the description after it, the reverse of the body
        // list.
        scan(Tem.QzIvSelect, [&] {
            list << Tem.QzIvSelect.FieldByName(u"IvTagCode").AsString() + "|" +
                        Tem.QzIvSelect.FieldByName(u"IvDescription").AsString();
        });
        list = Sorted(list);
        // The two plates most dealers issue lead the list.
        int place = 0;
        // Matched on the whole entry text, so a changed description in the table leaves that plate
        // in its sorted place.
        for (const QString& item : {QStringLiteral("RP3|REGULAR PLATE RP3"), QStringLiteral("GT1|IN GOD WE TRUST")}) {
            const int at = list.indexOf(item);
            if (at >= 0)
                list.move(at, place++);
        }
    } else if (n == u"MarlowL1") {
        // "name|DealerId": the dealer's id rides with its name.
        scan(Tem.dtConsDealer, [&] {
            list << Tem.dtConsDealer.FieldByName(u"DealerName").AsString() + "|" +
                        Tem.dtConsDealer.FieldByName(u"DealerId").AsString();
        });
        list = Sorted(list);
    } else if (n == u"InsCode") {
        // Insurers stay in table order; this list is not sorted.
        scan(Tem.dtInsCo, [&] {
            list << Tem.dtInsCo.FieldByName(u"Name").AsString() + "|" + Tem.dtInsCo.FieldByName(u"Code").AsString();
        });
    }
    return list;
}

QString TDefTemplateEntryRules::MakeCode(const QString& shown) {
    const int open = shown.indexOf(QLatin1Char('('));
    if (open < 0)
        return shown;
    const int close = shown.indexOf(QLatin1Char(')'));
    // For "Ford (FORD)" the brackets are at 5 and 10, so four characters from 6 on give "FORD".
    // With no closing bracket, or one ahead of the opening one, everything after "(" is taken.
    return close > open ? shown.mid(open + 1, close - open - 1) : shown.mid(open + 1);
}

QString TDefTemplateEntryRules::CapPercent(const QString& typed) {
    bool ok = false;
    const int value = typed.toInt(&ok);
    // "150" becomes "100", while "100", an empty text or one that is not a whole number comes back
    // as typed.
    return ok && value > 100 ? QStringLiteral("100") : typed;
}

// For lien 2 the names start with Lien2FirstName and end with Lien2LastName; they must match those
// in BuildControls.
QStringList TDefTemplateEntryRules::LienControls(int lien) {
    const QString n = QString::number(lien);
    return {"Lien" + n + "FirstName", "Lien" + n + "MiddleName", "LienA" + n + "MiddleName",
            "Lien" + n + "Supp",      "Lien" + n + "ID",         "Lien" + n + "LastName"};
}

// Leaves both results untouched when the id is not found. The table stays open afterwards, and its
// current row moves to the dealer found.
bool TDefTemplateEntryRules::ConsDealer(int dealerId, QString& dealerNo, QString& cmfNo) {
    TTable& t = Tem.dtConsDealer;
    if (!t.Active())
        t.Open();
    if (!t.Locate(QStringLiteral("DealerId"), dealerId))
        return false;
    dealerNo = t.FieldByName(u"DealerNo").AsString();
    cmfNo = t.FieldByName(u"CMFNo").AsString();
    return true;
}

namespace {
// Shared by both lookups below. A blank value is turned down before the query is opened, and lien
// is filled only on success, so the caller's earlier contents survive a miss.
bool LienFrom(TQuery& query, const QString& field, const QString& value, TDefTemplateEntryRules::TLienAddress& lien) {
    if (value.trimmed().isEmpty())
        return false;
    // An open query is not run again, so later lookups search the rows it already has.
    if (!query.Active())
        query.Open();
    if (!query.Locate(field, value.trimmed(), loCaseInsensitive))
        return false;
    lien.CustNo = query.FieldByName(u"CustNo").AsString();
    lien.Name = query.FieldByName(u"LastName").AsString();
    lien.Address = query.FieldByName(u"Address").AsString();
    lien.City = query.FieldByName(u"City").AsString();
    lien.State = query.FieldByName(u"State").AsString();
    lien.Zip = query.FieldByName(u"Zip").AsString();
    return true;
}
} // namespace

bool TDefTemplateEntryRules::LienByCustNo(const QString& custNo, TLienAddress& lien) {
    return LienFrom(Dm.sqLienCustNo, QStringLiteral("CustNo"), custNo, lien);
}

bool TDefTemplateEntryRules::LienByName(const QString& name, TLienAddress& lien) {
    return LienFrom(Dm.sqLienName, QStringLiteral("LastName"), name, lien);
}
