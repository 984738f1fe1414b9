#pragma once
#include <QList>
#include <QString>

// The pages of the registration entry form, in tab order.
enum class TRegPage { Owner, Lessee, Vehicle, Lien, Plate, Renewal, Documents };
constexpr int RegPageCount = 7;

enum class TRegKind {
    Edit,    // line edit
    Combo,   // editable combo box of texts (names, cities, makes)
    Map,     // code list (TMapComboBox): shows the text, stores the code
    State,   // list of state codes
    Dealer,  // consolidated dealers (the item's data is the dealer id)
    Date,    // date edit, yyyymmdd
    Money,   // money edit
    Check,   // check box
    Button,
    Panel,   // focus-trap panel
    Alias,   // a second loader binding of the control named before it
};

// Key filters of the form's controls.
enum class TRegKey { None, Numeric, Upper, Mcb, OwnNames };

// How a loader item moves its column.
enum class TRegBind {
    None,           // not bound
    Default,        // the loader's default by control kind
    MiddleName,     // two 10-character halves, blanks as "_"
    MakeSave,       // saves the make code of the deal record
    Brand1Load,     // loads part 1 of the column
    AgencyRef,      // Certificate (1-22) + ExtraTax (23-30)
    YesNo,          // checked on "T"/"Y", saves "Y"/"N"
    YesNoStrict,    // checked on "Y" only
    YesEmpty,       // checked on "T"/"Y", saves "Y" or empties the column
    StateText,      // the list item equal to the trimmed text
    CityText,       // the combo's text, always saved
    SSNPair,        // first or second half of "a|b" (Part 1 or 2)
    Plate,          // issued / transfer plate
    PlateTypeOpen,  // plate type saved only while the deal is open
    DealerName,     // consolidated dealer name from MarlowL1 or the dealer table
    DealerNo,       // consolidated dealer CMF number from MarlowL1 or Dealer
    TimeStamp,      // yyyymmddhhnnss shown as mm/dd/yyyy hh:nn:ss
    Packed,         // part n of a companion column, rebuilt after save
};

enum class TRegGroup { None, Owner, Lessee, Vehicle, Plate, Lien, Renewal };

// The validation rule of a control in its group.
enum class TRegRule {
    Required,      // the non-null test
    Optional,      // never checked
    AlwaysValid,
    VIN,
    MakeText,      // invalid when empty or " ()"
    GVW,           // required, whole thousands
    Salvage,       // required for salvage companies
    ConsRequired,  // required for consolidated-dealer companies
    ConsNo,        // 8 characters for consolidated-dealer companies
    SalesPrice,    // at least 0.01
    USDOT,
    DL,
    SSN,           // exactly 9 characters
    OwnerRes,      // required when owner 1 or 2 creates a customer
    Owner2Addr, Owner3Addr, Owner4Addr, LesseeRes,
    IssuePlateType, NumRegCards, Certificate,
    NewPlate,      // required while an unsent deal's type of registration issues a plate
    LienNo, LienVer, LienNumber,
    RenRequired, RenTR, RenInsType,
    AlwaysStop,    // a panel where a validation jump stops
};

// One control of the entry form: where it sits, what it shows, how it filters keys and limits
// typing, which column it is bound to (loader item number and binding) and how it is validated.
struct TRegControlDef {
    TRegPage Page;
    QString Box;  // caption of the group box it sits in (empty: on the page)
    QString Heading;  // caption of the part of the box it sits in (empty: the box itself)
    QString Name;
    QString Caption;
    TRegKind Kind;
    QString CodeTable;    // string-resource code table, or fixed items "a,b,c"
    int Flag = 0;         // flagged rows of the code table (0: all)
    TRegKey Key = TRegKey::None;
    int Limit = 0;        // typing limit (0: the column's width when bound by default)
    int Item = -1;        // loader item number, -1 when unbound
    QString Column;
    TRegBind Bind = TRegBind::None;
    int Part = 0;         // part of a packed or pair column
    TRegGroup Group = TRegGroup::None;
    TRegRule Rule = TRegRule::Required;
    bool Upper = false;   // character case of the control
};

// The form's one table of controls.
class TRegEntryControls {
public:
    static const QList<TRegControlDef>& All();
    // The definition of a control by its name (the first; aliases are skipped); nullptr when none.
    static const TRegControlDef* Find(const QString& name);
    // The loader items in item order (0 .. 186).
    static QList<const TRegControlDef*> LoaderItems();
    static QString PageCaption(TRegPage page);
    // The second column of a split middle name; empty for other columns.
    static QString MiddleNameSecond(const QString& column);
    // The characters the columns a control is bound to can hold (0: no text column of its own).
    static int ColumnWidth(const TRegControlDef& def);
    // The field's name as the page shows it (its box's caption before its own), for messages.
    static QString FieldCaption(const TRegControlDef& def);
    // The most a control takes: its own typing limit or its columns' width, the smaller.
    static int TypingLimit(const TRegControlDef& def);
};
