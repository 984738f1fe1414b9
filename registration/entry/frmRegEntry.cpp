/*
 * Builds and runs the window in which deals are keyed: a table of definitions supplies the pages,
 * controls, code lists, validation items and loader items. Choosing a deal in ControlCombo goes
 * through DealList to ShowDeal, where RegLoader fills the controls between LoadRegFields and
 * AfterLoad; pages, enable rules and validation follow in that order. An edit travels from the
 * signals connected in Wire to ValChange, which runs the reactions, then the enable rules, then
 * the validation. Saving uses the same loader in WriteDeal. The Loading flag silences the change
 * handlers while the program itself fills controls. Commands, deletion, sending and the documents
 * page are left to helper objects that the form owns.
 */
#include "registration/entry/frmRegEntry.h"
#include "registration/entry/LienPanels.h"

#include "database/editors/EditorServices.h"
#include "database/engine/Database.h"
#include "database/engine/DatabaseError.h"
#include "database/engine/Field.h"
#include "database/engine/Query.h"
#include "database/engine/Transaction.h"
#include "database/modules/ModuleEnvironment.h"
#include "database/modules/RegDataModule.h"
#include "database/modules/TableDataSet.h"
#include "inventory/InvDM.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "registration/entry/RegDocuments.h"
#include "registration/entry/RegEntryCommands.h"
#include "registration/entry/RegEntryDelete.h"
#include "registration/entry/RegEntryDocsPage.h"
#include "registration/entry/RegEntrySending.h"
#include "registration/entry/RegDealList.h"
#include "registration/entry/RegEntryBinding.h"
#include "registration/entry/RegConverters.h"
#include "registration/entry/RegDealStore.h"
#include "registration/entry/RegEnableRules.h"
#include "registration/entry/RegEntryControls.h"
#include "database/modules/ModuleDatabases.h"
#include "hostlink/sender/Host.h"
#include "registration/entry/RegEntryRules.h"
#include "registration/entry/RegEntryWidgets.h"
#include "registration/entry/RegEntryServices.h"
#include "registration/entry/RegRow.h"
#include "registration/entry/RegTemplateStore.h"
#include "registration/entry/frmRegNew.h"
#include "registration/entry/frmStatusNew.h"
#include "registration/entry/RegText.h"
#include "shell/forms/HoverHelp.h"
#include "shell/forms/Combo2Box.h"
#include "shell/forms/CurrencyEdit.h"
#include "shell/forms/DateMaskEdit.h"
#include "shell/forms/MapComboBox.h"
#include "shell/forms/MarlowToolBar.h"
#include "shell/forms/TypingLimit.h"
#include "shell/forms/ValControlItem.h"
#include "shell/forms/ValGroup.h"
#include "shell/forms/ValMasterGroup.h"
#include "shell/forms/FocusLabel.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <algorithm>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QListWidget>
#include <QMenu>
#include <QProgressDialog>
#include <optional>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using Ru = RegEntryRules::TListed;

const TRegEntryServices& Services() { return TRegEntryServices::Current(); }

using RegText::In;

// Returns the edit that takes the typing: the control itself, or the one inside an editable combo
// box. A combo box that is not editable has none, so callers must be ready for null.
QLineEdit* LineEditOf(QWidget* control) {
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        return edit;
    if (auto* combo = qobject_cast<QComboBox*>(control))
        return combo->lineEdit();
    return nullptr;
}

// The capitals a box of a page shows at most before it scrolls its text.
constexpr int BoxCapitals = 11;
// Captions longer than this may wrap.
constexpr int LongCaption = 20;

// The first button of the tool bar's second row.
const char* const SecondRowStart = "actType";

// Group of a page in the master group's order: Owner, Vehicle, Lessee, Plate, Lien, Renewal.
int GroupIndex(TRegGroup group) { return int(group) - 1; }

// Name, caption and hint (short part for the button, long part for the hover help).
const char* const ToolActions[][3] = {
    {"actNew", "&New", "New|Create a new deal"},
    {"actTransmit", "&Transmit", "Send|Send the current deal, or all ready deals, to the state host"},
    {"actSubmitDocs", "Submit Docs", "Submit Docs|Submit the deal's scanned documents for review"},
    {"actDocsStatus", "Docs Status", "Docs Status|Ask for the review status of the deal's documents"},
    {"actSendToOstrel", "Send To Ostrel", "Send To Ostrel|Send the deal to the online deal service"},
    {"actRemove", "&Remove", "Remove from list|Take the current deal off the editing list; the deal is kept"},
    {"actDelete", "&Delete", "You will be asked to verify|Delete the current deal"},
    {"actDMVForms", "DMV Forms", "DMV Forms|Print the state forms of the current deal"},
    {"actType", "T&ype", "Type|Change the deal type of the current deal"},
    {"actSave", "&Save", "Save as Template|Save the entries of the current deal as a default template"},
    {"actTempTag", "Temp Tag", "Temp Tag|Issue a temporary tag for the current deal"},
    {"actPrint", "&Print", "Print|Print the reports of the current deal"},
    {"actExit", "E&xit", "Close|Save the open deal and close this window"},
    {"actLinks", "Links", "Links|View links"},
};

} // namespace

TfrmRegEntry::TfrmRegEntry(TRegDataModule& dm, QWidget* parent)
    : TValForm(parent), Commands(std::make_unique<TRegEntryCommands>(*this)),
      Deleting(std::make_unique<TRegEntryDelete>(*this)), Sending(std::make_unique<TRegEntrySending>(*this)),
      DocsPage(std::make_unique<TRegEntryDocsPage>(*this)), Dm(dm) {
    setObjectName(QStringLiteral("frmRegEntry"));
    setWindowTitle(EntryCaption);
    // Closing the window frees the form, so a plain pointer to it must not be used after a close
    // that went through.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    SetEnterAsTab(true);
    Dm.IsReplacementTempTag = false;
    // The decoder is optional. Without it ValidateVin has no answer to go by, and the 17-character
    // VIN of a new vehicle outside the types T, O and L passes only with the override.
    if (Services().NewVinDecoder)
        VinDecoder = Services().NewVinDecoder();
    // Filling the lists at creation is no change of the clerk's.
    Loading = true;

    auto* layout = new QVBoxLayout(this);
    BuildToolBar(layout);
    BuildSheetBar(layout);
    // BuildPages stores the grid of each page here, so that BuildPanes can afterwards add the fee
    // list and the documents page to the right sheets.
    QGridLayout* grids[RegPageCount] = {};
    BuildPages(layout, grids);
    BuildPanes(layout, grids);

    // The lists, the validation items and the loader items look their controls up by name, so
    // these steps must follow BuildPages. The deal list made in BuildLoader also needs
    // ControlCombo, which BuildSheetBar creates.
    BuildLists();
    BuildValidation();
    BuildLoader();
    Commands->Build();
    LienPanels = new TLienPanels(*this, Dm);
    ShowCompanyBoxes();
    connect(RegEntryPageControl, &QTabWidget::currentChanged, this, [this](int) {
        if (!FormShown || bDontJump)
            return;
        // The lien holders are read again each time the Lien page comes to the front after the
        // form is shown; the reaction of mcbLiens then runs on the fresh list.
        if (RegEntryPageControl->currentIndex() == int(TRegPage::Lien)) {
            Dm.LoadLienHoldersToList();
            ValChange(Control("mcbLiens"));
        }
    });

    // The company cannot be changed while this window is open. closeEvent enables the choice
    // again, so the two calls must stay a pair.
    if (Services().EnableCompanyChoice)
        Services().EnableCompanyChoice(false);
    Loading = false;
    resize(1000, 720);
}

void TfrmRegEntry::BuildToolBar(QVBoxLayout* layout) {
    // Two rows: beside the side panel of a 1024x768 screen one row cannot hold every button, and
    // a button behind the overflow mark is one the clerk does not find.
    ToolBar = new TMarlowToolBar(this);
    ToolBar->setObjectName(QStringLiteral("RegEntryToolBar"));
    ToolBar2 = new TMarlowToolBar(this);
    ToolBar2->setObjectName(QStringLiteral("RegEntryToolBar2"));
    layout->addWidget(ToolBar);
    layout->addWidget(ToolBar2);
    TMarlowToolBar* row = ToolBar;
    for (const auto& [name, caption, hint] : ToolActions) {
        // The table is in button order, and reaching actType switches rows for good: the eight
        // entries from actNew to actDMVForms stand in the first row, the six from actType to
        // actLinks in the second. Moving actType in the table therefore moves the break between
        // the rows.
        if (qstrcmp(name, SecondRowStart) == 0)
            row = ToolBar2;
        QAction* action = row->addAction(QString::fromLatin1(caption));
        action->setObjectName(QString::fromLatin1(name));
        action->setToolTip(QString::fromLatin1(hint));
        action->setEnabled(false);
        // The rest of the form finds its actions under these names, so a name changed in the table
        // must be changed at each lookup as well.
        Actions[QString::fromLatin1(name)] = action;
    }
    // What other parts of the desk bring (new deals, transmission, documents, printing, temporary
    // tags, links) stays disabled until they are built; Save keeps a template, Exit closes.
    Actions["actSave"]->setEnabled(true);
    Actions["actExit"]->setEnabled(true);
    connect(Actions["actSave"], &QAction::triggered, this, [this] { SaveAsTemplate(); });
    connect(Actions["actExit"], &QAction::triggered, this, [this] { actExitExecute(); });
    for (const char* name : {"actNew", "actTransmit", "actType", "actRemove"})
        Actions[QString::fromLatin1(name)]->setEnabled(true);
    connect(Actions["actNew"], &QAction::triggered, this, [this] { actNewExecute(); });
    connect(Actions["actTransmit"], &QAction::triggered, this, [this] { actTransmitExecute(); });
    connect(Actions["actType"], &QAction::triggered, this, [this] { actTypeExecute(); });
    connect(Actions["actRemove"], &QAction::triggered, this, [this] { actRemoveExecute(); });
    // The state forms print only where the program brings them.
    Actions["actDMVForms"]->setEnabled(bool(Services().PrintDmvForms));
    connect(Actions["actDMVForms"], &QAction::triggered, this, [this] { actRegEntryDMVFormsExecute(); });
    // Only the button is renamed here. The action keeps the name actTransmit, under which it is
    // still looked up.
    btnTransmit = ToolButtonOf(QStringLiteral("actTransmit"));
    if (btnTransmit)
        btnTransmit->setObjectName(QStringLiteral("btnTransmit"));
    // Every tool button shows its hover help while the pointer is over it.
    for (const auto& [name, caption, hint] : ToolActions)
        if (QToolButton* button = ToolButtonOf(QString::fromLatin1(name)))
            THoverHelp::Instance().Watch(this, button);
}

QToolButton* TfrmRegEntry::ToolButtonOf(const QString& action) const {
    // The action sits on one of the two rows and the other answers null, so both are asked. An
    // unknown action name ends in null as well, which the callers test for.
    QAction* a = Actions.value(action);
    for (const TMarlowToolBar* bar : {ToolBar, ToolBar2})
        if (auto* button = a && bar ? qobject_cast<QToolButton*>(bar->widgetForAction(a)) : nullptr)
            return button;
    return nullptr;
}

// The control-number list and the deal's status labels above the pages.
void TfrmRegEntry::BuildSheetBar(QVBoxLayout* layout) {
    auto* sheetBar = new QWidget(this);
    auto* sheetLayout = new QHBoxLayout(sheetBar);
    sheetLayout->setContentsMargins(0, 0, 0, 0);
    ControlCombo = new QComboBox(sheetBar);
    ControlCombo->setObjectName(QStringLiteral("ControlCombo"));
    ControlCombo->setMinimumWidth(120);
    RecordStatusLabel = new QLabel(sheetBar);
    ReadyToGoLabel = new QLabel(sheetBar);
    StatusLabel = new QLabel(sheetBar);
    for (QWidget* w : std::initializer_list<QWidget*>{ControlCombo, RecordStatusLabel, ReadyToGoLabel, StatusLabel})
        sheetLayout->addWidget(w);
    sheetLayout->addStretch(1);
    layout->addWidget(sheetBar);
    // Qt raises activated for a choice made by the user only. Moving the list's index from code
    // does not open a deal through this connection.
    connect(ControlCombo, &QComboBox::activated, this, [this](int index) { SelectDeal(index); });
}

// One page per tab, and on it one control per definition, each in its page's group box.
void TfrmRegEntry::BuildPages(QVBoxLayout* layout, QGridLayout** grids) {
    RegEntryPageControl = new QTabWidget(this);
    RegEntryPageControl->setObjectName(QStringLiteral("RegEntryPageControl"));
    layout->addWidget(RegEntryPageControl, 1);
    for (int page = 0; page < RegPageCount; ++page) {
        auto* scroll = new QScrollArea(RegEntryPageControl);
        scroll->setWidgetResizable(true);
        auto* sheet = new QWidget(scroll);
        sheet->setObjectName(TRegEntryControls::PageCaption(TRegPage(page)) + QStringLiteral("Sheet"));
        grids[page] = new QGridLayout(sheet);
        scroll->setWidget(sheet);
        Sheets[page] = sheet;
        RegEntryPageControl->addTab(scroll, TRegEntryControls::PageCaption(TRegPage(page)));
    }

    // One control per definition, in the table's (tab) order, each in its page's group box.
    QMap<QString, int> placed, firstRow;
    // placed counts the controls already laid into a box or headed part, and firstRow is the grid
    // row that its count starts from. Boxes holds the group boxes under the page number and box
    // name, with the heading added for a part; later lookups build the same key.
    for (const TRegControlDef& def : TRegEntryControls::All()) {
        if (def.Kind == TRegKind::Alias)
            continue;
        QWidget* sheet = Sheets[int(def.Page)];
        const QString boxKey = QString::number(int(def.Page)) + u'/' + def.Box;
        QWidget* host = Boxes.value(boxKey);
        if (!host) {
            auto* box = new QGroupBox(def.Box, sheet);
            new QGridLayout(box);
            auto* grid = grids[int(def.Page)];
            grid->addWidget(box, grid->rowCount(), 0);
            Boxes[boxKey] = host = box;
        }
        // A part of the box with a heading of its own (the residence and the mailing address)
        // stands on its own rows; the box's other controls go below it.
        QString key = boxKey;
        if (!def.Heading.isEmpty()) {
            key = boxKey + u'/' + def.Heading;
            QWidget* part = Boxes.value(key);
            if (!part) {
                auto* box = new QGroupBox(def.Heading, host);
                new QGridLayout(box);
                auto* outer = static_cast<QGridLayout*>(host->layout());
                outer->addWidget(box, outer->rowCount(), 0, 1, 6);
                Boxes[key] = part = box;
                // The part fills a whole row, so the count of the box starts again at zero in the
                // row below it. If the box has three rows so far, the part takes row 3 and the
                // next plain control goes to row 4. Without the reset the next control could be
                // laid over the part or into a row above it.
                placed[boxKey] = 0;
                firstRow[boxKey] = outer->rowCount();
            }
            host = part;
        }
        QWidget* control = CreateControl(def, host);
        control->setObjectName(def.Name);
        Controls[def.Name] = control;
        // Defs and several handlers keep the address of the definition instead of a copy, so the
        // table behind TRegEntryControls::All() must stay where it is for as long as the form
        // lives.
        Defs[control] = &def;
        auto* grid = static_cast<QGridLayout*>(host->layout());
        const int at = placed[key]++;
        // Three controls share a row, and each takes a caption column and a control column. The
        // fifth control has at = 4, which gives row 1 below the first, caption column 2 and
        // control column 3.
        const int row = firstRow.value(key) + at / 3, column = (at % 3) * 2;
        if (def.Kind == TRegKind::Check || def.Kind == TRegKind::Button || def.Kind == TRegKind::Panel ||
            def.Caption.isEmpty()) {
            // A control without a separate caption still goes into the second column of its pair,
            // so that it lines up with the captioned ones above and below.
            grid->addWidget(control, row, column + 1);
        } else {
            auto* label = new TFocusLabel(def.Caption, host);
            // A long caption takes two lines where the page is narrow.
            label->setWordWrap(def.Caption.size() > LongCaption);
            label->SetFocusControl(control);
            grid->addWidget(label, row, column);
            grid->addWidget(control, row, column + 1);
        }
        Wire(def, control);
    }
    // An empty row that takes the spare height keeps the boxes at the top of the page when the
    // window is tall.
    for (int page = 0; page < RegPageCount; ++page)
        grids[page]->setRowStretch(grids[page]->rowCount(), 1);
}

void TfrmRegEntry::BuildPanes(QVBoxLayout* layout, QGridLayout** grids) {
    // The fee list on the Plate page, the host messages under the pages.
    auto* feeBox = new QGroupBox(QStringLiteral("Fees"), Sheets[int(TRegPage::Plate)]);
    auto* feeLayout = new QVBoxLayout(feeBox);
    lbFees = new QListWidget(feeBox);
    lbFees->setObjectName(QStringLiteral("lbFees"));
    lbFees->setFont(QFont(QStringLiteral("Monospace")));
    feeLayout->addWidget(lbFees);
    // The fee box goes into the first free row, below the boxes that BuildPages placed, which is
    // why this method must run after it.
    grids[int(TRegPage::Plate)]->addWidget(feeBox, grids[int(TRegPage::Plate)]->rowCount(), 0);
    DocsPage->Build(grids[int(TRegPage::Documents)]);
    MessagesPanel = TRegEntryWidgets::NewMessagesPane(this, MessagesListBox);
    layout->addWidget(MessagesPanel);
}

// What the company's type shows whatever the deal: its boxes, the validation jump, the lookup.
void TfrmRegEntry::ShowCompanyBoxes() {
    const QString companyType = Services().CompanyTypeLetter();
    // The keys must match the page and the box names in the definitions, because the result is
    // used without a null test. Company types C and S see the consolidated dealer box, and type S
    // alone sees the salvage box.
    Boxes.value(QString::number(int(TRegPage::Vehicle)) + QStringLiteral("/Consolidated Dealer"))->setVisible(In(companyType, {"C", "S"}));
    Boxes.value(QString::number(int(TRegPage::Vehicle)) + QStringLiteral("/Salvage"))->setVisible(companyType == u"S");
    // The jump is on for company type R unless the ValJump service says no; where the service is
    // missing, that counts as yes.
    SetValidationJump(companyType == u"R" && (!Services().ValJump || Services().ValJump()));
    Control("btnURLLookup")->setVisible(Services().HasDefaultBrowser && Services().HasDefaultBrowser());
    connect(static_cast<QPushButton*>(Control("btnURLLookup")), &QPushButton::clicked, this, [] {
        if (Services().OpenUrl && Services().LienholderURL)
            Services().OpenUrl(Services().LienholderURL());
    });
}

TfrmRegEntry::~TfrmRegEntry() {
    // The lien panels watch the focus; they go before the controls they look at.
    delete LienPanels;
    LienPanels = nullptr;
    // Qt deletes the child controls only after this class's own members are gone. Taking the
    // filters off here keeps the events they raise while being destroyed from coming back to the
    // form.
    for (QWidget* control : std::as_const(Controls)) {
        control->removeEventFilter(this);
        if (QLineEdit* edit = LineEditOf(control))
            edit->removeEventFilter(this);
    }
}

// --- building -----------------------------------------------------------------------------------

QWidget* TfrmRegEntry::CreateControl(const TRegControlDef& def, QWidget* parent) {
    // Creates the widget for one definition and gives it the limits that hold whatever the deal.
    // It sets no value and connects nothing: BuildPages names and registers the control,
    // BuildLists fills its list, and Wire connects it.
    QWidget* control = nullptr;
    switch (def.Kind) {
    case TRegKind::Edit:
        control = new QLineEdit(parent);
        break;
    case TRegKind::Combo: {
        auto* combo = new QComboBox(parent);
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        control = combo;
        break;
    }
    case TRegKind::Map: {
        auto* map = new TMapComboBox(parent);
        if (def.Name == u"mcbOwnConnect" || def.Name == u"mcbLesseeConnect") {
            // The connector is typed: a typed word is completed to AND or OR (ValChange).
            map->setEditable(true);
            map->setInsertPolicy(QComboBox::NoInsert);
            // The combo box's own completer is taken off so that it does not change the typed word
            // before the form's completion sees it.
            map->setCompleter(nullptr);
            map->SetAutoDropDown(false);
        }
        control = map;
        break;
    }
    case TRegKind::State:
        control = new QComboBox(parent);
        break;
    case TRegKind::Dealer: {
        auto* combo = new QComboBox(parent);
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        control = combo;
        break;
    }
    case TRegKind::Date: {
        auto* date = new TDateMaskEdit(parent);
        // Its messages name the field as the page shows it.
        date->SetFieldName(TRegEntryControls::FieldCaption(def));
        control = date;
        break;
    }
    case TRegKind::Money: {
        // What the box takes is what the deal's column holds.
        auto* money = new TCurrencyEdit(parent);
        money->SetColumnWidth(TRegEntryControls::ColumnWidth(def));
        money->SetFieldName(TRegEntryControls::FieldCaption(def));
        control = money;
        break;
    }
    case TRegKind::Check:
        control = new QCheckBox(def.Caption, parent);
        break;
    case TRegKind::Button:
        control = new QPushButton(def.Caption, parent);
        break;
    // BuildPages skips aliases before it comes here, so in this form the plain widget is made for
    // panels.
    case TRegKind::Panel:
    case TRegKind::Alias:
        control = new QWidget(parent);
        break;
    }
    // Boxes as wide as their entries up to a limit, so that each page fits a 1024x768 screen; a
    // list drops as wide as its entries.
    if (qobject_cast<QComboBox*>(control))
        control->setMaximumWidth(control->fontMetrics().horizontalAdvance(QString(BoxCapitals, u'N')) + 30);
    else if (def.Kind == TRegKind::Edit)
        control->setMaximumWidth(control->fontMetrics().horizontalAdvance(QString(BoxCapitals, u'N')) + 10);
    // Money and date boxes are left out, since they have their own rule for what they take. A box
    // without a limit but with Upper set gets 32767, the default maximum length of a QLineEdit, so
    // that only the Upper setting has an effect.
    if (QLineEdit* edit = LineEditOf(control); edit && def.Kind != TRegKind::Money && def.Kind != TRegKind::Date) {
        // What the box takes is what the deal can store: nothing is cut on the way in. A code
        // list stores its code, not the text typed into it.
        if (const int limit = qobject_cast<TMapComboBox*>(control) ? def.Limit : TRegEntryControls::TypingLimit(def);
            limit > 0)
            TTypingLimit::Apply(edit, limit, def.Upper);
        else if (def.Upper)
            TTypingLimit::Apply(edit, 32767, true);
    }
    if (def.Name == u"edOstrelTimeStamp")
        static_cast<QLineEdit*>(control)->setReadOnly(true);
    return control;
}

// Fills a combo box afresh and leaves nothing chosen. A caller that wants to keep a value must set
// it again afterwards, as FillPlateTagCodes does. A control that is no combo box, or an empty
// table name, is left untouched.
void TfrmRegEntry::FillCodes(QWidget* control, const QString& table, int flag) {
    auto* combo = qobject_cast<QComboBox*>(control);
    if (!combo || table.isEmpty())
        return;
    combo->clear();
    // A name with a comma in it is not a table but the list itself. "A,B" gives the items A and B,
    // and in a map combo box "A|A" and "B|B", where the shown text and the code are the same.
    if (table.contains(u',')) {
        for (const QString& item : table.split(u','))
            combo->addItem(qobject_cast<TMapComboBox*>(control) ? item + u'|' + item : item);
    } else if (qobject_cast<TMapComboBox*>(control)) {
        combo->addItems(TEditorServices::Current().Codes(table, flag, true));
    } else {
        // State lists: the codes themselves.
        combo->addItems(TEditorServices::Current().Codes(table, flag, false));
    }
    combo->setCurrentIndex(-1);
}

void TfrmRegEntry::BuildLists() {
    const QString companyType = Services().CompanyTypeLetter();
    for (const TRegControlDef& def : TRegEntryControls::All()) {
        if (def.Kind == TRegKind::Alias || def.CodeTable.isEmpty())
            continue;
        QString table = def.CodeTable;
        if (def.Name == u"cbBrand1" && companyType == u"S")
            table = QStringLiteral("QZSALVAGEBRANDS");
        FillCodes(Control(def.Name), table, def.Flag);
    }
    // A renewal is a plate renewal or one with a replacement plate.
    auto* renewal = static_cast<TMapComboBox*>(Control("mcbRenewalType"));
    // The loop counts down because removing an item moves the later ones up by one; counting up
    // would skip the item after each removal.
    for (int i = renewal->count() - 1; i >= 0; --i) {
        QString display, code;
        TMapComboBox::GetItemParts(renewal, i, display, code);
        if (code != u"S" && code != u"SR")
            renewal->removeItem(i);
    }
    renewal->setCurrentIndex(-1);
    // Owner names, makes, bodies, plate types, insurers and consolidated dealers.
    BuildNameLists();
    BuildRestOfLists();
}

// Offers the last names of the owner table in the four owner and two lessee boxes. All names are
// read before the first box is touched, so a read that fails leaves the boxes as they were.
void TfrmRegEntry::BuildNameLists() {
    try {
        QStringList owners;
        TEncTable& ownerTbl = Dm.dtOwner;
        // The table belongs to the data module and may be in use elsewhere, so it is closed again
        // only when it was opened here. The other list builders follow the same rule.
        const bool wasOpen = ownerTbl.Active();
        if (!wasOpen)
            ownerTbl.Open();
        for (ownerTbl.First(); !ownerTbl.Eof(); ownerTbl.Next())
            owners << ownerTbl.FieldByName(u"LastName").AsString();
        if (!wasOpen)
            ownerTbl.Close();
        for (const char* name : {"cbOwn1LastName", "cbOwn2LastName", "cbOwn3LastName", "cbOwn4LastName",
                                 "cbLessee1LastName", "cbLessee2LastName"}) {
            auto* combo = static_cast<QComboBox*>(Control(QString::fromLatin1(name)));
            // The typed name stays: the list is only what the box offers.
            const QString typed = combo->currentText();
            // Without the block, clearing the list would look like the clerk emptying the name and
            // would run ValChange on each of these boxes.
            const QSignalBlocker block(combo);
            combo->clear();
            combo->addItems(owners);
            combo->setCurrentIndex(-1);
            combo->setEditText(typed);
        }
    } catch (const std::exception&) {
    }
}

void TfrmRegEntry::BuildRestOfLists() {
    // The tables are read in separate try blocks, so one that cannot be read does not keep the
    // lists after it from being filled.
    try {
        QStringList makes;
        const bool wasOpen = Dm.MakeTbl.Active();
        if (!wasOpen)
            Dm.MakeTbl.Open();
        for (Dm.MakeTbl.First(); !Dm.MakeTbl.Eof(); Dm.MakeTbl.Next())
            makes << RegEntryRules::MakeText(Dm.MakeTbl.FieldByName(u"FullName").AsString(),
                                             Dm.MakeTbl.FieldByName(u"MarlowName").AsString());
        if (!wasOpen)
            Dm.MakeTbl.Close();
        makes.sort();
        auto* make = static_cast<QComboBox*>(Control("cbVehMake"));
        make->addItems(makes);
        make->setCurrentIndex(-1);
    } catch (const std::exception&) {
    }
    BuildBodyList(QString());
    BuildPlateTypeList(QString());
    try {
        auto* insurers = static_cast<QComboBox*>(Control("cbInsCo"));
        const bool wasOpen = Dm.dtInsCo.Active();
        if (!wasOpen)
            Dm.dtInsCo.Open();
        QStringList favourites, others;
        for (Dm.dtInsCo.First(); !Dm.dtInsCo.Eof(); Dm.dtInsCo.Next()) {
            const QString code = Dm.dtInsCo.FieldByName(u"Code").AsString();
            // An insurer X with the code 12 becomes "X (12)|12": the part before the bar is for
            // reading, and the part after it is the code. The item goes to the favourites or to
            // the others, and each list is sorted on its own.
            const QString item = QStringLiteral("%1 (%2)|%2").arg(Dm.dtInsCo.FieldByName(u"Name").AsString(), code);
            (Dm.dtInsCo.FieldByName(u"Favorite").AsString() == u"Y" ? favourites : others) << item;
        }
        favourites.sort();
        others.sort();
        insurers->addItems(favourites);
        // A row of fifty dashes parts the favourites from the rest and is added only when
        // something follows it. It is an ordinary item of the list, so code that walks through the
        // insurers must expect it.
        if (!others.isEmpty())
            insurers->addItem(QString(50, u'-'));
        insurers->addItems(others);
        insurers->setCurrentIndex(-1);
    } catch (const std::exception&) {
    }
    try {
        auto* dealers = static_cast<QComboBox*>(Control("cbCons"));
        const bool wasOpen = Dm.dtConsDealer.Active();
        if (!wasOpen)
            Dm.dtConsDealer.Open();
        // The dealer's number travels with the name as item data, so that it can be had from the
        // chosen item without reading the table again.
        for (Dm.dtConsDealer.First(); !Dm.dtConsDealer.Eof(); Dm.dtConsDealer.Next())
            dealers->addItem(Dm.dtConsDealer.FieldByName(u"DealerName").AsString(),
                             Dm.dtConsDealer.FieldByName(u"DealerId").AsInteger());
        dealers->setCurrentIndex(-1);
    } catch (const std::exception&) {
    }
}

// Rebuilds the body list for one kind of vehicle. An empty filter takes all bodies, otherwise the
// row's VehType must contain the filter text. The code chosen before is put back if the new list
// still has it; if not, the box is left without a choice.
void TfrmRegEntry::BuildBodyList(const QString& filter) {
    auto* body = static_cast<TMapComboBox*>(Control("cbVehBody"));
    const QString keep = body->CurrentCode();
    QStringList items;
    try {
        const bool wasOpen = Dm.BodyTbl.Active();
        if (!wasOpen)
            Dm.BodyTbl.Open();
        for (Dm.BodyTbl.First(); !Dm.BodyTbl.Eof(); Dm.BodyTbl.Next())
            if (filter.isEmpty() || Dm.BodyTbl.FieldByName(u"VehType").AsString().contains(filter))
                items << Dm.BodyTbl.FieldByName(u"FullName").AsString() + u'|' +
                             Dm.BodyTbl.FieldByName(u"MarlowName").AsString();
        if (!wasOpen)
            Dm.BodyTbl.Close();
    } catch (const std::exception&) {
    }
    items.sort();
    // The block covers both the clearing and the restored choice, so a narrowed list does not run
    // ValChange. A caller that needs the reactions or a fresh validation has to start them itself.
    const QSignalBlocker block(body);
    body->clear();
    body->addItems(items);
    body->setCurrentIndex(-1);
    if (!keep.isEmpty() && TMapComboBox::FindItem(body, QString(), keep) >= 0)
        body->SetComboValue(keep);
}

void TfrmRegEntry::BuildPlateTypeList(const QString& filter) {
    // The plate types of one inventory class, as the inventory lists them.
    FillIssuePlateTypes(filter.isEmpty() ? QStringList() : QStringList{filter});
}

void TfrmRegEntry::BuildValidation() {
    static const TRegGroup order[] = {TRegGroup::Owner, TRegGroup::Vehicle, TRegGroup::Lessee,
                                      TRegGroup::Plate, TRegGroup::Lien,    TRegGroup::Renewal};
    static const char* const names[] = {"OwnerValGroup", "LesseeValGroup", "VehicleValGroup",
                                        "PlateValGroup", "LienValGroup",   "RenewalValGroup"};
    // Tab icons (valid / invalid) of each group's sheet, by group.
    StatusValGroup = new TValMasterGroup(this);
    StatusValGroup->setObjectName(QStringLiteral("StatusValGroup"));
    for (int g = 0; g < 6; ++g) {
        Groups[g] = new TValGroup(this);
        Groups[g]->setObjectName(QString::fromLatin1(names[g]));
    }
    // The groups join the master group in the sequence written above, whatever index each of them
    // has in Groups.
    for (TRegGroup g : order)
        StatusValGroup->ValGroups().Add(Groups[GroupIndex(g)]);
    // A change of the master group goes on to the sending helper, while a change of a single group
    // only redraws the icons of the tabs.
    StatusValGroup->OnValChange = [this](QObject*, bool valid) { StatusValGroupValChange(valid); };
    for (int g = 0; g < 6; ++g)
        Groups[g]->OnValChange = [this](QObject*, bool) { RefreshTabIcons(); };
    // The hint is made afresh when shown: the fields wanted change while the page stays invalid.
    RegEntryPageControl->tabBar()->installEventFilter(this);
    for (const TRegControlDef& def : TRegEntryControls::All()) {
        if (def.Group == TRegGroup::None || def.Kind == TRegKind::Alias)
            continue;
        TValControlItem* item = Groups[GroupIndex(def.Group)]->Controls().Add(Control(def.Name));
        item->SetName(def.Name);
        // Optional and AlwaysStop fields belong to their group but get no OnValidate handler.
        // AlwaysStop fields also get a tab handler, which answers with the current state of the
        // validation jump.
        if (def.Rule == TRegRule::Optional || def.Rule == TRegRule::AlwaysStop) {
            item->SetValidate(false);
            if (def.Rule == TRegRule::AlwaysStop) {
                item->SetValTabEvent(vteBoth);
                item->OnValTab = [this](TValForm*, TValTabEvent, bool& done) { done = DoingValJumps(); };
            }
            continue;
        }
        // The handler runs long after this loop has ended, so it keeps the address of the table
        // entry and not the loop's reference.
        const TRegControlDef* d = &def;
        item->OnValidate = [this, d](TValControlItem*, QWidget*, TValStatus& valid) { valid = ValidateItem(*d); };
    }
}

TValStatus TfrmRegEntry::ValidateItem(const TRegControlDef& def) {
    // While a transmission runs, a VIN is accepted at once, so that neither the decoder nor one of
    // the VIN message boxes comes up in the middle of it.
    if (def.Rule == TRegRule::VIN && InTransmission)
        return vsValid;
    // The general rule answers first. The date and ZIP tests below can only turn its answer into
    // invalid, and a VIN goes on to ValidateVin with that answer as its starting point.
    const TValStatus valid = RegEntryRules::Validate(def.Rule, def.Name, *this, Deal());
    // A date box whose text is no date is never taken for a valid date.
    if (auto* date = qobject_cast<TDateMaskEdit*>(Control(def.Name)); date && date->IsInvalid())
        return vsInvalid;
    // A ZIP code is five digits, or nine with the extension.
    if (def.Name.endsWith(QLatin1String("Zip"), Qt::CaseInsensitive)) {
        // Both lengths are counted on the trimmed text: 12345 and 123456789 pass this test, 1234
        // does not. An empty ZIP is left to the rule's own answer, since not each address is
        // needed for each deal.
        const QString zip = Text(def.Name).trimmed();
        if (!zip.isEmpty() && zip.size() != 5 && zip.size() != 9)
            return vsInvalid;
    }
    return def.Rule == TRegRule::VIN ? ValidateVin(def, valid) : valid;
}

TValStatus TfrmRegEntry::ValidateVin(const TRegControlDef& def, TValStatus valid) {
    // For the vehicle types T, O and L a VIN the rule accepts stays valid, and the decoder serves
    // only to fill fields. For other types a 17-character VIN has its letters checked and is then
    // decoded; for a new vehicle the outcome of the decoding decides, unless the override is
    // checked. Used vehicles keep the rule's answer when decoding fails.
    const QString vin = Text(def.Name).left(24);
    // While the clerk types into the box the decoder waits until the box is left: a box
    // of its own would take the focus and the rest of the typing with it.
    const bool typing = Control(def.Name)->hasFocus() && !LeavingVin;
    // Vehicle fields are filled only while the VIN box is being edited or has just been left.
    // Validation also runs when a deal is merely shown, and then the stored make, body and year
    // must not be replaced.
    const bool focused = Control("edVehVIN")->hasFocus() || (LeavingVin && def.Name == u"edVehVIN");
    TVinAnswer answer;
    const bool decoder = bool(VinDecoder) && !typing;
    const QString use = Code("mcbVehType");
    if (In(use, {"T", "O", "L"}) && valid == vsValid) {
        // Trucks, motor homes and low-speed vehicles: any VIN the decoder knows fills in.
        if (!decoder)
            return valid;
        // Filling needs a full answer with make, body and year. Anything less goes to
        // ForgetDecodedVehicle, so that details of a VIN decoded earlier do not pass for those of
        // this one.
        if (DecodeVin(vin, answer) && answer.CompletelyValid && !answer.Make.isEmpty() && !answer.Body.isEmpty() &&
            !answer.Year.isEmpty()) {
            if (focused)
                FillVehicleFromDecoder(answer);
        } else {
            ForgetDecodedVehicle(vin);
        }
        return valid;
    }
    // A 17-character VIN of a new vehicle must decode, unless the override is checked.
    auto* override = static_cast<QCheckBox*>(Control("CheckBoxVINoverride"));
    // Only a full-length VIN that the rule did not refuse is worth decoding. For others the
    // override is unchecked and locked, so that an override given for one VIN is not carried over
    // to the next one typed.
    if (vin.size() != 17 || valid == vsInvalid) {
        override->setChecked(false);
        EnableControls(false, {"CheckBoxVINoverride"}, false);
        IsVINCheckSumFailed = false;
        return valid;
    }
    if (typing)
        return valid;
    // No override makes a VIN of letters the state never gives out (I, O, Q) or of other
    // signs acceptable.
    if (!RegEntryRules::VinLettersValid(vin)) {
        override->setChecked(false);
        EnableControls(false, {"CheckBoxVINoverride"}, false);
        IsVINCheckSumFailed = false;
        TellVinOnce(vin, VinLettersText);
        ForgetDecodedVehicle(vin);
        return vsInvalid;
    }
    const bool newVehicle = Code("mcbVehStatus") == u"N";
    // A new vehicle's failed decode is told in one box with the way out (the override), so
    // the decoder is asked quietly.
    bool decoded = false;
    if (decoder)
        decoded = newVehicle ? VinDecoder(vin, answer, true) : DecodeVin(vin, answer);
    // A decoder that answers without make, body or year has not identified the vehicle, so such an
    // answer counts as unknown.
    const bool known = decoded && !answer.Make.isEmpty() && !answer.Body.isEmpty() && !answer.Year.isEmpty();
    if (decoder && !known)
        ForgetDecodedVehicle(vin);
    if (newVehicle && !known) {
        valid = vsInvalid;
        // The override is offered before the box that points to it.
        EnableControls(true, {"CheckBoxVINoverride"}, false);
        // The flag records that decoding failed, even when the override then makes the VIN valid.
        // Deal() passes it to the rules as VinCheckSumFailed.
        IsVINCheckSumFailed = true;
        if (override->isChecked())
            valid = vsValid;
        else
            TellVinOnce(vin, (answer.Reason.trimmed().isEmpty() ? QString() : answer.Reason.trimmed() + u'\n') +
                                 VinNotFoundText);
    }
    // A valid result does not prove a good answer, because a used vehicle or a checked override is
    // valid here without one. The fields are therefore filled only when the answer itself says it
    // is completely valid.
    if (valid == vsValid && focused && answer.CompletelyValid)
        FillVehicleFromDecoder(answer);
    return valid;
}

// Judges the VIN as if its box had been left, even when it still has the focus: LeavingVin lets
// ValidateVin call the decoder now. VinTyped is cleared first, so that a message box taking the
// focus does not start the same work again through eventFilter. The refused VIN is put back only
// after the flag is down.
void TfrmRegEntry::LeaveVin(QWidget* control) {
    VinTyped = false;
    LeavingVin = true;
    ValidateMe(control);
    LeavingVin = false;
    PutBackUnsoundVin(control);
}

// Acts only on a 17-character VIN with refused letters: the clerk is told and the box returns to
// SoundVin, which may be empty. A full VIN with good letters, or an emptied box, becomes the new
// SoundVin. A text of another length changes neither the box nor SoundVin, so it can still be
// completed.
void TfrmRegEntry::PutBackUnsoundVin(QWidget* control) {
    auto* edit = qobject_cast<QLineEdit*>(control);
    const QString vin = edit ? edit->text().trimmed() : QString();
    if (vin.size() != 17 || RegEntryRules::VinLettersValid(vin)) {
        if (vin.size() == 17 || vin.isEmpty())
            SoundVin = vin;
        return;
    }
    // The state never holds such a VIN: after the box the deal keeps the VIN it had, as a
    // date box keeps its date when an impossible one is typed.
    TellVinOnce(vin, VinLettersText);
    edit->setText(SoundVin);
    ValidateMe(control);
}

void TfrmRegEntry::TellVinOnce(const QString& vin, const QString& text) {
    // For the life of the program, as the decoder's own reasons: a deal opened or left again
    // does not tell the same VIN's fault again.
    static QSet<QString> told;
    // The key holds the control number, the VIN and the message, so the same VIN is told again in
    // another deal or for another reason.
    const QString key = RegFields.Control + u'\n' + vin.trimmed() + u'\n' + text;
    if (told.contains(key))
        return;
    told.insert(key);
    TMessages::Instance().MessageDlg(text, TMsgKind::Error, TMsgButtons::Ok);
}

void TfrmRegEntry::ForgetDecodedVehicle(const QString& vin) {
    // Forget decides whether this VIN calls for anything to be forgotten. If it does, the reaction
    // of the make runs and the five fields that the decoder fills are judged again.
    if (!Decoded.Forget(vin))
        return;
    ValChange(Control("cbVehMake"));
    RevalidateControls({"cbVehBody", "cbVehMake", "edVehYear", "edModel", "edEmptyWeight"});
}

bool TfrmRegEntry::DecodeVin(const QString& vin, TVinAnswer& answer) {
    // For the life of the program: a deal opened again does not tell the same reason again.
    static QSet<QString> told;
    const QString key = RegFields.Control + u'\n' + vin.trimmed();
    // The last argument asks the decoder to be quiet once the reason for this VIN has been told in
    // this deal. The key is noted only after an answer that came back true with a reason, so an
    // attempt that returned false does not silence the next one.
    if (!VinDecoder(vin, answer, told.contains(key)))
        return false;
    if (!answer.Reason.isEmpty())
        told.insert(key);
    return true;
}

void TfrmRegEntry::Wire(const TRegControlDef& def, QWidget* control) {
    // Both a combo box and the edit inside it are watched; eventFilter leads an event of the inner
    // edit back to its combo box.
    control->installEventFilter(this);
    if (QLineEdit* edit = LineEditOf(control); edit && edit != control)
        edit->installEventFilter(this);
    if (QLineEdit* edit = LineEditOf(control)) {
        // Pasted or typed text passes the key filters as a whole.
        const TRegControlDef* d = &def;
        connect(edit, &QLineEdit::textEdited, this, [this, edit, d](const QString& text) {
            if (d->Rule == TRegRule::VIN)
                VinTyped = true;
            // A masked edit (a date) takes only what its mask allows, and its text holds the
            // mask's separators, which a digits-only filter would strip and so clear the edit.
            if (!edit->inputMask().isEmpty())
                return;
            const QString filtered = RegEntryRules::FilterText(text, d->Name, d->Key);
            if (filtered != text) {
                // The cursor moves back by the number of characters taken out. If digits alone are
                // allowed and an a is typed into 123 after the 2, the text is 12a3 with the cursor
                // at 3; it becomes 123 with the cursor at 2. Setting the text here does not raise
                // textEdited, so the filter does not call itself.
                const int pos = edit->cursorPosition() - int(text.size() - filtered.size());
                edit->setText(filtered);
                edit->setCursorPosition(qMax(0, pos));
            }
        });
    }
    // Changes made while Loading is set come from the program and are dropped. PlateChange is
    // asked first, and ValChange runs only when it did not take the change for itself.
    auto change = [this, control] {
        if (!Loading && !PlateChange(control))
            ValChange(control);
    };
    // A map combo box is a QComboBox too, so apart from the plate type box it is connected here
    // and again below. One choice can therefore run the handler twice, and the reactions must give
    // the same result the second time.
    if (auto* map = qobject_cast<TMapComboBox*>(control))
        connect(map, &TMapComboBox::Change, this, change);
    // Another plate type chosen by the clerk gives the reserved stock back and reserves the new
    // type's at once (a send from the tool bar never leaves the box); a list rebuilt or cleared by
    // the program does neither.
    if (def.Name == u"mcbIssuePlateType")
        connect(static_cast<QComboBox*>(control), &QComboBox::activated, this, [this] {
            mcbIssuePlateTypeChange();
            mcbIssuePlateTypeExit();
        });
    else if (auto* combo = qobject_cast<QComboBox*>(control))
        connect(combo, &QComboBox::currentTextChanged, this, change);
    else if (auto* check = qobject_cast<QCheckBox*>(control))
        connect(check, &QCheckBox::toggled, this, change);
    else if (auto* edit = qobject_cast<QLineEdit*>(control))
        connect(edit, &QLineEdit::textChanged, this, [this, control, def] {
            if (Loading || PlateChange(control))
                return;
            // ZIP boxes go to ZipChange, which hands over to the reactions and, unlike ValChange,
            // neither applies the enable rules nor validates the box itself.
            if (def.Name.endsWith(QLatin1String("Zip")) || def.Name == u"edOwnResZip" || def.Name == u"edOwnMailZip" ||
                def.Name == u"edLseResZip" || def.Name == u"edLseMailZip")
                ZipChange(control);
            else
                ValChange(control);
        });
    if (auto* button = qobject_cast<QPushButton*>(control)) {
        if (def.Name == u"btnChgPlateNumber" || def.Name == u"btnChgStickerNumber")
            connect(button, &QPushButton::clicked, this, [this, button] { btnChgInvNumberClick(button); });
        else if (def.Name == u"btnCancelCorrection")
            connect(button, &QPushButton::clicked, this, [this] { btnCancelCorrectionClick(); });
        else if (def.Name == u"btnRenPlate" || def.Name == u"btnRenDecal")
            connect(button, &QPushButton::clicked, this, [this] { btnRenPlateDecalClick(); });
    }
    if (auto* button = qobject_cast<QPushButton*>(control);
        button && (def.Name.contains(QLatin1String("InqB")) || def.Name.startsWith(QLatin1String("SpeedButtonLien"))))
        connect(button, &QPushButton::clicked, this, [this, button] { OwnInqBtnClick(button); });
}

// --- binding --------------------------------------------------------------------------------------

void TfrmRegEntry::BuildLoader() {
    // The loader works on two tables at once: RegTbl, and RegtTbl2 as its extension. It reaches
    // them through these wrappers, which the form owns and which must live as long as RegLoader
    // uses them.
    MainData = std::make_unique<TTableDataSet>(Dm.RegTbl);
    CompanionData = std::make_unique<TTableDataSet>(Dm.RegtTbl2);
    RegLoader.SetDataSet(MainData.get());
    RegLoader.SetDataSetExt(CompanionData.get());
    for (const TRegControlDef* def : TRegEntryControls::LoaderItems()) {
        QWidget* control = Control(def->Name);
        TLoaderControlItem* item = RegLoader.LoaderControls().Add(control, def->Column);
        item->SetName(QString::number(def->Item));
        // Fields with the default binding are left to the loader's own way of loading and saving.
        // The others are routed through LoadItem and SaveItem to Binding.
        if (def->Bind == TRegBind::Default)
            continue;
        item->OnLoad = [this, def, control](TLoader*, QWidget*, const QString&) { LoadItem(*def, control); };
        // The control's kind is found once: every save reads it.
        const int kind = TLoader::ControlKindOf(control);
        // For these two kinds the value and the save flag are locals and go no further than this
        // handler, while OnSaveEx below hands both back to the loader.
        if (def->Bind == TRegBind::MiddleName || def->Bind == TRegBind::AgencyRef) {
            item->OnSave = [this, def, control, kind](TLoader*, QWidget*, const QString&) {
                bool save = true;
                QString value;
                SaveItem(*def, control, kind, value, save);
            };
        } else {
            item->OnSaveEx = [this, def, control, kind](TLoader*, QWidget*, QString& value, bool& save) {
                SaveItem(*def, control, kind, value, save);
            };
        }
    }
    // Validation is off from here until AfterLoad, so half-loaded pages are not judged. RegFields
    // is read before the controls are filled, because the steps after the load work from it.
    RegLoader.OnBeforeLoad = [this](TLoader*) {
        SetValidationEnabled(false);
        LoadRegFields();
    };
    RegLoader.OnAfterLoad = [this](TLoader*) { AfterLoad(); };
    RegLoader.OnBeforeSave = [this](TLoader*) { BeforeSave(); };
    RegLoader.OnBeforePost = [this](TLoader*) {
        PackParts();
        Opened.BeforePost();
    };
    // The after-save handler writes nothing and the rows store what is assigned: the values
    // saved are taken as they go out, not read back.
    RegLoader.SetRecordBeforePost(true);
    RegLoader.OnAfterSave = [this](TLoader*) { AfterSave(); };
    // The edit list opens its deals through the loader.
    TRegDealListHost& host = *this;
    DealList = std::make_unique<TRegDealList>(Dm, Store, RegFields, Binding, Widgets, *ControlCombo,
                                              TRegDealListFlags{OpenIndex, FormShown, SuppressLoaderSave}, host);
}

QString TfrmRegEntry::Field(const QString& column) const { return Binding.Field(column); }

void TfrmRegEntry::PutPart(QWidget* control, const QString& part) { TRegEntryWidgets::PutPart(control, part); }

QString TfrmRegEntry::PartOf(QWidget* control) const { return TRegEntryWidgets::PartOf(control); }

void TfrmRegEntry::LoadItem(const TRegControlDef& def, QWidget*) { Binding.LoadItem(def); }

// Takes what the control shows, read by the kind found in BuildLoader, and lets Binding decide on
// the value to store and on whether it is stored at all.
void TfrmRegEntry::SaveItem(const TRegControlDef& def, QWidget* control, int kind, QString& value, bool& save) {
    Binding.SaveItem(def, TRegEntryWidgets::SavedShown(def, control, kind), value, save);
}

bool TfrmRegEntry::IsOpenLetter() const { return Binding.IsOpenLetter(); }

void TfrmRegEntry::LoadRegFields() {
    const QString control = ControlCombo->currentText();
    LocateDeal(control);
    // Starting from an empty record keeps a field of the deal shown before from surviving into
    // this one.
    RegFields = TRegFields();
    RegFields.Load(TDataSetRegRow(Dm.RegTbl));
    Opened.Loaded();
    // These three are kept apart for BuildFeeList, which can then make its lines again without
    // going back to the row.
    Section9 = Field(QStringLiteral("Section9"));
    LeaseMail = Field(QStringLiteral("LeaseMail"));
    EFTAmount = Field(QStringLiteral("EFTAmount"));
    // An empty answer means that the fuel code stored with the deal can stay. Otherwise the new
    // code is written through Store before the controls are loaded, so that they already show it.
    const QString fuel = TRegFields::NewFuelCode(Field(QStringLiteral("VehFuel")));
    if (!fuel.isEmpty())
        Store.SetFuel(fuel);
    // The brand lists are rebuilt before the controls are loaded, because FillCodes leaves nothing
    // chosen and would wipe a brand already shown.
    FillBrandLists(Field(QStringLiteral("VehicleStatus")));
}

void TfrmRegEntry::FillBrandLists(const QString& vehicleStatus) {
    // New vehicles, status N, have a title brand list of their own; any other status, an empty one
    // included, takes the general list.
    const QString brands = vehicleStatus == u"N" ? QStringLiteral("QZTITLEBRANDS2") : QStringLiteral("QZTITLEBRANDS");
    // A salvage company keeps its own first brand list.
    if (Services().CompanyTypeLetter() != u"S")
        FillCodes(Control("cbBrand1"), brands, 0);
    FillCodes(Control("cbBrand2"), brands, 0);
}

void TfrmRegEntry::AfterLoad() {
    SetValidationEnabled(true);
    // SoundVin starts as the deal's own VIN, or empty when its letters are refused. It is what
    // PutBackUnsoundVin returns to.
    SoundVin = Text("edVehVIN").trimmed();
    if (!RegEntryRules::VinLettersValid(SoundVin))
        SoundVin.clear();
    Binding.CountNamedOwners();
    const QString letter = RegFields.TransactionStatus;
    const bool fni = Services().FniStation();
    const bool ownerOn = In(letter, {"I", "J", "N", "O"}) || (!fni && In(letter, {"P", "R"})) || letter.isEmpty();
    for (TRegPage page : {TRegPage::Owner, TRegPage::Lessee, TRegPage::Vehicle, TRegPage::Lien, TRegPage::Renewal})
        Sheets[int(page)]->setEnabled(ownerOn);
    Sheets[int(TRegPage::Plate)]->setEnabled(ownerOn || letter == u"C");
    // Loading is lowered for this loop so that what the type boxes change in other boxes is
    // followed up as well. InAfterLoad marks these changes as part of a load.
    Loading = false;
    InAfterLoad = true;
    for (const char* name : {"mcbOwn1Type", "mcbOwn2Type", "mcbOwn3Type", "mcbOwn4Type", "mcbLessee1Type",
                             "mcbLessee2Type", "mcbVehType", "MapComboBoxLien1Type", "MapComboBoxLien2Type"})
        ValChange(Control(QString::fromLatin1(name)));
    InAfterLoad = false;
    // Loading is raised again for the rest of this handler, since the check box and the make text
    // below would otherwise count as changes of the clerk's. ShowDeal and ReloadDeal lower it once
    // Load has returned.
    Loading = true;
    static_cast<QCheckBox*>(Control("cbAnnualPlates"))->setChecked(Field(QStringLiteral("TradePlateType")) == u"TA");
    ShowMakeText(RegFields.VehMake);
    Decoded.RememberPattern(Text("edVehVIN").trimmed());
    // The number of owners and lessees and the vehicle type as loaded are noted here, after the
    // type reactions have run and the controls have their final values.
    EnteredNumOwners = Code("mcbOwnNames");
    EnteredNumLessee = Code("mcbNumLessees");
    EnteredVehType = Code("mcbVehType");
    DisplayOwners();
}

void TfrmRegEntry::FillVehicleFromDecoder(const TVinAnswer& answer) {
    // The fields filled revalidate the VIN, which would fill them again.
    if (InFill)
        return;
    InFill = true;
    // The guard resets InFill on each way out, also when a step below throws. If the flag stayed
    // up, no later answer would be filled in.
    struct TDone {
        bool& Flag;
        ~TDone() { Flag = false; }
    } done{InFill};
    ShowMakeText(answer.Make);
    static_cast<TMapComboBox*>(Control("cbVehBody"))->SetComboValue(answer.Body);
    // A decoder without a year leaves the year as it is.
    if (const std::optional<int> year = RegEntryRules::YearFromText(answer.Year))
        Edit("edVehYear")->setText(QString::number(*year));
    Edit("edModel")->setText(answer.Model);
    Edit("edEmptyWeight")->setText(answer.WeightText());
    // The VIN is remembered together with the filled fields, so that ForgetDecodedVehicle can act
    // when a different one takes its place.
    Decoded.Remember(Text("edVehVIN"));
    for (const char* name : {"cbVehBody", "cbVehMake", "edVehYear", "edModel"})
        ValChange(Control(QString::fromLatin1(name)));
    RevalidateControls({"cbVehBody", "cbVehMake", "edVehYear", "edModel"});
    QString use = answer.VehType;
    // The order of the two replacements matters. T becomes C first and U becomes T after that, so
    // the decoder's T ends as C and its U as T. The other way round, U would first turn into T and
    // then into C as well.
    use.replace(u'T', u'C').replace(u'U', u'T');
    use = use.trimmed();
    if (!use.isEmpty()) {
        static_cast<TMapComboBox*>(Control("mcbVehType"))->SetComboValue(use);
        ValChange(Control("mcbVehType"));
        RevalidateControls({"mcbVehType"});
    }
    // What the decoder set opens and closes fields as the clerk's own choice would (the
    // reactions above apply the rules only for the focused box).
    ApplyEnableRules();
    RevalidateControls({"edGVW", "edUSDOT"});
}

QLineEdit* TfrmRegEntry::Edit(const char* name) const {
    return qobject_cast<QLineEdit*>(Control(QString::fromLatin1(name)));
}

void TfrmRegEntry::ShowMakeText(const QString& code) {
    auto* make = static_cast<QComboBox*>(Control("cbVehMake"));
    // The text is set directly and no item is chosen, so a make that the list lacks is shown too.
    // The lookup uses the first four characters of the code, while the full code goes into the
    // shown text.
    make->setEditText(code.isEmpty() ? QString()
                                     : RegEntryRules::MakeText(Dm.GetMakeCodeFromDesc(code.left(4)), code));
}

void TfrmRegEntry::BeforeSave() {
    // Validation stays off until AfterSave, or until SaveFailed after a save that did not go
    // through. Without one of the two the form would stop judging its fields.
    SetValidationEnabled(false);
    Binding.BeforeSave();
}

void TfrmRegEntry::PackParts() { Binding.PackParts(); }

void TfrmRegEntry::AfterSave() {
    SetValidationEnabled(true);
}

bool TfrmRegEntry::PackedProblems(const std::vector<QStringList>& packed, QString& message) {
    return TRegEntryBinding::PackedProblems(packed, message);
}

// --- deal list ----------------------------------------------------------------------------------

bool TfrmRegEntry::LocateDeal(const QString& control) { return Store.Locate(control); }

bool TfrmRegEntry::CompanionOn(const QString& control) { return Store.CompanionOn(control); }

void TfrmRegEntry::ShowDealGone(const QString& control) { TRegDealList::TellGone(control); }

bool TfrmRegEntry::SaveCurrentDeal() {
    // A VIN still being typed is judged as if its box were left: a save never stores what the
    // box would refuse.
    if (VinTyped && OpenIndex >= 0) {
        QWidget* focused = focusWidget();
        // The focus can sit in a widget inside a control, so the search climbs until it meets one
        // that Defs knows. The VIN is then settled before the save, which may put the former VIN
        // back into the box.
        while (focused && !Defs.contains(focused))
            focused = focused->parentWidget();
        if (focused && Defs.value(focused)->Rule == TRegRule::VIN)
            LeaveVin(focused);
    }
    return DealList->SaveOpen();
}

bool TfrmRegEntry::SelectDeal(int index) { return DealList->Select(index); }

bool TfrmRegEntry::WriteDeal(QString& error) {
    // A post that throws leaves the save as well.
    const auto saving = Opened.BeginSave(Documents && Documents->HasUnsavedPages());
    // Save runs the handlers set in BuildLoader around the writing. On failure only the loader's
    // text is handed out; telling the clerk and calling SaveFailed are left to the caller.
    if (RegLoader.Save())
        return true;
    error = RegLoader.LastError();
    return false;
}

void TfrmRegEntry::SaveFailed() {
    // The rows went back to what they held; the form keeps what was keyed, so the next save
    // writes all of it again.
    RegLoader.RevertSave();
    SetValidationEnabled(true);
}

void TfrmRegEntry::DealSaved() {
    TellDealsChanged();
    Opened.Saved();
}

bool TfrmRegEntry::UnchangedSinceShown() {
    return Opened.UnchangedSinceShown(Documents && Documents->HasUnsavedPages());
}

void TfrmRegEntry::ShowNoDeal() { RefreshStatus(); }

bool TfrmRegEntry::ReloadDeal() {
    // Fills the controls from the row again and nothing more. Pages, enable rules and validation
    // keep the state that ShowDeal gave them.
    Loading = true;
    const bool loaded = RegLoader.Load();
    Loading = false;
    return loaded;
}

void TfrmRegEntry::ControlComboChange() { DealList->OpenCurrent(); }

void TfrmRegEntry::ShowDeal() {
    // The enable rules are switched off until the controls hold the new deal. ApplyEnableRules
    // returns at once in the meantime, so rules are not worked out from a mixture of two deals.
    FEnableRulesEnabled = false;
    // When the same deal is shown again, Storage is filled before the load and handed to
    // LoadStorage after it. For another deal it is emptied first, so that nothing crosses over
    // from the deal before.
    const bool sameDeal = ControlCombo->currentText() == StorageControl;
    if (sameDeal)
        SaveStorage();
    else
        Storage = TStorageRec();
    StorageControl = ControlCombo->currentText();
    ForgetAwaitingRecovery();
    Loading = true;
    const bool loaded = RegLoader.Load();
    LoadStorage();
    if (loaded)
        PlatePanel.ShowRenewalPage(!sameDeal);
    Loading = false;
    if (!loaded)
        TMessages::Instance().MessageDlg(QStringLiteral("The deal could not be loaded.\n") + RegLoader.LastError(),
                                         TMsgKind::Error, TMsgButtons::Ok);
    // The item data carries the status letter as a number, and 0 when the deal has no letter yet.
    // The letter N, for example, is stored as 78.
    ControlCombo->setItemData(OpenIndex, int((RegFields.TransactionStatus.isEmpty() ? QChar() : RegFields.TransactionStatus[0]).unicode()));
    // The pages and the lists that depend on the deal are settled before the enable rules are
    // switched on below. Validation starts after that, because it has to see which fields are
    // open.
    SetUpPages();
    FillPlateTagCodes();
    BuildIssuePlateTypeList();
    ShowMessages();
    RecordStatusLabel->setText(QStringLiteral("%1 of %2").arg(OpenIndex + 1).arg(ControlCombo->count()));
    SetIssueTempTagBox();
    EnteredPlateTagCode = RegFields.PlateTagCode;
    SetPlateTypeLabel();
    SetEnableRulesEnabled(true);
    Opened.Reserve([this] { PlatePanel.ReserveForChosenType(); });
    StatusValGroup->InitValidation();
    StatusLabel->setText(StatusLineText());
    if (IsOpenLetter()) {
        // The plate series belongs to a renewal with a replacement plate only.
        auto* series = static_cast<TMapComboBox*>(Control("cbPlateSeries"));
        // The choice in the plate series box is always dropped here, also when the box stays open.
        // The validation afterwards makes its item agree with the emptied box.
        series->setEnabled(Code("mcbRenewalType") == u"SR");
        series->Clear();
        ValidateMe(series);
    }
    CountReadyToSend();
    BuildFeeList();
    MarkListItems();
    actTempTagUpdate();
    RefreshTabIcons();  // the pages' enabling is final now
    DocumentsDealLoaded();
    // Opened is told only now, after the steps above have finished changing the controls, because
    // UnchangedSinceShown judges against this moment.
    Opened.Shown();
    if (Field(QStringLiteral("UnUsed")).compare(QLatin1String("WERROR"), Qt::CaseInsensitive) == 0) {
        const int answer = TMessages::Instance().MessageDlg(
            QStringLiteral("Offline Temporary Tag issued to this deal is not valid anymore. Owner Information has been "
                           "corrected as per DMV records.\r\nPlease refer the transaction warnings for more details."
                           "\r\n\r\nClick \"OK\" to proceed for replacement Temporary Tag."),
            TMsgKind::Warning, TMsgButtons::OkCancel, mrOk, QStringLiteral("Mandatory Action"));
        // The question comes last, when the deal is fully shown. OK starts the temporary tag at
        // once, but only if actTempTagUpdate left that action enabled.
        if (answer == mrOk && Actions["actTempTag"]->isEnabled())
            Actions["actTempTag"]->trigger();
    }
}

void TfrmRegEntry::MarkListItems() {
    // Deals that can be sent carry a check mark in the edit list; one waiting for recovery cannot.
    DealList->MarkItems(style()->standardIcon(QStyle::SP_DialogApplyButton), AwaitingRecovery());
}

const QSet<QString>& TfrmRegEntry::AwaitingRecovery() const {
    // The set is read once and then kept. A read that fails leaves an empty set, which is kept as
    // well, so the database is not asked again until Awaiting is reset.
    if (!Awaiting) {
        // Without a company's tables no deal can wait.
        QStringList controls;
        try {
            controls = THost::AwaitingRecovery(DataModule().Databases().Company());
        } catch (const std::exception&) {
        }
        Awaiting = QSet<QString>(controls.begin(), controls.end());
    }
    return *Awaiting;
}

QString TfrmRegEntry::StatusLineText() const {
    return RegEntryRules::StatusText(RegFields.TransactionStatus, RegFields.PlateTagCode, RegFields.DocStatus) +
           RecoveryNote();
}

QString TfrmRegEntry::RecoveryNote() const {
    return Field(THost::MarkColumn) == THost::RecoverMark ? QStringLiteral(" - ") + THost::AwaitingRecoveryWord
                                                          : QString();
}

void TfrmRegEntry::FormActivate() {
    // Coming back to the window changes nothing while a transmission runs or a replacement
    // temporary tag is being made, since opening a deal then would move the table away from the
    // row in use.
    if (InTransmit || (Services().ReplacementTempTag && Services().ReplacementTempTag()))
        return;
    DealList->Activate();
}

void TfrmRegEntry::FormDeactivate() {
    // closeEvent empties the selection list itself, so a window that loses the focus while closing
    // must not hand its list back.
    if (!IsClosing)
        DealList->HandBack();
}

void TfrmRegEntry::RefreshStatus() {
    // The drop-down shows between one and twenty rows: seven deals give 7, three hundred give 20,
    // and an empty list still gives 1.
    ControlCombo->setMaxVisibleItems(qMin(20, qMax(1, ControlCombo->count())));
    CountReadyToSend();
    StatusLabel->setText(StatusLineText());
    ShowMessages();
    BuildFeeList();
}

void TfrmRegEntry::ShowMessages() {
    if (ControlCombo->currentIndex() < 0)
        return;
    TRegEntryWidgets::ShowMessages(MessagesPanel, MessagesListBox, RegEntryRules::MessageLines(RegFields.Msgs));
}

void TfrmRegEntry::BuildFeeList() {
    if (ControlCombo->currentIndex() < 0)
        return;
    auto* services = static_cast<TMapComboBox*>(nullptr);
    Q_UNUSED(services);
    const QStringList codes = TEditorServices::Current().Codes(QStringLiteral("QZSERVICECODETBL"));
    // The codes are fetched once, and the small function finds the display text for each fee line
    // among them. A code that is not in the list gives an empty text.
    const QStringList lines = RegEntryRules::FeeLines(Section9, LeaseMail, EFTAmount, [&codes](const QString& code) {
        for (const QString& item : codes) {
            QString display, itemCode;
            TMapComboBox::SplitItem(item, QStringLiteral("|"), display, itemCode);
            if (itemCode == code)
                return display;
        }
        return QString();
    });
    lbFees->clear();
    lbFees->addItems(lines);
    // Without a single fee line the list is hidden, so no empty frame stays on the Plate page.
    lbFees->setVisible(!lines.isEmpty());
    lbFees->scrollToTop();
}

void TfrmRegEntry::ShowDocumentsPage() {
    const bool docs = RegFields.SalvageTitleOnly ||
                      (RegFields.PlateTagCode != u"X" && RegEntryRules::WorksDocuments(RegFields.TransactionStatus) &&
                       !Services().FniStation());
    RegEntryPageControl->setTabVisible(int(TRegPage::Documents), docs);
}

void TfrmRegEntry::SetUpPages() {
    // The validation group of a page goes on and off with the page, so fields that the clerk
    // cannot open do not hold the deal back. The documents page has no group, hence the test.
    auto show = [this](TRegPage page, bool visible) {
        RegEntryPageControl->setTabVisible(int(page), visible);
        if (TValGroup* group = Group(page))
            group->SetEnabled(visible);
    };
    // A renewal shows its own page in place of the five entry pages. For other deals the Lessee
    // page appears only when the first owner is of type L, and a deal for a salvage title alone
    // has no Plate page.
    const bool renewal = RegFields.Renewal;
    show(TRegPage::Owner, !renewal);
    show(TRegPage::Vehicle, !renewal);
    show(TRegPage::Lessee, !renewal && Code("mcbOwn1Type") == u"L");
    show(TRegPage::Plate, !renewal && !RegFields.SalvageTitleOnly);
    show(TRegPage::Lien, !renewal);
    show(TRegPage::Renewal, renewal);
    const bool fni = Services().FniStation();
    ShowDocumentsPage();
    // Only a deal not yet sent changes its processing; never a renewal, never at the F&I station.
    Actions["actType"]->setEnabled(!fni && !renewal && In(RegFields.TransactionStatus.left(1), {"I", "N", "J", "O"}));
    // A voided deal is closed: it is neither sent nor printed (its documents lock with it).
    const bool voided = RegFields.TransactionStatus.startsWith(u'Y');
    Actions["actTransmit"]->setEnabled(!voided);
    Actions["actDMVForms"]->setEnabled(!voided && bool(Services().PrintDmvForms));
    RegEntryPageControl->setCurrentIndex(int(renewal ? TRegPage::Renewal : TRegPage::Owner));
    setWindowTitle(renewal ? RenewalCaption : EntryCaption);
    if (Services().SetActiveCaption)
        Services().SetActiveCaption(windowTitle());
    // The number of liens was loaded while Loading kept the change handlers quiet, so its reaction
    // is run here by hand.
    ValChange(Control("mcbLiens"));
}

// --- enable rules -------------------------------------------------------------------------------

TValGroup* TfrmRegEntry::Group(TRegPage page) const {
    switch (page) {
    case TRegPage::Owner: return Groups[GroupIndex(TRegGroup::Owner)];
    case TRegPage::Lessee: return Groups[GroupIndex(TRegGroup::Lessee)];
    case TRegPage::Vehicle: return Groups[GroupIndex(TRegGroup::Vehicle)];
    case TRegPage::Plate: return Groups[GroupIndex(TRegGroup::Plate)];
    case TRegPage::Lien: return Groups[GroupIndex(TRegGroup::Lien)];
    case TRegPage::Renewal: return Groups[GroupIndex(TRegGroup::Renewal)];
    // Documents are not judged by a validation group, so callers must test the result for null.
    case TRegPage::Documents: return nullptr;
    }
    return nullptr;
}

TRegDeal TfrmRegEntry::Deal() const {
    // Gathers what the rules need to know about the deal into one value. Its fields come from
    // RegFields and the company services, not from the controls; the rules read the controls
    // through the form itself.
    TRegDeal deal;
    deal.Letter = RegFields.TransactionStatus;
    deal.TagCode = RegFields.PlateTagCode;
    deal.TransType = RegFields.TransType;
    deal.VehType = RegFields.VehType;
    deal.GVW = RegFields.GVW;
    deal.VehTransmissionType = RegFields.VehTransmissionType;
    deal.DocStatus = RegFields.DocStatus;
    deal.Renewal = RegFields.Renewal;
    deal.InTransmission = InTransmission;
    deal.VinCheckSumFailed = IsVINCheckSumFailed;
    deal.RegCertFee = Field(QStringLiteral("RegCertFee"));
    deal.CompanyType = Services().CompanyTypeLetter();
    deal.CompanyCoType = Services().CompanyCoTypeLetter();
    // The service reads the current row, so it is asked only when the table is open and has one.
    // Otherwise WaitingForDecal keeps its default.
    if (Services().IsTempRegistration && Dm.RegTbl.Active() && !Dm.RegTbl.IsEmpty())
        deal.WaitingForDecal = Services().IsTempRegistration(Dm.RegTbl, u'S');
    return deal;
}

void TfrmRegEntry::ApplyEnableRules() {
    // Reactions can come here at any time, so the rules are skipped while ShowDeal has them
    // switched off or no deal is open.
    if (!FEnableRulesEnabled || OpenIndex < 0)
        return;
    TRegEnableRules::Apply(*this, Deal());
}

void TfrmRegEntry::SetEnableRulesEnabled(bool value) {
    FEnableRulesEnabled = value;
    if (!value)
        return;
    // The controls of these four pages are all disabled first, and the rules then open what the
    // deal allows. setEnabled is called directly, because EnableControls would validate each
    // control on the way. ApplyEnableRules has to follow, or the pages would stay locked.
    for (TRegPage page : {TRegPage::Vehicle, TRegPage::Owner, TRegPage::Lessee, TRegPage::Plate})
        for (const QString& name : PageControls(page))
            Control(name)->setEnabled(false);
    Groups[GroupIndex(TRegGroup::Owner)]->InitValidation();
    ApplyEnableRules();
}

void TfrmRegEntry::EnableControls(bool enable, const QStringList& names, bool clear) {
    // The clear flag counts only when fields are being closed. The values are removed while the
    // controls are still in their former state, before the loop disables them.
    if (clear && !enable)
        ClearControlValues(names);
    for (const QString& name : names) {
        QWidget* control = Control(name);
        // A control already in the wanted state is passed over, which saves a validation for each
        // field whose state stays the same. Unknown names are ignored.
        if (!control || control->isEnabled() == enable)
            continue;
        control->setEnabled(enable);
        ValidateMe(control);
    }
}

void TfrmRegEntry::ClearControlValues(const QStringList& names) {
    for (const QString& name : names) {
        QWidget* control = Control(name);
        if (!control)
            continue;
        bool had = false;
        // The special types are tested before the general ones. A map combo box is also a combo
        // box, and date and money boxes are line edits too, so with the general test first they
        // would not be emptied by their own Clear.
        if (auto* check = qobject_cast<QCheckBox*>(control)) {
            had = check->isChecked();
            check->setChecked(false);
        } else if (auto* map = qobject_cast<TMapComboBox*>(control)) {
            had = !map->currentText().isEmpty() || !map->CurrentCode().isEmpty();
            map->Clear();
        } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
            had = !combo->currentText().isEmpty();
            combo->setCurrentIndex(-1);
            if (combo->isEditable())
                combo->setEditText(QString());
        } else if (auto* date = qobject_cast<TDateMaskEdit*>(control)) {
            had = !date->IsNull();
            date->Clear();
        } else if (auto* money = qobject_cast<TCurrencyEdit*>(control)) {
            had = !money->IsNull();
            money->Clear();
        } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            had = !edit->text().isEmpty();
            edit->clear();
        }
        // The exit work runs only for a field that held something, as if the clerk had emptied and
        // left it. A field that was already empty sets nothing in motion.
        if (had)
            RunControlExit(control);
    }
    RevalidateControls(names);
}

void TfrmRegEntry::RevalidateControls(const QStringList& names) {
    for (const QString& name : names)
        if (QWidget* control = Control(name))
            ValidateMe(control);
}

// --- TRegRuleView -----------------------------------------------------------------------------------

QString TfrmRegEntry::Code(const QString& name) const {
    QWidget* control = Control(name);
    // A map combo box gives the code behind its choice. Other controls have no separate code and
    // give their plain content.
    if (auto* map = qobject_cast<TMapComboBox*>(control))
        return map->CurrentCode();
    return PartOf(control);
}

QString TfrmRegEntry::Text(const QString& name) const {
    QWidget* control = Control(name);
    // Text is the shown side of a field, where Code is the stored side. Words typed into a map
    // combo box without choosing an item give an empty text here, and a check box reads as Y or as
    // empty.
    if (auto* map = qobject_cast<TMapComboBox*>(control))
        return map->currentIndex() >= 0 ? map->DisplayText() : QString();
    if (auto* money = qobject_cast<TCurrencyEdit*>(control))
        return money->text();
    if (auto* date = qobject_cast<TDateMaskEdit*>(control))
        return date->text();
    if (auto* check = qobject_cast<QCheckBox*>(control))
        return check->isChecked() ? QStringLiteral("Y") : QString();
    return PartOf(control);
}

bool TfrmRegEntry::FirstItem(const QString& name) const {
    auto* combo = qobject_cast<QComboBox*>(Control(name));
    return combo && combo->currentIndex() == 0;
}

bool TfrmRegEntry::Checked(const QString& name) const {
    auto* check = qobject_cast<QCheckBox*>(Control(name));
    return check && check->isChecked();
}

bool TfrmRegEntry::Enabled(const QString& name) const {
    QWidget* control = Control(name);
    return control && control->isEnabled();
}

bool TfrmRegEntry::ParentVisible(const QString& name) const {
    QWidget* control = Control(name);
    if (!control || !control->parentWidget())
        return false;
    // A hidden tab page hides its controls; the box itself (and the box around a part of
    // one) is what the rules ask about.
    return !BoxHidden(control) && RegEntryPageControl->isTabVisible(int(Defs.value(control)->Page));
}

bool TfrmRegEntry::BoxHidden(const QWidget* control) const {
    // The climb starts at the parent and stops below the page's sheet. isHidden looks at the
    // widget's own state, so a page that is merely not in front does not make its fields count as
    // hidden. The control itself is not tested.
    for (const QWidget* w = control->parentWidget(); w && !std::count(std::begin(Sheets), std::end(Sheets), w);
         w = w->parentWidget())
        if (w->isHidden())
            return true;
    return false;
}

QStringList TfrmRegEntry::PageControls(TRegPage page) const {
    QStringList names;
    // The names come in table order, which is the tab order that SelectNeighbourPage and
    // focusNextPrevChild rely on. A name that stands in the table more than once is given once.
    for (const TRegControlDef& def : TRegEntryControls::All())
        if (def.Page == page && def.Kind != TRegKind::Alias && def.Kind != TRegKind::Panel && !names.contains(def.Name))
            names << def.Name;
    return names;
}

void TfrmRegEntry::SetVisible(const QString& name, bool visible) {
    if (QWidget* control = Control(name))
        control->setVisible(visible);
}

void TfrmRegEntry::ClearValue(const QString& name) {
    if (auto* edit = qobject_cast<QLineEdit*>(Control(name)))
        edit->clear();
}

// --- value changes ------------------------------------------------------------------------------

void TfrmRegEntry::ValChange(QWidget* sender) {
    if (!sender || IsClosing)
        return;
    // The reactions go first, because they may fill or empty other fields that the enable rules
    // and the validation then look at. While Loading is set, the reactions are all that runs.
    TRegReactions::React(*this, sender->objectName());
    // Having the focus is the sign that the clerk made the change. Code that changes fields
    // without it has to call ApplyEnableRules itself, as FillVehicleFromDecoder does.
    if (!Loading && (sender->hasFocus() || sender->isAncestorOf(QApplication::focusWidget())))
        ApplyEnableRules();
    if (!Loading)
        ValidateMe(sender);
}

void TfrmRegEntry::ZipChange(QWidget* sender) { TRegReactions::ZipChanged(*this, sender->objectName()); }

bool TfrmRegEntry::HasFocus(const QString& name) const {
    QWidget* control = Control(name);
    return control && control->hasFocus();
}

void TfrmRegEntry::RestartValidation() { StatusValGroup->InitValidation(); }

void TfrmRegEntry::Tell(const QString& text) {
    TMessages::Instance().MessageDlg(text, TMsgKind::Information, TMsgButtons::Ok);
}

void TfrmRegEntry::ShowPage(TRegPage page, bool visible) { RegEntryPageControl->setTabVisible(int(page), visible); }

void TfrmRegEntry::EnablePageGroup(TRegPage page, bool enabled) {
    if (TValGroup* group = Group(page))
        group->SetEnabled(enabled);
}

void TfrmRegEntry::SetBoxVisible(TRegPage page, const QString& box, bool visible) {
    if (QWidget* host = Boxes.value(QString::number(int(page)) + u'/' + box))
        host->setVisible(visible);
}

int TfrmRegEntry::ItemIndex(const QString& name) const {
    auto* combo = qobject_cast<QComboBox*>(Control(name));
    return combo ? combo->currentIndex() : -1;
}

int TfrmRegEntry::ItemCount(const QString& name) const {
    auto* combo = qobject_cast<QComboBox*>(Control(name));
    return combo ? combo->count() : 0;
}

void TfrmRegEntry::SelectItem(const QString& name, int index) {
    if (auto* combo = qobject_cast<QComboBox*>(Control(name)))
        combo->setCurrentIndex(index);
}

void TfrmRegEntry::SetCode(const QString& name, const QString& code) {
    if (auto* map = qobject_cast<TMapComboBox*>(Control(name)))
        map->SetComboValue(code);
}

QString TfrmRegEntry::EditText(const QString& name) const {
    const QLineEdit* edit = LineEditOf(Control(name));
    return edit ? edit->text() : QString();
}

void TfrmRegEntry::SetEditText(const QString& name, const QString& text) {
    QWidget* control = Control(name);
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        combo->setEditText(text);
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->setText(text);
        edit->setCursorPosition(int(text.size()));
    }
}

bool TfrmRegEntry::TypedByClerk(const QString& name) const {
    const QLineEdit* edit = LineEditOf(Control(name));
    // Qt sets the modified flag when the user edits the text and clears it on setText, so a text
    // put in by the program does not count as typed.
    return edit && edit->isModified();
}

void TfrmRegEntry::SelectText(const QString& name, int start, int length) {
    if (QLineEdit* edit = LineEditOf(Control(name)))
        edit->setSelection(start, length);
}

void TfrmRegEntry::SetTypedNameStyle(const QString& lastName, bool typed) {
    if (auto* last = qobject_cast<QComboBox*>(Control(lastName)))
        last->setProperty("simpleStyle", typed);
}

void TfrmRegEntry::ShowPlaces(const QString& city, const QString& state, const QStringList& cities,
                              const QString& stateCode) {
    auto* cityBox = static_cast<QComboBox*>(Control(city));
    auto* stateBox = static_cast<QComboBox*>(Control(state));
    // No city empties both boxes. A single city is shown as text without a list to choose from,
    // and several fill the list with the first one chosen.
    cityBox->clear();
    if (cities.isEmpty()) {
        cityBox->setEditText(QString());
        stateBox->setCurrentIndex(-1);
        return;
    }
    stateBox->setCurrentIndex(stateBox->findText(stateCode));
    if (cities.size() > 1)
        cityBox->addItems(cities);
    // The index is set before the text, because choosing index -1 in an editable combo box empties
    // its text.
    cityBox->setCurrentIndex(cities.size() > 1 ? 0 : -1);
    cityBox->setEditText(cities.first());
}

void TfrmRegEntry::RefreshVehTypeBodyIssuePlate() {
    const RegEntryRules::TPlateNarrowing n =
        RegEntryRules::NarrowPlateTypes(Code("mcbVehType"), Code("cbVehBody"), RegFields.PlateTagCode);
    auto* plateType = static_cast<TMapComboBox*>(Control("mcbIssuePlateType"));
    // Where no narrowing applies the box is only opened again. The list keeps what it holds, so a
    // list narrowed earlier is not widened here.
    if (!n.Applies) {
        plateType->setEnabled(true);
        return;
    }
    if (!n.InventoryClass.isEmpty())
        BuildPlateTypeList(n.InventoryClass);
    // Removing item 0 twice takes the first two, since the second moves up after the first
    // removal. Select counts in the shortened list: with Select at 0, the item that stood third is
    // chosen.
    if (n.RemoveFirstTwo)
        for (int i = 0; i < 2 && plateType->count() > 0; ++i)
            plateType->removeItem(0);
    if (n.Select >= 0 && n.Select < plateType->count())
        plateType->setCurrentIndex(n.Select);
    plateType->setEnabled(!n.Fixed);
}

void TfrmRegEntry::FillPlateTagCodes() {
    auto* combo = static_cast<TMapComboBox*>(Control("mcbPlateTagCode"));
    // Refilling the list and choosing the deal's own code again is no change of the clerk's, so
    // the signals are blocked for both steps.
    const QSignalBlocker block(combo);
    FillCodes(combo, QStringLiteral("QZTRANSTYPETBL"), RegEntryRules::TransTypeFlag(RegFields.PlateTagCode));
    combo->SetComboValue(RegFields.PlateTagCode);
}

// --- template ---------------------------------------------------------------------------------------

void TfrmRegEntry::SaveAsTemplate() {
    QString name;
    if (!TMessages::Instance().InputQuery(QStringLiteral("New Default"), QStringLiteral("Template Name:"), name))
        return;
    // The name is trimmed and put in capitals before the lookup, so "abc" and " ABC " mean the
    // same template.
    name = name.trimmed().toUpper();
    if (name.isEmpty())
        return;
    TRegTemplateStore templates(Dm);
    bool exists = false;
    const int id = templates.IdOf(name, exists);
    if (exists && !TMessages::Instance().Confirm(QStringLiteral("Template exists in the table. Do you wish to override?")))
        return;
    // The open deal is saved before its values are collected. If that fails, no template is
    // written.
    if (!SaveCurrentDeal())
        return;
    // What the shown pages hold; a hidden page or box keeps no default.
    QList<std::pair<QString, QString>> values;
    for (const TRegControlDef* def : TRegEntryControls::LoaderItems()) {
        QWidget* control = Control(def->Name);
        if (!control || !control->parentWidget() || BoxHidden(control) ||
            !RegEntryPageControl->isTabVisible(int(def->Page)))
            continue;
        QString value = PartOf(control);
        // A money box gives its value through AsString and not as the text it shows. For the make
        // and the insurer the shown text is used, because their entry is a text with the code in
        // it.
        if (auto* money = qobject_cast<TCurrencyEdit*>(control))
            value = money->AsString();
        if (def->Column == u"VehMake" || def->Column == u"InsCode")
            value = Text(def->Name);
        // TemplateValue may answer with nothing, and then the column is left out of the template.
        if (const std::optional<QString> stored = RegEntryRules::TemplateValue(def->Column, value))
            values.append({def->Column, *stored});
    }
    // The tag code is added last on purpose: the store keeps the last value of a column named
    // twice, so this one counts if the loop already supplied the column.
    values.append({QStringLiteral("PlateTagCode"), Code("mcbPlateTagCode")});
    try {
        templates.Save(id, name, exists, values);
    } catch (const std::exception& e) {
        TMessages::Instance().MessageDlg(QStringLiteral("The template could not be saved.\n") + QString::fromUtf8(e.what()),
                                         TMsgKind::Error, TMsgButtons::Ok);
    }
}

// --- inventory at close -----------------------------------------------------------------------------

bool TfrmRegEntry::ReleaseInventoryOfRow() {
    // Works on the row at which RegTbl stands, not on the deal shown, so the caller must have
    // located the row first. Returns true only when the inventory took back the plate, the sticker
    // or both, and the row was changed accordingly.
    TTable& reg = Dm.RegTbl;
    const QString letter = reg.FieldByName(u"TransactionStatus").AsString();
    if (!In(letter, {"I", "J", "N", "O"}) || reg.FieldByName(u"TradeOdom").AsString() == u"V")
        return false;
    // Stock of a deal the host may hold is not unsent: giving it back would hand it to the next deal.
    if (THost::MayBeHeldByHost(reg))
        return false;
    const QString control = reg.FieldByName(u"Control").AsString();
    // An item the inventory did not take back stays on the deal, so no stock is lost.
    auto release = [&](const char16_t* serialCol, const char16_t* typeCol) {
        // An empty serial means there is nothing to give back and counts as not released.
        // Otherwise the inventory's own answer decides.
        const QString serial = reg.FieldByName(serialCol).AsString();
        if (serial.isEmpty())
            return false;
        return InvSet(QStringLiteral("A"), serial, reg.FieldByName(typeCol).AsString(), QString(), control);
    };
    const bool plate = release(u"Plate", u"PlateType");
    // The type of the sticker is read from the column TradeAmount, whatever that column's name
    // suggests.
    const bool sticker = release(u"Sticker", u"TradeAmount");
    if (!plate && !sticker)
        return false;
    // The two flags are passed on separately, so that a plate taken back is cleared from the row
    // even when the sticker was not, and the other way round.
    Store.ClearReleasedStock(plate, sticker, letter);
    return true;
}

void TfrmRegEntry::ReleaseUnsentInventory() {
    const int count = ControlCombo->count();
    // Thousands of imported deals take a while: the clerk sees how far it is.
    std::unique_ptr<QProgressDialog> progress;
    if (count > 200) {
        progress = std::make_unique<QProgressDialog>(QString(), QString(), 0, count, this);
        progress->setWindowTitle(windowTitle());
        progress->setWindowModality(Qt::ApplicationModal);
        progress->setMinimumDuration(500);
    }
    // The stock is read again once at the end, and the deals are written a hundred at a time
    // (each still alone when it fails), not waiting for the disk once per deal.
    TInvDM* inventory = TInvDM::Instance();
    TInvDM::TBatch batch(inventory);
    // Only where the deals and the stock are one database (one connection) can they share a
    // transaction; else each writes alone, as it always did.
    TDatabase* db = Dm.RegTbl.Database();
    const bool together = db && (!inventory || &inventory->CompanyDb() == db);
    std::optional<TTransaction> chunk;
    // The loop goes by the control numbers in ControlCombo, so the list must still be filled when
    // this method is called.
    for (int i = 0; i < count; ++i) {
        // The label and the bar are renewed at each twentieth deal, so that drawing does not slow
        // the work down. The label counts from one: at i = 40 it speaks of deal 41.
        if (progress && i % 20 == 0) {
            progress->setLabelText(QStringLiteral("Returning the stock of %1 of %2 Deal(s)").arg(i + 1).arg(count));
            progress->setValue(i);
        }
        if (!chunk && together)
            chunk.emplace(*db);
        try {
            // The transaction of one deal lies inside that of the chunk. It is declared within the
            // try block, so after an exception it has ended without a commit before the message
            // box opens, and the loop goes on with the next deal.
            std::optional<TTransaction> deal;
            if (together)
                deal.emplace(*db);
            if (LocateDeal(ControlCombo->itemText(i)))
                ReleaseInventoryOfRow();
            if (deal)
                deal->Commit();
        } catch (const std::exception& e) {
            TMessages::Instance().MessageDlg(e.what(), TMsgKind::Error, TMsgButtons::Ok);
        }
        // With 250 deals the commits come after i = 99 and i = 199. The last 50 deals do not fill
        // a chunk and are committed after the loop.
        if (chunk && (i + 1) % 100 == 0) {
            chunk->Commit();
            chunk.reset();
        }
    }
    if (chunk)
        chunk->Commit();
}

void TfrmRegEntry::ReturnDealToNotReady() {
    TTable& reg = Dm.RegTbl;
    const QString letter = reg.FieldByName(u"TransactionStatus").AsString();
    // The stock is released and the status set back only for a deal with an empty Marlow2 and one
    // of the letters I, N, J or O. The mark is cleared below in any case.
    if (reg.FieldByName(u"Marlow2").AsString().isEmpty() && In(letter, {"I", "N", "J", "O"})) {
        ReleaseInventoryOfRow();
        Store.ReturnToNotReady(RegFields.Renewal);
    }
    Store.ClearMark();
}

// --- events --------------------------------------------------------------------------------------------

void TfrmRegEntry::closeEvent(QCloseEvent* event) {
    // A second close event finds IsClosing set and skips the questions and the clean-up, so the
    // stock is not released twice.
    if (!IsClosing) {
        // Pages the clerk added are never thrown away without being asked.
        if (Documents && Documents->HasUnsavedPages()) {
            const int answer = TMessages::Instance().MessageDlg(UnsavedPagesQuestion, TMsgKind::Confirmation,
                                                                TMsgButtons::YesNoCancel);
            // Yes goes on only if the pages could be saved, and No goes on without them. Cancel,
            // or closing the question in another way, keeps the window open.
            if (answer == mrYes ? !Documents->SavePages() : answer != mrNo) {
                event->ignore();
                return;
            }
            Documents->ForgetUnsavedPages();
        }
        QApplication::setOverrideCursor(Qt::WaitCursor);
        if (OpenIndex >= 0 && !SaveCurrentDeal()) {
            // The reason was shown; the clerk chooses between mending the deal (the window
            // stays, the default) and leaving without what was keyed since its last save.
            QApplication::restoreOverrideCursor();
            if (TMessages::Instance().MessageDlg(CloseUnsavedQuestion.arg(RegFields.Control), TMsgKind::Confirmation,
                                                 TMsgButtons::YesNo, mrNo) != mrYes) {
                event->ignore();
                return;
            }
            // Qt stacks the override cursors, so each one set in this handler needs its own
            // restore. The wait cursor is taken off before the question and set again only when
            // the closing goes on.
            QApplication::setOverrideCursor(Qt::WaitCursor);
        }
        CloseDocuments();
        THoverHelp::Instance().SwitchHover(nullptr, nullptr, false);
        // From here on ValChange and FormDeactivate do nothing, so clearing the lists below sets
        // off no reactions and hands nothing back.
        IsClosing = true;
        // The stock must be released before ControlCombo is cleared, because the deals are found
        // through its entries.
        ReleaseUnsentInventory();
        ControlCombo->clear();
        Dm.RegSelList.clear();
        Dm.RegSelStatus.clear();
        Dm.RegSelListWritten = true;
        if (Services().EnableCompanyChoice)
            Services().EnableCompanyChoice(true);
        if (Services().FormClosed)
            Services().FormClosed();
        QApplication::restoreOverrideCursor();
    }
    // Not the dialog's own close, which only hides the form: the window closes (and is freed).
    QWidget::closeEvent(event);
}

// In a dialog, Escape ends in reject, which would hide the form without a close event. Going
// through close brings the questions and the clean-up of closeEvent into play.
void TfrmRegEntry::reject() { close(); }

bool TfrmRegEntry::event(QEvent* event) {
    // The call is queued so that Qt finishes activating the window first. Opening deals can bring
    // up message boxes, which should not happen inside the event itself.
    if (event->type() == QEvent::WindowActivate)
        QMetaObject::invokeMethod(this, [this] { FormActivate(); }, Qt::QueuedConnection);
    else if (event->type() == QEvent::WindowDeactivate)
        FormDeactivate();
    return TValForm::event(event);
}

bool TfrmRegEntry::WantsInput(const QWidget* control) const {
    // A field the clerk can reach: enabled (its page too) and not hidden in a box of its page.
    if (!control || !control->isEnabled())
        return false;
    const TRegControlDef* def = Defs.value(const_cast<QWidget*>(control));
    const QWidget* sheet = def ? Sheets[int(def->Page)] : nullptr;
    // Unlike BoxHidden, this walk begins at the control itself. It stops at the page's sheet, so
    // fields on a page that is not in front still count as within reach.
    for (const QWidget* w = control; w && w != sheet; w = w->parentWidget())
        if (w->isHidden())
            return false;
    return true;
}

QString TfrmRegEntry::WantedFieldsHint(int group) const {
    const QStringList wanted = WantedFields(group);
    return wanted.isEmpty() ? QString() : QStringLiteral("Still to be keyed: ") + wanted.join(QStringLiteral(", "));
}

QStringList TfrmRegEntry::WantedFieldsOfDeal() const {
    QStringList wanted;
    // A caption that is wanted on more than one page is listed once, at the place where it first
    // comes up.
    for (int g = 0; g < 6; ++g)
        for (const QString& caption : WantedFields(g))
            if (!wanted.contains(caption))
                wanted << caption;
    return wanted;
}

QStringList TfrmRegEntry::WantedFields(int group) const {
    if (!Groups[group] || Groups[group]->Valid())
        return {};
    QStringList wanted;
    const TValControlList& items = Groups[group]->Controls();
    for (int i = 0; i < items.Count(); ++i) {
        const TValControlItem* item = items.Items(i);
        // A field that is invalid but out of the clerk's reach is left out. An invalid page can
        // therefore give an empty list, which RefreshTabIcons takes as the sign to show no
        // warning.
        if (item->Valid() || !WantsInput(item->Control()))
            continue;
        const TRegControlDef* def = TRegEntryControls::Find(item->Name());
        QString caption = def ? TRegEntryControls::FieldCaption(*def) : item->Name();
        // A weight that is keyed but refused says what the weight must be.
        if (def && def->Rule == TRegRule::GVW && !Text(def->Name).trimmed().isEmpty())
            caption += QStringLiteral(" (a whole multiple of 1000)");
        if (!caption.isEmpty() && !wanted.contains(caption))
            wanted << caption;
    }
    return wanted;
}

void TfrmRegEntry::RefreshTabIcons() {
    static const TRegPage pageOf[] = {TRegPage::Owner, TRegPage::Lessee, TRegPage::Vehicle,
                                      TRegPage::Plate, TRegPage::Lien,   TRegPage::Renewal};
    // pageOf is read by group index, so its entries must stand in the same order as the groups in
    // Groups. RefreshTabHints has the same table under the same rule.
    for (int g = 0; g < 6; ++g) {
        const int tab = int(pageOf[g]);
        const bool valid = !Groups[g] || Groups[g]->Valid();
        // A page warns only while one of its fields can be keyed and wants it; a locked page
        // (a deal already processed) or a field hidden from the clerk does not.
        const bool warn = !valid && !WantedFieldsHint(g).isEmpty();
        // There are three outcomes: a check mark for a valid page, a warning for an invalid one
        // the clerk can still work on, and no icon for an invalid one with nothing to key. The tab
        // data keeps the plain valid state whatever the icon.
        RegEntryPageControl->setTabIcon(tab, valid  ? style()->standardIcon(QStyle::SP_DialogApplyButton)
                                             : warn ? style()->standardIcon(QStyle::SP_MessageBoxWarning)
                                                    : QIcon());
        RegEntryPageControl->tabBar()->setTabData(tab, valid);
    }
    RefreshTabHints();
}

void TfrmRegEntry::RefreshTabHints() {
    static const TRegPage pageOf[] = {TRegPage::Owner, TRegPage::Lessee, TRegPage::Vehicle,
                                      TRegPage::Plate, TRegPage::Lien,   TRegPage::Renewal};
    for (int g = 0; g < 6; ++g)
        RegEntryPageControl->setTabToolTip(int(pageOf[g]), WantedFieldsHint(g));
}

bool TfrmRegEntry::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ToolTip && watched == RegEntryPageControl->tabBar())
        RefreshTabHints();
    auto* widget = qobject_cast<QWidget*>(watched);
    // An event can come from the edit inside a combo box, which Defs does not know; its parent is
    // then the control that is meant.
    QWidget* control = widget && Defs.contains(widget) ? widget : (widget ? widget->parentWidget() : nullptr);
    if (control && Defs.contains(control)) {
        const TRegControlDef& def = *Defs.value(control);
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            const QString text = key->text();
            // Only single printable characters are judged here, so Backspace and the arrow keys
            // pass. Returning true swallows the key. Text that arrives in another way, such as by
            // pasting, is filtered in Wire.
            if (text.size() == 1 && text[0].isPrint()) {
                if (!RegEntryRules::KeyAllowed(text[0], def.Name))
                    return true;
                if (def.Key == TRegKey::Numeric && !text[0].isDigit())
                    return true;
                if (def.Key == TRegKey::OwnNames && text[0] != u'1' && text[0] != u'2')
                    return true;
            }
        } else if (event->type() == QEvent::FocusOut && widget == control && !Loading) {
            // Focus events are taken from the control itself and not from an edit inside it, so
            // that the exit work does not run a second time for the inner edit.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            // A VIN typed in is decoded as its box is left (not when a box or another window
            // only borrows the focus).
            if (def.Rule == TRegRule::VIN && VinTyped && !LeavingVin && reason != Qt::ActiveWindowFocusReason &&
                reason != Qt::PopupFocusReason) {
                LeaveVin(control);
            }
            // InFocusExit tells the exit work that the box is really being left.
            // ClearControlValues and RunActiveControlExit call the same work without the focus
            // moving.
            InFocusExit = true;
            RunControlExit(control);
            InFocusExit = false;
        } else if (event->type() == QEvent::FocusIn && widget == control && !Loading) {
            RunControlEnter(control);
        }
    }
    return TValForm::eventFilter(watched, event);
}

void TfrmRegEntry::SelectNeighbourPage(bool forward) {
    const int count = RegEntryPageControl->count();
    int page = RegEntryPageControl->currentIndex();
    for (int step = 0; step < count; ++step) {
        // Adding count keeps the index from going below zero: with seven tabs, one step back from
        // page 0 gives (0 - 1 + 7) % 7 = 6. Hidden pages are passed over by the next turn of the
        // loop.
        page = (page + (forward ? 1 : -1) + count) % count;
        if (!RegEntryPageControl->isTabVisible(page))
            continue;
        // The flag keeps the page handler of the constructor quiet, since this page change comes
        // from the Tab key.
        bDontJump = true;
        RegEntryPageControl->setCurrentIndex(page);
        bDontJump = false;
        for (const QString& name : PageControls(TRegPage(page))) {
            QWidget* control = Control(name);
            if (control->isEnabled() && control->isVisibleTo(Sheets[page]) && control->focusPolicy() & Qt::TabFocus) {
                control->setFocus(Qt::TabFocusReason);
                return;
            }
        }
        // A visible page without a field that can take the focus sends it to the control-number
        // list. The search ends at the first visible page in either case.
        ControlCombo->setFocus(Qt::TabFocusReason);
        return;
    }
}

bool TfrmRegEntry::focusNextPrevChild(bool next) {
    // Tab from the last control of a page (or Shift+Tab from its first) moves to the
    // neighbouring page.
    QWidget* focused = QApplication::focusWidget();
    const int page = RegEntryPageControl->currentIndex();
    if (focused && page >= 0 && page < RegPageCount && Sheets[page]->isAncestorOf(focused)) {
        // Only fields that are enabled, visible on their sheet and open to the Tab key count as
        // stops, so the last stop can change as the enable rules open and close fields.
        QList<QWidget*> stops;
        for (const QString& name : PageControls(TRegPage(page))) {
            QWidget* control = Control(name);
            if (control->isEnabled() && control->isVisibleTo(Sheets[page]) && (control->focusPolicy() & Qt::TabFocus))
                stops << control;
        }
        QWidget* owner = focused;
        while (owner && !Defs.contains(owner))
            owner = owner->parentWidget();
        // With the stops A, B and C, Tab on C or Shift+Tab on A changes the page. All other moves
        // are left to the base class, as is a page without any stop.
        if (!stops.isEmpty() && owner == (next ? stops.last() : stops.first())) {
            SelectNeighbourPage(next);
            return true;
        }
    }
    return TValForm::focusNextPrevChild(next);
}

// --- the focused control, message boxes -------------------------------------------------------

bool TfrmRegEntry::RunActiveControlExit() {
    // Runs the exit work of the box being edited without taking the focus from it, for commands
    // that do not move the focus themselves. The result is true even when no field has the focus,
    // so it says nothing about success.
    QWidget* focused = focusWidget();
    while (focused && !Defs.contains(focused))
        focused = focused->parentWidget();
    if (focused)
        RunControlExit(focused);
    return true;
}

int TfrmRegEntry::AskUser(const QString& text, int kind, int helpContext, int buttons) {
    Q_UNUSED(helpContext);  // no help file stands behind the program's boxes
    // Kind and buttons arrive as plain numbers and are cast without a check, so callers must pass
    // values of TMsgKind and TMsgButtons. The result is the button pressed, such as mrYes.
    return TMessages::Instance().MessageDlg(text, TMsgKind(kind), TMsgButtons(buttons));
}

// --- the commands' handlers: TRegEntryCommands, TRegEntryDelete, TRegEntrySending, TRegEntryDocsPage ---

void TfrmRegEntry::actNewExecute() { Commands->New(); }
void TfrmRegEntry::actTypeExecute() { Commands->ChangeType(); }
void TfrmRegEntry::actRemoveExecute() { Commands->Remove(); }
void TfrmRegEntry::actRegEntryDMVFormsExecute() { Commands->PrintDmvForms(); }
void TfrmRegEntry::actExitExecute() { Commands->Exit(); }
void TfrmRegEntry::actTempTagExecute() { Commands->TempTag(); }
// ShowDeal calls this once the status and the lists are settled, and relies on it before it offers
// the mandatory replacement tag.
void TfrmRegEntry::actTempTagUpdate() { Commands->UpdateTempTag(); }
void TfrmRegEntry::OpenLink(const QString& address) { Commands->OpenLink(address); }
void TfrmRegEntry::mniStateClick() { Commands->OpenStateLink(); }
void TfrmRegEntry::mniNMVTISClick() { Commands->OpenNmvtisLink(); }
void TfrmRegEntry::mniInsClick() { Commands->OpenInsuranceLink(); }
void TfrmRegEntry::mniAddrClick() { Commands->OpenAddressLink(); }
void TfrmRegEntry::mniFormsClick() { Commands->OpenFormsLink(); }
void TfrmRegEntry::miPrintMessagesClick() { Commands->PrintMessages(); }
void TfrmRegEntry::miFullPrintClick() { Commands->PrintFull(); }
void TfrmRegEntry::pmREGTPopup() { Commands->PreparePopup(); }
void TfrmRegEntry::miValidationJumpClick() { Commands->ToggleValidationJump(); }
void TfrmRegEntry::miChangeControlNumberClick() { Commands->ChangeControlNumber(); }
void TfrmRegEntry::actDeleteExecute() { Deleting->Delete(); }
void TfrmRegEntry::CountReadyToSend() { Sending->CountReady(); }
// Reached through the OnValChange handler of the master group set in BuildValidation, so it can
// run whenever a single field changes the state of the whole deal.
void TfrmRegEntry::StatusValGroupValChange(bool valid) { Sending->ValidationChanged(valid); }
void TfrmRegEntry::actTransmitExecute() { Sending->Transmit(); }
void TfrmRegEntry::SendSingleClick() { Sending->SendCurrent(); }
void TfrmRegEntry::SendAllClick() { Sending->SendAll(); }
void TfrmRegEntry::TellDealsChanged() { Sending->TellDealsChanged(); }
void TfrmRegEntry::ReloadControlList() { Sending->ReloadList(); }
void TfrmRegEntry::DocumentsDealLoaded() { DocsPage->DealLoaded(); }
void TfrmRegEntry::StartDocumentLoader() { DocsPage->StartLoader(); }
// closeEvent calls this only after the questions about unsaved pages and the last save, because
// both still need the documents to be open.
void TfrmRegEntry::CloseDocuments() { DocsPage->Close(); }
QString TfrmRegEntry::BuildDealFieldsText() const { return DocsPage->DealFieldsText(); }
void TfrmRegEntry::actSendToOstrelExecute() { DocsPage->SendToOstrel(); }
