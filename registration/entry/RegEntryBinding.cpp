/*
 * Moves a deal between the main and companion tables, the record in Fields and the controls of the
 * entry form. On loading, LoadItem reads one column, converts it by the control's binding and puts
 * it on the form. On saving, BeforeSave brings the plate and renewal pages in step and writes the
 * record, SaveItem turns each shown text into what is stored, and PackParts then rebuilds the
 * columns that hold several controls at once. The tables are the shared ones of Dm, so both must
 * stand on the deal while any of this runs.
 */
#include "registration/entry/RegEntryBinding.h"

#include "database/engine/Field.h"
#include "database/modules/RegDataModule.h"
#include "registration/entry/RegConverters.h"
#include "registration/entry/RegEntryRules.h"
#include "registration/entry/RegFields.h"
#include "registration/entry/RegRow.h"
#include "registration/entry/RegRuleView.h"
#include "registration/entry/RegText.h"

#include <iterator>

namespace {

using RegText::In;

const QString Yes = QStringLiteral("Y");
const QString No = QStringLiteral("N");

// Each entry names a column, the controls packed into it and whether it belongs to the main row.
// The order of the controls is the stored order of the parts, so changing it would misread deals
// already saved. The order of the entries matters too: lists of packed parts are matched to them
// by index. Column names do not tell the owner: Lsr_misc5 holds an address of owner 4, Lsr_misc3
// one of owner 2.
const TRegPack PackTable[] = {
    {"Own_misc1", {"cbCreateOwn3", "edOwn3CustNo", "mcbOwn3Type", "edOwn3DL", "edOwn3SSN"}, false},
    {"Own_misc2", {"edOwn3FirstName", "deOwn3DOBDate", "edOwn3Suffix"}, false},
    {"Own_misc5", {"edOwn3Address1", "edOwn3Zip", "mcbOwn3State"}, false},
    {"Own_misc6", {"edOwn3Address2", "mcbOwn3City"}, false},
    {"Own_misc7", {"cbCreateOwn4", "edOwn4CustNo", "mcbOwn4Type", "edOwn4DL", "edOwn4SSN"}, false},
    {"Own_misc8", {"edOwn4FirstName", "deOwn4DOB", "edOwn4Suffix"}, false},
    {"Lsr_misc5", {"edOwn4Address1", "edOwn4Zip", "mcbOwn4State"}, false},
    {"Lsr_misc2", {"edOwn4Address2", "mcbOwn4City"}, false},
    {"Lsr_misc3", {"edOwn2Address1", "edOwn2Zip", "mcbOwn2State"}, false},
    {"Lsr_misc4", {"edOwn2Address2", "mcbOwn2City"}, false},
    {"MarlowL1", {"cbCons", "edCnsDealerNo"}, true},
};

} // namespace

// A view of the constant table, not a copy, so it stays valid as long as the program runs.
std::span<const TRegPack> TRegEntryBinding::Packs() { return PackTable; }

// The controls whose shown text SaveItem passes on unchanged and whose column has a slot in the
// record. The list is worked out on the first call and keeps pointers to the control definitions,
// which therefore have to outlive it.
const std::vector<TRegEntryBinding::TShownItem>& TRegEntryBinding::ShownItems() {
    static const std::vector<TShownItem> items = [] {
        std::vector<TShownItem> found;
        for (const TRegControlDef* def : TRegEntryControls::LoaderItems()) {
            const bool read = def->Bind == TRegBind::None || def->Bind == TRegBind::Default ||
                              def->Bind == TRegBind::StateText;
            // A negative slot means the control is left out, either for its binding or because the
            // record does not show its column.
            const int slot = read ? TRegFields::ShownSlot(def->Column) : -1;
            if (slot >= 0)
                found.push_back({def, slot});
        }
        return found;
    }();
    return items;
}

// The wrapper is made anew on each call but stands on the shared table, so values set through
// several of them land in the same row.
TDataSetRegRow TRegEntryBinding::MainRow() { return TDataSetRegRow(Dm.RegTbl, &MainColumns); }

TDataSetRegRow TRegEntryBinding::CompanionRow() { return TDataSetRegRow(Dm.RegtTbl2, &CompanionColumns); }

// The main table wins when both have a column of this name. A column found in neither gives an
// empty text, which the caller cannot tell from a blank value.
QString TRegEntryBinding::Field(const QString& column) const {
    TField* field = Dm.RegTbl.FindField(column);
    if (!field)
        field = Dm.RegtTbl2.FindField(column);
    return field ? field->AsString() : QString();
}

// A deal without a status counts as "I" and so as open. SaveItem uses this to decide whether the
// plate type may still be written.
bool TRegEntryBinding::IsOpenLetter() const {
    return In(Fields.TransactionStatus.isEmpty() ? QStringLiteral("I") : Fields.TransactionStatus,
              {"I", "J", "N", "O"});
}

// Finds the name by the deal's dealer number when the packed column holds none. The table is
// opened on first need and stays open. A database error is swallowed and gives an empty name, so a
// failed lookup does not stop the deal from loading.
QString TRegEntryBinding::ConsolidatedDealerName() {
    if (Fields.Dealer.isEmpty())
        return QString();
    try {
        if (!Dm.dtConsDealer.Active())
            Dm.dtConsDealer.Open();
        if (Dm.dtConsDealer.Locate(QStringLiteral("CMFNo"), Fields.Dealer))
            return Dm.dtConsDealer.FieldByName(u"DealerName").AsString();
    } catch (const std::exception&) {
    }
    return QString();
}

// Each binding has its own way from column to control, and SaveItem holds the way back: a change
// to one usually needs the matching change in the other. None and Default put nothing on the form
// here.
void TRegEntryBinding::LoadItem(const TRegControlDef& def) {
    using namespace RegConverters;
    const QString text = Field(def.Column);
    const QString& name = def.Name;
    switch (def.Bind) {
    case TRegBind::None:
    case TRegBind::Default:
        break;
    case TRegBind::MakeSave:
    case TRegBind::PlateTypeOpen:
        Controls.Put(name, TRegPut::Value, text);
        break;
    // One box shows two columns joined; SaveItem splits the text back into the same two.
    case TRegBind::MiddleName:
        Controls.Put(name, TRegPut::Text, JoinMiddleName(text, Field(TRegEntryControls::MiddleNameSecond(def.Column))));
        break;
    case TRegBind::Brand1Load:
        Controls.Put(name, TRegPut::Part, Part(text, 1));
        break;
    case TRegBind::AgencyRef: {
        // Whether the certificate is null is passed on separately, because the text alone cannot
        // tell null from blank. A table without the column counts as null.
        TField* certificate = Dm.RegTbl.FindField(QStringLiteral("Certificate"));
        Controls.Put(name, TRegPut::Text,
                     JoinAgencyRef(!certificate || certificate->IsNull(), text, Field(QStringLiteral("ExtraTax"))));
        break;
    }
    case TRegBind::YesNo:
    // Both kinds load alike and differ only on saving, where an unticked box is stored as "N" for
    // YesNo and as an empty text for YesEmpty.
    case TRegBind::YesEmpty: {
        const QString& checked = CheckedYN(text) ? Yes : No;
        Controls.Put(name, TRegPut::Part, checked);
        // This box is open only while it is ticked, so that the clerk can take an override back;
        // the enable rules also open it when the VIN check has failed.
        if (name == u"CheckBoxVINoverride")
            Controls.Put(name, TRegPut::Enabled, checked);
        break;
    }
    case TRegBind::YesNoStrict:
        Controls.Put(name, TRegPut::Part, CheckedStrict(text) ? Yes : No);
        break;
    case TRegBind::StateText:
    case TRegBind::CityText:
        Controls.Put(name, TRegPut::Part, text);
        break;
    // One column holds the numbers of two people. Part 1 shows the first of the pair, any other
    // part the second.
    case TRegBind::SSNPair: {
        QString first, second;
        SplitPair(text, first, second);
        Controls.Put(name, TRegPut::Text, def.Part == 1 ? first : second);
        break;
    }
    case TRegBind::Plate:
        // A transfer shows the deal's plate as the transfer plate. It issues no plate: the
        // issued-plate box must not go on showing the plate of the deal shown before, which a
        // later save or a change of the type would take for this deal's.
        if (In(Fields.PlateTagCode, {"T", "W"})) {
            // Read from Plate whatever column the control is bound to, because SaveItem stores the
            // plate of a transfer there.
            Controls.Put(QStringLiteral("edTransferPlate"), TRegPut::Text, Field(QStringLiteral("Plate")));
            if (name == u"edPlateNew")
                Controls.Put(name, TRegPut::Text, QString());
        } else
            Controls.Put(name, TRegPut::Text, text);
        break;
    // The first part of the column is the name. Only when it is blank is the dealer table asked,
    // so a name saved with the deal wins over the one in the table.
    case TRegBind::DealerName: {
        const QString dealer = Part(text, 1);
        Controls.Put(name, TRegPut::Dealer, dealer.isEmpty() ? ConsolidatedDealerName() : dealer);
        break;
    }
    // The second part is the number; a blank one falls back to the dealer of the deal.
    case TRegBind::DealerNo: {
        QString number = Part(text, 2);
        if (number.isEmpty())
            number = Fields.Dealer;
        Controls.Put(name, TRegPut::Text, number);
        break;
    }
    case TRegBind::TimeStamp:
        Controls.Put(name, TRegPut::Text, text.isEmpty() ? QString() : TimeStampShown(text));
        break;
    case TRegBind::Packed:
        Controls.Put(name, TRegPut::Part, Part(text, def.Part));
        break;
    }
}

// Gives the caller the text to store in value and, through save, whether to store it. Some
// bindings write their columns themselves: the city, number pair and transfer plate then set save
// to false, while the middle name and agency reference leave both arguments as the caller passed
// them.
void TRegEntryBinding::SaveItem(const TRegControlDef& def, const QString& shown, QString& value, bool& save) {
    using namespace RegConverters;
    switch (def.Bind) {
    case TRegBind::MiddleName: {
        QString first, second;
        SplitMiddleName(shown, first, second);
        // These three middle names live in the main row, the others in the companion row. Both
        // halves go to the same row, so a new middle name column kept in the main table must be
        // added to this test.
        TDataSetRegRow row =
            def.Column == u"Own1MiddleName" || def.Column == u"Own2MiddleName" || def.Column == u"LeaseMiddleName"
                ? MainRow()
                : CompanionRow();
        row.Set(def.Column, first);
        row.Set(TRegEntryControls::MiddleNameSecond(def.Column), second);
        return;
    }
    case TRegBind::AgencyRef: {
        QString certificate, extraTax;
        SplitAgencyRef(shown, certificate, extraTax);
        TDataSetRegRow row = MainRow();
        row.Set(QStringLiteral("Certificate"), certificate);
        row.Set(QStringLiteral("ExtraTax"), extraTax);
        return;
    }
    // The shown text is ignored: the make comes from the record, where BeforeSave has put the text
    // in parentheses, cut to 19 characters. BeforeSave must therefore have run first.
    case TRegBind::MakeSave:
        value = Fields.VehMake;
        return;
    case TRegBind::YesNo:
    case TRegBind::YesNoStrict:
        value = shown == u"Y" ? Yes : No;
        return;
    case TRegBind::YesEmpty:
        value = shown == u"Y" ? Yes : QString();
        return;
    // A state is left for the caller to store, while a city is written here and save turned off,
    // so it is not stored a second time.
    case TRegBind::StateText:
    case TRegBind::CityText:
        value = shown;
        if (def.Bind == TRegBind::CityText)
            MainRow().Set(def.Column, value);
        save = def.Bind == TRegBind::StateText;
        return;
    // Reads both boxes from the form instead of using the shown text, so the column gets the whole
    // pair whichever of the two controls is being saved. OwnLocCity holds the owners' pair;
    // another column takes the lessees'.
    case TRegBind::SSNPair: {
        const bool owners = def.Column == u"OwnLocCity";
        value = JoinPair(View.Text(owners ? QStringLiteral("edOwn1SSN") : QStringLiteral("edLse1SSN")),
                         View.Text(owners ? QStringLiteral("edOwn2SSN") : QStringLiteral("edLse2SSN")));
        MainRow().Set(def.Column, value);
        save = false;
        return;
    }
    case TRegBind::Plate:
        if (def.Column == u"Plate") {
            value = shown;
            return;
        }
        // The transfer plate is always written; for a transfer it is the deal's plate.
        MainRow().Set(In(Fields.PlateTagCode, {"T", "W"}) ? QStringLiteral("Plate") : QStringLiteral("RepPlate"), shown);
        save = false;
        return;
    // Once the deal has left the open letters, the plate type already stored is kept, whatever the
    // box shows.
    case TRegBind::PlateTypeOpen:
        value = shown;
        save = IsOpenLetter();
        return;
    // An empty box is not saved, so it cannot wipe a stamp already in the table.
    case TRegBind::TimeStamp:
        save = !shown.isEmpty();
        value = TimeStampStored(shown);
        return;
    case TRegBind::Brand1Load:
    case TRegBind::DealerName:
    case TRegBind::DealerNo:
    case TRegBind::Packed:
        // Rebuilt after the save from the controls.
        save = false;
        return;
    case TRegBind::None:
    case TRegBind::Default:
        value = shown;
        return;
    }
}

// Fills in the owner count only when none is chosen, so a count picked by the clerk is never
// overruled. With no owner named the box stays empty.
void TRegEntryBinding::CountNamedOwners() {
    if (!View.Code(QStringLiteral("mcbOwnNames")).isEmpty())
        return;
    // Ends as the highest owner with a name, not the number of names: owners 1 and 3 filled in
    // give 3, since a count of 2 would leave owner 3 out. A first or last name will do, and blanks
    // alone do not count.
    int named = 0;
    for (int i = 1; i <= 4; ++i)
        if (!View.Text(QStringLiteral("cbOwn%1LastName").arg(i)).trimmed().isEmpty() ||
            !View.Text(QStringLiteral("edOwn%1FirstName").arg(i)).trimmed().isEmpty())
            named = i;
    if (named > 0)
        Controls.Put(QStringLiteral("mcbOwnNames"), TRegPut::Part, QString::number(named));
}

// The order matters: the pages are brought in step first, the record then takes its values from
// the controls just set, and only then is it written to the main row. The page the clerk works on
// is the source, which is the renewal page when Fields.Renewal is set.
void TRegEntryBinding::BeforeSave() {
    // The one caller of the save stands the tables on the deal just before.
    Dm.RegTbl.Edit();
    // Keep the plate page and the renewal page in step.
    auto text = [this](const char* name) { return View.Text(QString::fromLatin1(name)); };
    auto set = [this](const char* name, const QString& value) {
        Controls.Put(QString::fromLatin1(name), TRegPut::Part, value);
    };
    if (Fields.Renewal) {
        // Taken before the plates because the choice below tests it: with "SR" edPlateNew gets the
        // plate in edPlate, with another type the one in edNewPlate. An empty box keeps the type
        // already in the record.
        if (!View.Code(QStringLiteral("mcbRenewalType")).isEmpty())
            Fields.PlateTagCode = View.Code(QStringLiteral("mcbRenewalType"));
        // A replacement plate goes into RepPlate; Plate keeps the plate the vehicle has now.
        set("edPlateNew", text(Fields.PlateTagCode == u"SR" ? "edPlate" : "edNewPlate"));
        set("edTransferPlate", text("edNewPlate"));
        set("edStickerNew", text("edNewDecal"));
        set("edVehVIN", text("edVin"));
    } else {
        // A hidden edPlateNew means the deal gives its plate through the transfer box, so the
        // renewal page takes the plate from there.
        if (Controls.BoxShown(QStringLiteral("edPlateNew"))) {
            set("edNewPlate", text("edPlateNew"));
            set("edNewDecal", text("edStickerNew"));
        } else {
            set("edNewPlate", text("edTransferPlate"));
        }
        set("edPlate", text("edPlateNew"));
        // An empty box does not wipe the type in the record, on which SaveItem depends to choose
        // between Plate and RepPlate.
        if (!View.Code(QStringLiteral("mcbPlateTagCode")).isEmpty())
            Fields.PlateTagCode = View.Code(QStringLiteral("mcbPlateTagCode"));
        // The renewal page's VIN is bound to the same column: it takes the whole VIN (its
        // length limit is one for typing), or its save would cut the stored VIN.
        set("edVin", text("edVehVIN"));
    }
    // What the exit handlers keep in the record.
    Fields.VehMake = RegEntryRules::TextInParentheses(text("cbVehMake")).left(19);
    // Read after the pages are in step, so for a renewal this is the VIN typed in edVin. Values
    // longer than the limits here are cut without a message.
    Fields.VehVIN = text("edVehVIN").left(20);
    Fields.VehBody = View.Code(QStringLiteral("cbVehBody")).left(12);
    Fields.EmptyWeight = text("edEmptyWeight");
    Fields.AnnualPlates = View.Checked(QStringLiteral("cbAnnualPlates"));
    // The names and addresses go out as the form shows them: the loader leaves a column alone
    // whose control did not change since the last save, so the record must not hold another value.
    Controls.TakeShown(Fields);
    // Written last, so that the row also gets the names and addresses just taken from the form.
    TDataSetRegRow row = MainRow();
    Fields.Write(row);
}

void TRegEntryBinding::PackParts() {
    // Rebuilt from the controls on every save, after the items, so they go out in the same
    // post of each row: owners 2 to 4 in the companion row, the consolidated dealer and the
    // first title brand in the main row.
    using RegConverters::Pack;
    // Parts collected beforehand in FSavePacked are used when present; otherwise they are read
    // from the controls now. Either list must have an entry for each row of PackTable, because the
    // loops below index it by the table's position without checking its size.
    const std::vector<QStringList> read = FSavePacked ? std::vector<QStringList>() : Controls.PackedParts();
    const std::vector<QStringList>& packed = FSavePacked ? *FSavePacked : read;
    // Both tables are put into edit before their columns are set, one table after the other.
    // Nothing is posted here; that is left to the caller.
    Dm.RegtTbl2.Edit();
    TDataSetRegRow companion = CompanionRow();
    for (size_t i = 0; i < std::size(PackTable); ++i)
        if (!PackTable[i].MainRow)
            companion.Set(QLatin1String(PackTable[i].Column), Pack(packed[i]));
    Dm.RegTbl.Edit();
    TDataSetRegRow main = MainRow();
    for (size_t i = 0; i < std::size(PackTable); ++i)
        if (PackTable[i].MainRow)
            main.Set(QLatin1String(PackTable[i].Column), Pack(packed[i]));
    main.Set(QStringLiteral("EmisStationNum"), View.Code(QStringLiteral("cbBrand1")));
}

// Stops at the first problem, sets the message for the clerk and returns true; with no problem it
// returns false and leaves the message untouched.
bool TRegEntryBinding::PackedProblems(const std::vector<QStringList>& packed, QString& message) {
    // A part that would shift or be cut is refused.
    for (size_t p = 0; p < packed.size() && p < std::size(PackTable); ++p) {
        const TRegPack& pack = PackTable[p];
        const QStringList& parts = packed[p];
        // The bar separates the parts in the stored column. A first name "A|B" for owner 3 would
        // be read back as two parts, moving the date of birth into the place of the suffix. Part i
        // belongs to control i, which is how the message finds the name.
        for (int i = 0; i < parts.size(); ++i)
            if (parts[i].contains(u'|')) {
                message = QStringLiteral("The field %1 may not hold \"|\".").arg(QLatin1String(pack.Controls.begin()[i]));
                return true;
            }
        // The length limit applies to the column as a whole, so no single box is at fault and the
        // message lists all the controls that share it.
        const QString problem = RegConverters::PackProblem(parts);
        if (!problem.isEmpty()) {
            QStringList names;
            for (const char* name : pack.Controls)
                names << QString::fromLatin1(name);
            message = QStringLiteral("The fields %1 together are longer than 45 characters.")
                          .arg(names.join(QStringLiteral(", ")));
            return true;
        }
    }
    return false;
}
