#pragma once
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <span>
#include <vector>

#include "registration/entry/RegColumnCache.h"
#include "registration/entry/RegEntryControls.h"
#include "registration/entry/RegRow.h"

class TRegDataModule;
class TRegRuleView;
struct TRegFields;

// How a value goes into a control.
enum class TRegPut {
    Part,     // as a part: a check box "Y", a code list's code, a date yyyymmdd (empty clears it),
              // a fixed list the item of that text, an editable list or an edit that text
              // (an edit that holds it already is left alone)
    Text,     // an edit's text, set even when it holds it (its cursor goes to the end)
    Value,    // as the loader puts a column's value into the control
    Dealer,   // a dealer list: the item of that name (none when unknown), the name shown
    Enabled,  // the control enabled on "Y", else disabled
};

// How the save reads an item's own control before SaveItem: nothing, an edit's text, a list's
// shown text, a check box "Y"/"N", a code list's code, or the value the loader would read.
enum class TRegRead { None, EditText, ListText, Checked, Code, Value };

// What the binding reads of and writes to the form's controls besides the rule view's reads,
// by control name. The form answers from its widgets (and keeps the controls it reads on every
// save found once); tests answer from a table. A name the controls do not know is ignored.
class TRegBoundControls {
public:
    virtual ~TRegBoundControls() = default;
    virtual void Put(const QString& name, TRegPut how, const QString& value) = 0;
    // The box the control sits in is shown.
    virtual bool BoxShown(const QString& name) const = 0;
    // Each packed column's parts as the controls hold them now, in the order of
    // TRegEntryBinding::Packs() (a check box "Y"/"N", a code list's code, a date yyyymmdd).
    virtual std::vector<QStringList> PackedParts() const = 0;
    // Hands the shown names and addresses to the record: for each of TRegEntryBinding::
    // ShownItems() its control's value as the loader reads it (a state list: its text), by
    // TRegFields::TakeShownAt.
    virtual void TakeShown(TRegFields& fields) const = 0;
};

// One packed column and the controls whose values make its parts, in part order.
struct TRegPack {
    const char* Column;
    std::initializer_list<const char*> Controls;
    bool MainRow;  // else the companion row
};

// How the entry form's controls and the deal's two rows meet: which column a control goes to,
// how a column's value goes into its control on a load and how the control's value goes out
// on a save (split middle names, agency references, Y/N columns, pairs, the plate, dealer,
// time stamp, the packed columns of owners 2 to 4 and the consolidated dealer). It owns no
// widget: it reads controls through the rule view and TRegBoundControls and the rows through
// the data module's registration tables, which stand on the deal (the loader's positions).
class TRegEntryBinding {
public:
    TRegEntryBinding(TRegDataModule& dm, TRegFields& fields, const TRegRuleView& view, TRegBoundControls& controls)
        : Dm(dm), Fields(fields), View(view), Controls(controls) {}

    // The packed columns: owners 3 and 4 and the second owner's address in the companion row,
    // the consolidated dealer (MarlowL1) in the main row.
    static std::span<const TRegPack> Packs();
    // The loader items whose shown values the record keeps (names and addresses), each with
    // TRegFields::ShownSlot of its column.
    struct TShownItem {
        const TRegControlDef* Def;
        int Slot;
    };
    static const std::vector<TShownItem>& ShownItems();
    // How the save reads an item's own control for SaveItem.
    static TRegRead SaveRead(const TRegControlDef& def) {
        switch (def.Bind) {
        case TRegBind::MiddleName:
        case TRegBind::AgencyRef:
        case TRegBind::TimeStamp:
            return TRegRead::EditText;
        case TRegBind::Plate:
            return def.Column == u"Plate" ? TRegRead::Value : TRegRead::EditText;
        case TRegBind::YesNo:
        case TRegBind::YesNoStrict:
        case TRegBind::YesEmpty:
            return TRegRead::Checked;
        case TRegBind::StateText:
        case TRegBind::CityText:
            return TRegRead::ListText;
        case TRegBind::PlateTypeOpen:
            return TRegRead::Code;
        case TRegBind::None:
        case TRegBind::Default:
            return TRegRead::Value;
        case TRegBind::MakeSave:
        case TRegBind::SSNPair:
        case TRegBind::Brand1Load:
        case TRegBind::DealerName:
        case TRegBind::DealerNo:
        case TRegBind::Packed:
            break;
        }
        return TRegRead::None;
    }
    // Whether packed parts would not come back as given (a "|", over 45 characters), with why.
    static bool PackedProblems(const std::vector<QStringList>& packed, QString& message);

    // A column of the main row, else of the companion row (empty when neither has it).
    QString Field(const QString& column) const;
    // The deal is open at the desk (I, J, N, O; no letter counts as I).
    bool IsOpenLetter() const;
    // Puts the item's column into its control (the items bound by default the loader puts).
    void LoadItem(const TRegControlDef& def);
    // The item's value to store (save: whether the loader stores it) from shown, its control
    // read as SaveRead says; columns written beside it go to the rows at once.
    void SaveItem(const TRegControlDef& def, const QString& shown, QString& value, bool& save);
    // After a load: a deal that came without its number of owners (an import) still names them;
    // the count follows the last one named, or the owner rules would take them for absent and
    // clear them.
    void CountNamedOwners();
    // Before the items go out: the plate and renewal pages are put in step, the record takes
    // what the exit handlers keep and the shown names and addresses, and is written.
    void BeforeSave();
    // The packed parts the save under way checked, which PackParts writes (nullptr: none; the
    // controls are read then). The caller keeps them while the save runs.
    void SetSavePacked(const std::vector<QStringList>* packed) { FSavePacked = packed; }
    // After the items, before the posts: the packed columns and the first title brand.
    void PackParts();

private:
    // The consolidated dealer's name from its table, for a deal whose row names none.
    QString ConsolidatedDealerName();
    // The two rows as the save writes them, their columns found once per layout.
    TDataSetRegRow MainRow();
    TDataSetRegRow CompanionRow();
    TRegDataModule& Dm;
    TRegFields& Fields;
    const TRegRuleView& View;
    TRegBoundControls& Controls;
    const std::vector<QStringList>* FSavePacked = nullptr;
    TRegColumnCache MainColumns, CompanionColumns;
};
