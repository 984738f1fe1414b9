/*
 * Builds the template entry window from the control definitions in TDefTemplateEntryRules and
 * keeps each control in step with its stored default. LoadDefaults fills the controls from Rules,
 * and from then on leaving a control leads through eventFilter to StoreControl, which reads it
 * with ValueOf and hands the value to Rules. Code that fills controls itself must store them
 * itself, since they never lose focus. The Loading flag mutes the handlers during such fills, and
 * the lienholder handlers also depend on LienTableMode, which says whether a lien is picked from
 * the lienholder table.
 */
#include "database/editors/DefTemplateEntry.h"

#include "database/catalogue/MarlowLayouts.h"
#include "database/editors/EditorServices.h"
#include "database/editors/EntryFilter.h"
#include "database/editors/TemDataModule.h"
#include "database/modules/RegDataModule.h"
#include "platform/Messages.h"
#include "shell/forms/Combo2Box.h"
#include "shell/forms/CurrencyEdit.h"
#include "shell/forms/DateMaskEdit.h"
#include "shell/forms/HoverHelp.h"
#include "shell/forms/MapComboBox.h"
#include "shell/forms/MarlowToolBar.h"
#include "shell/forms/FocusLabel.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
// Counts label-and-control pairs, so the grid has twice as many columns.
constexpr int ColumnsPerPage = 2;
}

TfrmDefTemplateEntry::TfrmDefTemplateEntry(TTemDataModule& tem, TRegDataModule& dm, QWidget* parent)
    : TValForm(parent), Tem(tem), Dm(dm), Rules(tem, dm) {
    setWindowTitle("Template Entry");
    // Closing deletes the window, so the destructor does the clean-up and callers must not use the
    // pointer after a close.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    SetEnterAsTab(true);
    Tem.OpenTemplateEditorTables();

    auto* layout = new QVBoxLayout(this);
    ToolBar = new TMarlowToolBar(this);
    layout->addWidget(ToolBar);
    Pages = new QStackedWidget(this);
    layout->addWidget(Pages);

    // Indexed by page number: a further page needs its hint here, or the loop below reads past the
    // end of the array.
    static const char* const hints[] = {"View the vehicle page", "View the owner page", "View the lessee page",
                                        "View the lienholder page", "View the plate page"};
    for (int page = 0; page < TDefTemplateEntryRules::PageCount; ++page) {
        QAction* a = ToolBar->addAction(TDefTemplateEntryRules::PageCaption(page));
        a->setCheckable(true);
        a->setToolTip(QString::fromLatin1(hints[page]));
        if (page == TDefTemplateEntryRules::pgLien)
            a->setShortcut(QKeySequence("Ctrl+Alt+D"));
        connect(a, &QAction::triggered, this, [this, page] { ShowPage(page); });
        actPages[page] = a;
        auto* sheet = new QWidget(Pages);
        sheet->setObjectName(QStringLiteral("page%1").arg(page));
        new QGridLayout(sheet);
        Pages->addWidget(sheet);
    }
    actExit = ToolBar->addAction("E&xit");
    actExit->setShortcut(QKeySequence("Ctrl+Alt+X"));
    actExit->setToolTip("Close|Click to close this edit window");
    connect(actExit, &QAction::triggered, this, &QWidget::close);
    for (QAction* a : ToolBar->actions())
        THoverHelp::Instance().Watch(this, ToolBar->widgetForAction(a));

    // One control per definition, laid out in two label-and-control columns per page.
    int placed[TDefTemplateEntryRules::PageCount] = {};
    for (const TDefControl& def : TDefTemplateEntryRules::Controls()) {
        QWidget* control = CreateControl(def);
        control->setObjectName(def.Name);
        // Control() lowers the name it looks up as well, so the key must be lower case.
        Controls[def.Name.toLower()] = control;
        auto* grid = static_cast<QGridLayout*>(Pages->widget(def.Page)->layout());
        const int at = placed[def.Page]++;
        // The fifth control of a page has at = 4 and goes to row 2 with its label in column 0; the
        // sixth has at = 5 and goes to row 2 with its label in column 2.
        const int row = at / ColumnsPerPage, column = (at % ColumnsPerPage) * 2;
        // A check box carries its own caption, so its label column stays empty.
        if (def.Kind == TDefKind::Check) {
            grid->addWidget(control, row, column + 1);
        } else {
            auto* label = new TFocusLabel(def.Caption, control->parentWidget());
            label->SetFocusControl(control);
            grid->addWidget(label, row, column);
            grid->addWidget(control, row, column + 1);
        }
        // ConsCMF is written only with the dealer chosen in MarlowL1.
        if (def.Name != u"ConsCMF") {
            control->installEventFilter(this);
            // In an editable drop-down the inner edit takes the focus, so it needs the filter too.
            // CreateControl has already made the box editable, so the edit exists by now.
            if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->lineEdit())
                combo->lineEdit()->installEventFilter(this);
        }
    }
    // The number of controls is always a row below the last one used: seven controls fill rows 0
    // to 3, and the empty row 7 takes the spare height.
    for (int page = 0; page < TDefTemplateEntryRules::PageCount; ++page)
        static_cast<QGridLayout*>(Pages->widget(page)->layout())->setRowStretch(placed[page], 1);

    if (auto* percent = qobject_cast<QLineEdit*>(Control("VehGrossCombWeight")))
        connect(percent, &QLineEdit::textEdited, this, [percent](const QString& text) {
            const QString capped = TDefTemplateEntryRules::CapPercent(text);
            if (capped != text) {
                percent->setText(capped);
                percent->setCursorPosition(capped.size());
            }
        });
    if (auto* dealer = qobject_cast<TCombo2Box*>(Control("MarlowL1")))
        connect(dealer, &QComboBox::activated, this, [this] { DealerChosen(); });
    for (int lien : {1, 2}) {
        if (auto* type = qobject_cast<TMapComboBox*>(Control(TDefTemplateEntryRules::LienTypeControl(lien))))
            connect(type, &TMapComboBox::Change, this, [this, lien] { LienTypeChanged(lien); });
        if (QComboBox* id = Combo(QStringLiteral("Lien%1ID").arg(lien)))
            connect(id, &QComboBox::currentTextChanged, this, [this, lien] { LienIdChosen(lien); });
        if (QComboBox* name = Combo(QStringLiteral("Lien%1LastName").arg(lien)))
            connect(name, &QComboBox::textActivated, this, [this, lien] { LienNameChosen(lien); });
    }

    // The choice stays locked while the window lives; the destructor releases it.
    if (TEditorServices::Current().EnableCompanyChoice)
        TEditorServices::Current().EnableCompanyChoice(false);
    ShowPage(TDefTemplateEntryRules::pgVehicle);
    resize(900, 600);
}

TfrmDefTemplateEntry::~TfrmDefTemplateEntry() {
    for (QWidget* control : std::as_const(Controls))
        control->removeEventFilter(this);
    const TEditorServices& services = TEditorServices::Current();
    if (services.EnableCompanyChoice)
        services.EnableCompanyChoice(true);
    Tem.CloseTemplateEditorTables();
    Tem.DefaultsTbl.Close();
    if (services.RemoveTemplateEditor)
        services.RemoveTemplateEditor();
}

QWidget* TfrmDefTemplateEntry::CreateControl(const TDefControl& def) {
    QWidget* parent = Pages->widget(def.Page);
    QWidget* control = nullptr;
    switch (def.Kind) {
    case TDefKind::Edit:
        control = new QLineEdit(parent);
        break;
    case TDefKind::Money: {
        // A default is copied into the deal's column: the box takes what that column holds.
        auto* money = new TCurrencyEdit(parent);
        money->SetColumnWidth(TMarlowLayouts::DealColumnWidth(def.Name));
        // A caption such as "Fee:" becomes "Fee", the name the box is given for its field.
        money->SetFieldName(QString(def.Caption).remove(u':').trimmed());
        control = money;
        break;
    }
    case TDefKind::Date: {
        auto* date = new TDateMaskEdit(parent);
        date->SetFieldName(def.Caption);  // its messages name the field
        control = date;
        break;
    }
    case TDefKind::Check:
        control = new QCheckBox(def.Caption, parent);
        break;
    case TDefKind::Code: {
        auto* combo = new TMapComboBox(parent);
        combo->addItems(Rules.ListOf(def));
        // Adding items to an empty combo box selects the first one; without this reset an unset
        // default would look like a choice.
        combo->setCurrentIndex(-1);
        control = combo;
        break;
    }
    case TDefKind::Drop: {
        QComboBox* combo = nullptr;
        // DealerChosen needs the lookup value behind the chosen line, which TCombo2Box offers and
        // a plain QComboBox does not.
        if (def.Name == u"MarlowL1") {
            auto* dealers = new TCombo2Box(parent);
            for (const QString& item : Rules.ListOf(def))
                dealers->AddItem(item);
            combo = dealers;
        } else {
            combo = new QComboBox(parent);
            combo->addItems(Rules.ListOf(def));
        }
        combo->setEditable(true);
        // Text typed by the user stays in the edit and is not added to the list.
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->setCurrentIndex(-1);
        control = combo;
        break;
    }
    }
    if (def.Kind != TDefKind::Check && def.Kind != TDefKind::Money)
        TEntryFilter::Apply(control, TDefTemplateEntryRules::Rejects, def.Upper, def.Digits);
    return control;
}

QComboBox* TfrmDefTemplateEntry::Combo(const QString& name) const {
    return qobject_cast<QComboBox*>(Control(name));
}

int TfrmDefTemplateEntry::CurrentPage() const {
    return Pages->currentIndex();
}

void TfrmDefTemplateEntry::ShowPage(int page) {
    Pages->setCurrentIndex(page);
    // Clicking the button of the page already shown would uncheck it, so every button is set
    // again. setChecked does not emit triggered, so this does not call ShowPage back.
    for (int i = 0; i < TDefTemplateEntryRules::PageCount; ++i)
        actPages[i]->setChecked(i == page);
}

QString TfrmDefTemplateEntry::ValueOf(QWidget* control, const TDefControl& def) const {
    // The casts are unchecked: each kind must be read as the class CreateControl made for it, and
    // a new kind has to be added in both places and in ShowValue.
    switch (def.Kind) {
    case TDefKind::Edit:
        return static_cast<QLineEdit*>(control)->text();
    case TDefKind::Money: {
        // No amount is no default: a zero would overwrite the deal's own fee.
        auto* money = static_cast<TCurrencyEdit*>(control);
        // Takes in what the box shows at this moment before the cents are read. An amount of 12.50
        // is stored as "1250".
        money->ReadShownText();
        const qint64 cents = money->AsCents();
        return cents == 0 ? QString() : QString::number(cents);
    }
    case TDefKind::Date:
        return static_cast<TDateMaskEdit*>(control)->AsMarlowString();
    case TDefKind::Check:
        return static_cast<QCheckBox*>(control)->isChecked() ? QStringLiteral("Y") : QStringLiteral("N");
    case TDefKind::Code:
        return static_cast<TMapComboBox*>(control)->CurrentCode();
    case TDefKind::Drop: {
        const QString text = static_cast<QComboBox*>(control)->currentText();
        // The make is stored as the code MakeCode gives for the shown text, not as the text
        // itself.
        return def.Name == u"VehMake" ? TDefTemplateEntryRules::MakeCode(text) : text;
    }
    }
    return QString();
}

void TfrmDefTemplateEntry::ShowValue(QWidget* control, const TDefControl& def, const QString& value) {
    switch (def.Kind) {
    case TDefKind::Edit:
        static_cast<QLineEdit*>(control)->setText(value);
        break;
    case TDefKind::Money:
        // An empty value converts to 0, which ValueOf turns back into an empty string, so a
        // missing default survives showing and storing.
        static_cast<TCurrencyEdit*>(control)->SetAsCents(value.trimmed().toLongLong());
        break;
    case TDefKind::Date: {
        auto* date = static_cast<TDateMaskEdit*>(control);
        // A stored text the edit does not accept as a date leaves the box empty rather than with
        // the previous template's date.
        if (value.trimmed().isEmpty() || !date->SetAsMarlowString(value.trimmed()))
            date->Clear();
        break;
    }
    case TDefKind::Check:
        // Anything but "Y", also a missing value, shows as unchecked.
        static_cast<QCheckBox*>(control)->setChecked(value.trimmed() == u"Y");
        break;
    case TDefKind::Code: {
        auto* combo = static_cast<TMapComboBox*>(control);
        // With a map list the entry is found by its stored code, otherwise by its text. A text not
        // in the list gives index -1, so nothing is selected.
        if (value.trimmed().isEmpty())
            combo->Clear();
        else if (combo->MapList())
            combo->SetComboValue(value);
        else
            combo->setCurrentIndex(combo->findText(value.trimmed()));
        break;
    }
    case TDefKind::Drop: {
        auto* combo = static_cast<QComboBox*>(control);
        const int at = combo->findText(value, Qt::MatchExactly | Qt::MatchCaseSensitive);
        combo->setCurrentIndex(at);
        // Index -1 empties the edit, so a stored value that is not in the list is written back as
        // free text.
        if (at < 0)
            combo->setEditText(value);
        break;
    }
    }
}

void TfrmDefTemplateEntry::LoadDefaults() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct TRestore {
        ~TRestore() { QApplication::restoreOverrideCursor(); }
    } restore;
    setWindowTitle(Rules.Caption());
    // Without the flag, filling the controls would run the change handlers, which would store
    // values and empty lien controls halfway through the load.
    Loading = true;
    const QMap<QString, QString> values = Rules.Load();
    for (const TDefControl& def : TDefTemplateEntryRules::Controls())
        ShowValue(Control(def.Name), def, values.value(def.Name));
    for (int lien : {1, 2}) {
        auto* type = qobject_cast<TMapComboBox*>(Control(TDefTemplateEntryRules::LienTypeControl(lien)));
        // The first entry of the lien type list means the lienholder is picked from the table.
        const bool table = type && type->currentIndex() == 0;
        // A lien that is not in table mode and does not enter it keeps the values just shown. One
        // that leaves the mode still has to be switched back.
        if (!table && !TableMode(lien))
            continue;
        // Switching the mode empties the controls; what is stored is shown again.
        SetTableMode(lien, table);
        const QStringList names = TDefTemplateEntryRules::LienControls(lien);
        // In table mode the first four controls are locked and must stay empty, so showing starts
        // at index 4, the id. Otherwise all are shown again from 0.
        for (int i = table ? 4 : 0; i < names.size(); ++i)
            ShowValue(Control(names[i]), *TDefTemplateEntryRules::Find(names[i]), values.value(names[i]));
    }
    Loading = false;
}

bool TfrmDefTemplateEntry::TableMode(int lien) const {
    // The array has three slots so that lien numbers 1 and 2 index it directly.
    return LienTableMode[lien];
}

// Switches one lien between typed entry and the lienholder table. The first four controls are
// emptied, and locked and greyed when the mode is on; the id and name lists are emptied, and
// filled from the data module only when it is on. Nothing is stored here: the caller stores the
// controls or shows their values again.
void TfrmDefTemplateEntry::SetTableMode(int lien, bool on) {
    const QStringList names = TDefTemplateEntryRules::LienControls(lien);
    for (int i = 0; i < 4; ++i) {
        auto* edit = qobject_cast<QLineEdit*>(Control(names[i]));
        edit->clear();
        edit->setEnabled(!on);
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Base, on ? QColor(Qt::lightGray) : QColor(Qt::white));
        edit->setPalette(palette);
    }
    LienTableMode[lien] = on;
    QComboBox* id = Combo(names[4]);
    QComboBox* name = Combo(names[5]);
    // LoadDefaults calls this with Loading already set, so the earlier value is kept and put back
    // instead of a plain false.
    const bool was = Loading;
    Loading = true;
    id->clear();
    name->clear();
    if (on) {
        Dm.LoadLienHoldersToList();
        Dm.LoadLienCustNo(*id);
        Dm.LoadLienHolders(*name);
    }
    // Filling the lists may have selected an entry; both boxes must end up with no choice and no
    // text.
    id->setCurrentIndex(-1);
    id->setEditText(QString());
    name->setCurrentIndex(-1);
    name->setEditText(QString());
    Loading = was;
}

void TfrmDefTemplateEntry::LienTypeChanged(int lien) {
    if (Loading)
        return;
    // Switching off first empties the controls for any change of type; the first type then
    // switches table mode on and loads the lists.
    SetTableMode(lien, false);
    auto* type = qobject_cast<TMapComboBox*>(Control(TDefTemplateEntryRules::LienTypeControl(lien)));
    if (type->currentIndex() == 0)
        SetTableMode(lien, true);
    // The emptied controls had no focus to lose, so they are stored here. Otherwise the values of
    // the former type would come back at the next load.
    for (const QString& name : TDefTemplateEntryRules::LienControls(lien))
        StoreControl(Control(name));
}

void TfrmDefTemplateEntry::ShowLien(int lien, const TDefTemplateEntryRules::TLienAddress& address) {
    const QString n = QString::number(lien);
    const bool was = Loading;
    Loading = true;
    qobject_cast<QLineEdit*>(Control("Lien" + n + "Address"))->setText(address.Address);
    qobject_cast<QLineEdit*>(Control("Lien" + n + "City"))->setText(address.City);
    qobject_cast<TMapComboBox*>(Control("Lien" + n + "State"))->SetComboValue(address.State);
    qobject_cast<QLineEdit*>(Control("Lien" + n + "ZIP"))->setText(address.Zip);
    Loading = was;
    // Stored only after Loading is back, and one by one, because boxes filled by code send no
    // focus event.
    for (const char* field : {"Address", "City", "State", "ZIP"})
        StoreControl(Control("Lien" + n + QLatin1String(field)));
}

void TfrmDefTemplateEntry::LienIdChosen(int lien) {
    // Outside table mode the id is free text and must not pull in an address.
    if (Loading || !TableMode(lien))
        return;
    const QString n = QString::number(lien);
    TDefTemplateEntryRules::TLienAddress address;
    // This also runs while an id is being typed; as long as it matches no lienholder, the other
    // controls stay as they are.
    if (!Rules.LienByCustNo(Combo("Lien" + n + "ID")->currentText(), address))
        return;
    ShowLien(lien, address);
    QComboBox* name = Combo("Lien" + n + "LastName");
    Loading = true;
    ShowValue(name, *TDefTemplateEntryRules::Find(name->objectName()), address.Name);
    Loading = false;
    // The name was filled by code, so it is stored here; the id is stored when the user leaves it.
    StoreControl(name);
}

void TfrmDefTemplateEntry::LienNameChosen(int lien) {
    if (Loading || !TableMode(lien))
        return;
    const QString n = QString::number(lien);
    TDefTemplateEntryRules::TLienAddress address;
    if (!Rules.LienByName(Combo("Lien" + n + "LastName")->currentText(), address))
        return;
    ShowLien(lien, address);
    StoreControl(Combo("Lien" + n + "LastName"));
    QComboBox* id = Combo("Lien" + n + "ID");
    // Changing the id text fires currentTextChanged. Without the flag LienIdChosen would run and
    // look the lienholder up a second time, by its number.
    Loading = true;
    ShowValue(id, *TDefTemplateEntryRules::Find(id->objectName()), address.CustNo);
    Loading = false;
    StoreControl(id);
}

void TfrmDefTemplateEntry::DealerChosen() {
    auto* dealer = qobject_cast<TCombo2Box*>(Control("MarlowL1"));
    QString dealerNo, cmfNo;
    // Text that is not a number converts to 0. If no dealer is found, both number boxes and their
    // stored values stay unchanged.
    if (!dealer || !Rules.ConsDealer(dealer->LookupValue().toInt(), dealerNo, cmfNo))
        return;
    auto* number = qobject_cast<QLineEdit*>(Control("Dealer2"));
    auto* cmf = qobject_cast<QLineEdit*>(Control("ConsCMF"));
    number->setText(dealerNo);
    cmf->setText(cmfNo);
    // setText causes no focus change, and ConsCMF has no event filter at all, so both values are
    // stored directly.
    Rules.Store("Dealer2", dealerNo);
    Rules.Store("ConsCMF", cmfNo);
}

void TfrmDefTemplateEntry::StoreControl(QWidget* control) {
    if (!control)
        return;
    const TDefControl* def = TDefTemplateEntryRules::Find(control->objectName());
    // The object name must lead to a definition and back to this very control; a foreign widget
    // that merely shares a name is reported, not stored.
    if (!def || Control(def->Name) != control) {
        TMessages::Instance().MessageDlg(UnknownTypeMessage.arg(control->objectName()), TMsgKind::Error,
                                         TMsgButtons::Ok);
        return;
    }
    // A date that is no date is refused by the edit (its earlier date back, a message); storing
    // it would delete the saved date.
    if (def->Kind == TDefKind::Date && !static_cast<TDateMaskEdit*>(control)->ValidateEdit())
        return;
    const QString value = ValueOf(control, *def);
    // An untouched box or amount shows the same as no row; leaving it writes nothing.
    const QString stored = Rules.Stored(def->Name);
    // With no stored row an unchecked box writes nothing, but with "Y" stored the "N" goes
    // through, so a default can be switched off.
    if (stored.isEmpty() && def->Kind == TDefKind::Check && value == u"N")
        return;
    Rules.Store(def->Name, value);
}

bool TfrmDefTemplateEntry::eventFilter(QObject* watched, QEvent* event) {
    // Loading is tested because disabling a focused control during a fill takes its focus away,
    // and that must not store a half-filled form.
    if (event->type() == QEvent::FocusOut && !Loading) {
        auto* widget = qobject_cast<QWidget*>(watched);
        // The edit of a drop-down stands for the drop-down.
        if (widget && !Controls.contains(widget->objectName().toLower()) && widget->parentWidget())
            widget = widget->parentWidget();
        if (widget && Control(widget->objectName()) == widget) {
            StoreControl(widget);
        }
    }
    // The event is passed on in every case; storing never swallows the focus change.
    return TValForm::eventFilter(watched, event);
}

void TfrmDefTemplateEntry::closeEvent(QCloseEvent* event) {
    THoverHelp::Instance().SwitchHover(nullptr, nullptr, false);
    // The control being edited is stored before the window goes.
    for (QWidget* focused = focusWidget(); focused; focused = focused->parentWidget())
        if (Control(focused->objectName()) == focused) {
            StoreControl(focused);
            break;
        }
    TValForm::closeEvent(event);
}
