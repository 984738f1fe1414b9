/*
 * Edits the posting template, a header record and its detail lines, for either the KPX or the R&R
 * interface. The constructor builds a choice box per field and files it in Combos by field name;
 * HeaderFields and DetailFields tell which table a field belongs to. LeaveItem and LeaveAmount1
 * write a choice to its table at once and then call Recompute, which works out enabling, colours
 * and the missing fields. Loading is raised while code fills the controls, so that their signals
 * do not write back. FMissing blocks Add and brings up the question on closing.
 */
#include "dealersys/accounting/frmAIPostTmplt.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "database/catalogue/MarlowTableType.h"
#include "database/engine/Database.h"
#include "database/engine/Query.h"
#include "dealersys/accounting/AILabelRoom.h"
#include "dealersys/accounting/AITemplateRules.h"
#include "dealersys/accounting/dmdAI.h"
#include "platform/Messages.h"
#include "shell/forms/GridHeadings.h"
#include "shell/forms/MapComboBox.h"

namespace {
const QString Required = QStringLiteral("All required fields must be entered.");
// The characters a choice box shows (a prefix or suffix box beside its value fewer); its list
// drops wider.
constexpr int ComboCharacters = 8, AffixCharacters = 4;
void Error(const QString& text) { TMessages::Instance().MessageDlg(text, TMsgKind::Error, TMsgButtons::Ok); }
} // namespace

TfrmAIPostTmplt::TfrmAIPostTmplt(TdmdAI& module, TKind kind, QWidget* parent) : TValForm(parent), AI(module), FKind(kind) {
    const bool kpx = kind == Kpx;
    setObjectName(kpx ? "frmKpxAIPostTmplt" : "frmRrAIPostTmplt");
    setWindowTitle(kpx ? QStringLiteral("Define KPX Posting Template") : QStringLiteral("Define R&R Posting Template"));
    // The tables are opened before any box is built, because the pick lists are made from the
    // definition records read below.
    AI.OpenAIPostTmplt();
    AI.OpenAIPostTmpltDef();
    if (!kpx)
        AI.OpenRrAcctgIntrfc();

    QList<TAITemplateRules::TDefinition> definitions;
    TTable& d = AI.tblAIPostTmpltDef;
    for (d.First(); !d.Eof(); d.Next())
        definitions << TAITemplateRules::TDefinition{int(d.FieldByName("SeqNo").AsInteger()),
                                                     d.FieldByName("ElementType").AsString().trimmed(),
                                                     d.FieldByName("DisplayDescription").AsString().trimmed(),
                                                     d.FieldByName("RecFieldNo").AsString().trimmed()};

    // Makes the box for one field and registers it in Combos. Index 0 is a blank entry, and the
    // rest of the form uses that index to clear a field.
    auto combo = [&](const QString& field, QWidget* owner) {
        auto* c = new TMapComboBox(owner);
        c->setObjectName("mcb" + field);
        c->SetMapList(true);
        const QStringList items = TAITemplateRules::PickList(field, kpx, definitions);
        c->addItem(QString());
        c->addItems(items);
        // The list drops to six units per character of the longest caption, so 20 characters give
        // 120. The part after the bar is the code and does not count.
        int widest = 0;
        for (const QString& item : items)
            widest = qMax<int>(widest, int(item.section('|', 0, 0).size()));
        c->SetDroppedWidth(widest * 6);
        // As wide whatever it shows: a longer choice does not widen the dialog while the clerk keys.
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(ComboCharacters);
        c->setCurrentIndex(0);
        Combos.insert(field, c);
        // The activated signal comes from a user's choice and not from setCurrentIndex, so
        // clearing a box in code does not lead back into LeaveItem.
        connect(c, &QComboBox::activated, this, [this, field] { LeaveItem(field); });
        return c;
    };
    // Three fields are a prefix, a value and a suffix, and the outer two are narrowed. The boxes
    // are looked up in Combos, so this has to run after the loop that creates them.
    auto narrowAffixes = [&](const QStringList& fields) {
        if (fields.size() == 3)
            for (const QString& affix : {fields.first(), fields.last()})
                Combos.value(affix)->setMinimumContentsLength(AffixCharacters);
    };

    // Header.
    auto* header = new QGroupBox(QStringLiteral("Header"), this);
    auto* hForm = new QFormLayout(header);
    auto hRow = [&](const QString& caption, const QStringList& fields) {
        auto* line = new QHBoxLayout;
        for (const QString& f : fields) {
            line->addWidget(combo(f, header));
            HeaderFields << f;
        }
        narrowAffixes(fields);
        auto* label = new QLabel(caption, header);
        KeepRoomForBold(label);
        // The caption hangs on the second box of a group, or on the only one, and Mark finds it
        // through that box. Marking ReferNo as missing makes "Reference:" bold; marking
        // ReferNoPrefix colours just the box.
        Labels.insert(Combos.value(fields.value(fields.size() > 1 ? 1 : 0)), label);
        hForm->addRow(label, line);
    };
    // Both interfaces share the tables but not the captions: JournalNo is the journal number for
    // KPX and the P.O. number for R&R.
    if (kpx) {
        hRow("Company:", {"SourceCo"});
        hRow("Reference:", {"ReferNoPrefix", "ReferNo", "ReferNoSuffix"});
        hRow("Accounting Date:", {"AcctgDate"});
        hRow("Journal Number:", {"JournalNo"});
        hRow("Document Type:", {"DocType"});
        hRow("Month-13:", {"M13Flag"});
        hRow("Description:", {"JrnlDescPrefix", "JrnlDesc", "JrnlDescSuffix"});
    } else {
        hRow("Store Number:", {"SourceCo"});
        hRow("Accounting Date:", {"AcctgDate"});
        hRow("Reference Number:", {"ReferNoPrefix", "ReferNo", "ReferNoSuffix"});
        hRow("Bank Code:", {"BankCode"});
        hRow("Vendor Number:", {"VendorNo"});
        hRow("P.O. Number:", {"JournalNo"});
    }

    // Detail line.
    auto* detail = new QGroupBox(QStringLiteral("Detail Line"), this);
    auto* dForm = new QFormLayout(detail);
    auto dRow = [&](const QString& caption, const QStringList& fields) {
        auto* line = new QHBoxLayout;
        for (const QString& f : fields) {
            line->addWidget(combo(f, detail));
            DetailFields << f;
        }
        narrowAffixes(fields);
        auto* label = new QLabel(caption, detail);
        KeepRoomForBold(label);
        // Unlike in the header, a pair hangs its caption on the first box, so "Qualifying Field:"
        // belongs to QualifierField1 and not to QualifierNot1.
        Labels.insert(Combos.value(fields.value(fields.size() == 3 ? 1 : 0)), label);
        dForm->addRow(label, line);
    };
    if (kpx)
        dRow("Company:", {"TargetCo"});
    dRow("Account Number:", {"AccountNo"});
    dRow("Accrual:", {"Accrual"});
    dRow("Amount Sign:", {"Sign1"});
    // The first amount can combine several entries, so it is a list of ticks and not a choice box.
    // It is in neither Combos nor DetailFields; LeaveAmount1 stores it and LoadDetail fills it.
    lstAmount1 = new QListWidget(detail);
    lstAmount1->setObjectName("lstAmount1");
    for (const QString& item : TAITemplateRules::PickList("Amount1", kpx, definitions)) {
        auto* it = new QListWidgetItem(item.section('|', 0, 0), lstAmount1);
        it->setData(Qt::UserRole, item.section('|', 1).toInt());
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(Qt::Unchecked);
    }
    lstAmount1->setMaximumHeight(90);
    // Connected after the items are built, because itemChanged also fires when code sets a tick.
    // The Loading test covers the later calls from LoadDetail.
    connect(lstAmount1, &QListWidget::itemChanged, this, [this] {
        if (!Loading)
            LeaveAmount1();
    });
    dForm->addRow(QStringLiteral("Amount:"), lstAmount1);
    if (kpx) {
        dRow("Control No:", {"ControlNo"});
        dRow("Control No 2:", {"ControlNo2"});
        dRow("Productivity:", {"Productivity"});
        dRow("Stat Count:", {"StatCount"});
    } else {
        dRow("Control Number:", {"ControlNo"});
    }
    dRow("Description:", {"PostDescPrefix", "PostDesc", "PostDescSuffix"});
    dRow("Qualifying Field:", {"QualifierField1", "QualifierNot1"});
    dRow("Qualifying Value:", {"QualifierValue1"});
    if (!kpx)
        dRow("Inter-Company Primary\nCash Account:", {"AllocID"});

    // The four further amounts, one page each, under the header: the dialog fits a 1024x768 screen.
    auto* extra = new QGroupBox(QStringLiteral("Additional Posting Amounts"), this);
    auto* amounts = new QTabWidget(extra);
    amounts->setObjectName("tsAmounts");
    (new QVBoxLayout(extra))->addWidget(amounts);
    // The page number is the last character of the field names, so page 3 holds Sign3, Amount3,
    // QualifierField3, QualifierNot3 and QualifierValue3. LeaveItem and Recompute count on this
    // naming.
    for (int n = 2; n <= 5; ++n) {
        auto* g = new QWidget(amounts);
        auto* form = new QFormLayout(g);
        const QString s = QString::number(n);
        auto add = [&](const QString& caption, const QStringList& fields) {
            auto* line = new QHBoxLayout;
            for (const QString& f : fields) {
                line->addWidget(combo(f, g));
                DetailFields << f;
            }
            auto* label = new QLabel(caption, g);
            KeepRoomForBold(label);
            Labels.insert(Combos.value(fields.first()), label);
            form->addRow(label, line);
        };
        add("Amount Sign:", {"Sign" + s});
        add("Amount:", {"Amount" + s});
        add("Qualifying Field:", {"QualifierField" + s, "QualifierNot" + s});
        add("Qualifying Value:", {"QualifierValue" + s});
        amounts->addTab(g, QString::number(n));
    }

    grdDetail = new QTableWidget(this);
    grdDetail->setObjectName("grdDetail");
    grdDetail->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdDetail->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdDetail->setSelectionMode(QAbstractItemView::SingleSelection);
    grdDetail->verticalHeader()->hide();
    // The number and order of columns must match the list of calculated fields in LoadGrid, which
    // writes one cell for each entry.
    if (kpx) {
        grdDetail->setColumnCount(8);
        grdDetail->setHorizontalHeaderLabels({"Company", "Account", "Accrual", "Sign", "Amount", "Control No.", "Control2", "Description"});
    } else {
        grdDetail->setColumnCount(7);
        grdDetail->setHorizontalHeaderLabels({"Account", "Accrual", "Sign", "Amount", "Control No.", "Inter-Co.", "Description"});
    }
    // The row is -1 when the grid has no current cell, for instance after it was emptied.
    connect(grdDetail, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (!Loading && row >= 0)
            SelectDetailRow(row);
    });
    TGridHeadings::Widen(grdDetail->horizontalHeader());
    auto* lines = new QGroupBox(QStringLiteral("Detail Lines"), this);
    (new QVBoxLayout(lines))->addWidget(grdDetail);

    btnAdd = new QPushButton(QStringLiteral("&Add"), this);
    btnDelete = new QPushButton(QStringLiteral("&Delete"), this);
    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    connect(btnAdd, &QPushButton::clicked, this, &TfrmAIPostTmplt::AddClick);
    connect(btnDelete, &QPushButton::clicked, this, &TfrmAIPostTmplt::DeleteClick);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnAdd);
    buttons->addWidget(btnDelete);
    buttons->addWidget(btnOK);
    auto* left = new QVBoxLayout;
    left->addWidget(header);
    left->addWidget(extra);
    left->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addLayout(left);
    top->addWidget(detail);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(lines, 1);
    layout->addLayout(buttons);

    // LoadGrid keeps the record the table stands on, so First makes the first line the current
    // one. LoadDetail comes last, because it ends in Recompute, which reads the header boxes as
    // well and sets btnDelete.
    AI.tblAIPostTmpltDtl.First();
    LoadGrid();
    LoadHeader();
    LoadDetail();
}

TfrmAIPostTmplt::~TfrmAIPostTmplt() {
    // The stamps are renewed while the tables are still open. Exceptions are caught here because
    // one that leaves a destructor ends the program.
    try {
        RenewStamps();
        AI.CloseAIPostTmplt();
        AI.CloseAIPostTmpltDef();
    } catch (const std::exception&) {
    }
}

bool TfrmAIPostTmplt::IsHeaderField(const QString& field) const { return HeaderFields.contains(field); }

// Gives an empty string for a blank choice and also for a field that has no box in this kind of
// form, such as TargetCo for R&R.
QString TfrmAIPostTmplt::Code(const QString& field) const {
    const TMapComboBox* c = Combos.value(field);
    return c ? c->CurrentCode().trimmed() : QString();
}

// Writes one field and posts the record at once. An empty table gets its first record here, so the
// first choice in a new template creates the header or the line. An empty code is stored as a
// cleared field and not as an empty text.
void TfrmAIPostTmplt::StoreField(TTable& table, const QString& field, const QString& code) {
    if (table.IsEmpty())
        table.Append();
    else
        table.Edit();
    if (code.isEmpty())
        table.FieldByName(field).Clear();
    else
        table.FieldByName(field).SetAsString(code);
    table.Post();
}

void TfrmAIPostTmplt::LeaveItem(const QString& field) {
    if (Loading)
        return;
    const bool header = IsHeaderField(field);
    TTable& t = header ? AI.tblAIPostTmpltHdr : AI.tblAIPostTmpltDtl;
    const QString code = Code(field);
    const QString stored = t.IsEmpty() ? QString() : t.FieldByName(field).AsString().trimmed();
    // Choosing the stored value again writes nothing and leaves the changed flag alone, so no new
    // version is given for it.
    if (code != stored) {
        StoreField(t, field, code);
        (header ? FHeaderChanged : FDetailChanged) = true;
    }
    if (header) {
        Recompute();
        return;
    }
    // Empties a dependent field in the table and in its box together. The box has to follow,
    // because the tests below read the boxes through Code and not the table.
    auto clear = [&](const QString& f) {
        if (!t.IsEmpty() && !t.FieldByName(f).AsString().trimmed().isEmpty()) {
            StoreField(t, f, QString());
            FDetailChanged = true;
        }
        Loading = true;
        if (TMapComboBox* c = Combos.value(f))
            c->setCurrentIndex(0);
        Loading = false;
    };
    // The last character tells the amount a field belongs to. The prefix is tested too, since
    // ControlNo2 also ends in 2 but is no part of the second amount.
    const QString n = field.right(1);
    if ((field.startsWith("Sign") || field.startsWith("Amount")) && n >= "2" && n <= "5") {
        // The clearing runs down a chain. Emptying Sign3 clears Amount3 and QualifierField3; the
        // next test then finds QualifierField3 empty and clears QualifierNot3 and QualifierValue3.
        // Emptying Amount3 leaves Sign3, so Recompute then reports the amount as missing.
        if (Code("Sign" + n).isEmpty() || Code("Amount" + n).isEmpty()) {
            clear("Amount" + n);
            clear("QualifierField" + n);
        }
        if (Code("QualifierField" + n).isEmpty()) {
            clear("QualifierNot" + n);
            clear("QualifierValue" + n);
        }
    }
    if (field == "QualifierField1" && code.isEmpty()) {
        clear("QualifierNot1");
        clear("QualifierValue1");
    }
    if (field.startsWith("QualifierField") && n >= "2" && n <= "5" && code.isEmpty()) {
        clear("QualifierNot" + n);
        clear("QualifierValue" + n);
    }
    // The grid shows calculated texts of the line, so it is built again before the marks are
    // worked out.
    LoadGrid();
    Recompute();
}

void TfrmAIPostTmplt::LeaveAmount1() {
    QList<int> ticked;
    for (int i = 0; i < lstAmount1->count(); ++i)
        if (lstAmount1->item(i)->checkState() == Qt::Checked)
            ticked << lstAmount1->item(i)->data(Qt::UserRole).toInt();
    // The ticked codes are gathered in list order, so the same ticks give the same text and the
    // comparison below sees no change.
    const QString value = TAITemplateRules::JoinAmounts(ticked);
    TTable& t = AI.tblAIPostTmpltDtl;
    // Without a detail line, the first tick creates one through StoreField.
    if (t.IsEmpty() || t.FieldByName("Amount1").AsString().trimmed() != value) {
        StoreField(t, "Amount1", value);
        FDetailChanged = true;
    }
    LoadGrid();
    Recompute();
}

void TfrmAIPostTmplt::LoadHeader() {
    Loading = true;
    TTable& h = AI.tblAIPostTmpltHdr;
    // The form works with the first header record; without one, the boxes are shown blank and
    // StoreField appends the record at the first choice.
    h.First();
    for (const QString& f : HeaderFields)
        Combos.value(f)->SetComboValue(h.IsEmpty() ? QString() : h.FieldByName(f).AsString().trimmed());
    Loading = false;
}

void TfrmAIPostTmplt::LoadDetail() {
    // Setting the ticks fires itemChanged item by item. Without Loading, LeaveAmount1 would store
    // a half-filled list over the record being shown.
    Loading = true;
    TTable& d = AI.tblAIPostTmpltDtl;
    for (const QString& f : DetailFields)
        Combos.value(f)->SetComboValue(d.IsEmpty() ? QString() : d.FieldByName(f).AsString().trimmed());
    const QList<int> ticked = TAITemplateRules::SplitAmounts(d.IsEmpty() ? QString() : d.FieldByName("Amount1").AsString());
    for (int i = 0; i < lstAmount1->count(); ++i)
        lstAmount1->item(i)->setCheckState(ticked.contains(lstAmount1->item(i)->data(Qt::UserRole).toInt()) ? Qt::Checked
                                                                                                            : Qt::Unchecked);
    Loading = false;
    // Called after Loading is lowered, with all boxes of the new line in place, because the marks
    // depend on what the boxes show.
    Recompute();
}

// Builds the grid anew by walking the detail table itself, then returns the table to the record it
// stood on and makes that row current. Loading keeps the row changes on the way from calling
// SelectDetailRow, which would move the table in the middle of the walk.
void TfrmAIPostTmplt::LoadGrid() {
    Loading = true;
    TTable& d = AI.tblAIPostTmpltDtl;
    const TBookmark back = d.IsEmpty() ? TBookmark() : d.GetBookmark();
    const QStringList calcs = FKind == Kpx ? QStringList{"TargetCoCalc", "AccountNoCalc", "AccrualCalc", "Sign1Calc",
                                                         "Amount1Calc", "ControlNoCalc", "ControlNo2Calc", "PostDescCalc"}
                                           : QStringList{"AccountNoCalc", "AccrualCalc", "Sign1Calc", "Amount1Calc",
                                                         "ControlNoCalc", "ControlNo2Calc", "PostDescCalc"};
    grdDetail->setRowCount(0);
    int row = 0, current = -1;
    for (d.First(); !d.Eof(); d.Next()) {
        grdDetail->insertRow(row);
        // DetailCalc is given just the column name, so the walk must stand on the line being
        // written.
        for (int c = 0; c < calcs.size(); ++c)
            grdDetail->setItem(row, c, new QTableWidgetItem(AI.DetailCalc(calcs[c])));
        if (back.IsValid() && d.GetBookmark() == back)
            current = row;
        ++row;
    }
    // The table is moved back before the grid's current cell is set, so both point at the same
    // line.
    if (back.IsValid() && d.BookmarkValid(back))
        d.GotoBookmark(back);
    if (current >= 0)
        grdDetail->setCurrentCell(current, 0);
    Loading = false;
}

// Grid row n is the nth record of the table, counted from 0, which holds as long as LoadGrid fills
// the rows in table order. Row 2 is reached by First and two steps on.
void TfrmAIPostTmplt::SelectDetailRow(int row) {
    TTable& d = AI.tblAIPostTmpltDtl;
    d.First();
    d.MoveBy(row);
    LoadDetail();
}

// Looks up the sequence number of the "Yes" entry that is defined for M13Flag; Recompute compares
// AllocID with it. 0 means that there is no such entry.
int TfrmAIPostTmplt::YesSeqNo() {
    const QVariant v = AI.CompanyDb().SelectValue("SELECT SeqNo FROM " + MarlowTableName(ttAIPostTmpltDef) +
                                                      " WHERE ElementType = :t AND DisplayDescription = :d",
                                                  {{"t", "M13Flag"}, {"d", "Yes"}});
    return v.isValid() ? v.toInt() : 0;
}

void TfrmAIPostTmplt::Mark(QWidget* control, bool enabled, bool missing) {
    if (!control)
        return;
    control->setEnabled(enabled);
    QPalette p = control->palette();
    // The normal colours come from the form's palette and not from the control's own, which may
    // still be yellow from an earlier call. Disabled wins over missing.
    p.setColor(QPalette::Base, !enabled ? palette().color(QPalette::Button) : missing ? QColor(Qt::yellow)
                                                                                   : palette().color(QPalette::Base));
    p.setColor(QPalette::Button, !enabled ? palette().color(QPalette::Button) : missing ? QColor(Qt::yellow)
                                                                                     : palette().color(QPalette::Button));
    control->setPalette(p);
    // Boxes without a caption of their own, such as prefixes and suffixes, are coloured only.
    if (QLabel* label = Labels.value(control)) {
        QFont f = label->font();
        f.setBold(enabled && missing);
        label->setFont(f);
    }
}

// Works out the state of the whole form from the boxes: what is enabled, what is marked and what
// goes into FMissing. Each part first resets its boxes to plain and enabled, and the rules after
// that override this, so the reset has to stay in front.
void TfrmAIPostTmplt::Recompute() {
    FMissing.clear();
    const bool kpx = FKind == Kpx;
    // A disabled field is never missing, so a condition that is not met lifts the requirement as
    // well.
    auto need = [&](const QString& field, bool enabled = true) {
        const bool missing = enabled && Code(field).isEmpty();
        Mark(Combos.value(field), enabled, missing);
        if (missing)
            FMissing << field;
    };
    // Header.
    for (const QString& f : HeaderFields)
        Mark(Combos.value(f), true, false);
    need("SourceCo");
    need("AcctgDate");
    // One of the three parts is enough. When all are blank, all three turn yellow but just ReferNo
    // is listed, which counts the reference as one missing item.
    if (Code("ReferNoPrefix").isEmpty() && Code("ReferNo").isEmpty() && Code("ReferNoSuffix").isEmpty()) {
        for (const char* f : {"ReferNoPrefix", "ReferNo", "ReferNoSuffix"})
            Mark(Combos.value(f), true, true);
        FMissing << "ReferNo";
    }
    if (kpx) {
        need("JournalNo");
        need("DocType");
    } else {
        const bool cdj = AI.IsCashDisbJrnlEntry();
        for (const char* f : {"BankCode", "VendorNo", "JournalNo"})
            Mark(Combos.value(f), cdj, false);
        // A disabled box must not keep a P.O. number, so it is emptied in the form and in the
        // table. After that the code is empty and later calls skip this step.
        if (!cdj && !Code("JournalNo").isEmpty()) {
            Loading = true;
            Combos.value("JournalNo")->setCurrentIndex(0);
            Loading = false;
            StoreField(AI.tblAIPostTmpltHdr, "JournalNo", QString());
        }
    }
    // Detail.
    for (const QString& f : DetailFields)
        Mark(Combos.value(f), true, false);
    if (kpx)
        need("TargetCo");
    need("AccountNo");
    bool anyAmount = false;
    for (int i = 0; i < lstAmount1->count(); ++i)
        anyAmount = anyAmount || lstAmount1->item(i)->checkState() == Qt::Checked;
    // A sign is required once at least one amount is ticked; a line without amounts may leave it
    // blank.
    if (anyAmount)
        need("Sign1");
    const bool qual1 = !Code("QualifierField1").isEmpty();
    need("QualifierNot1", qual1);
    need("QualifierValue1", qual1);
    // Each step opens the next. With Sign2 set and Amount2 blank, Amount2 is marked missing and
    // the qualifier boxes stay disabled; with Amount2 chosen, QualifierField2 opens, and once that
    // is filled QualifierNot2 becomes required.
    for (int n = 2; n <= 5; ++n) {
        const QString s = QString::number(n);
        const bool sign = !Code("Sign" + s).isEmpty();
        need("Amount" + s, sign);
        const bool amount = sign && !Code("Amount" + s).isEmpty();
        Mark(Combos.value("QualifierField" + s), amount, false);
        const bool field = amount && !Code("QualifierField" + s).isEmpty();
        need("QualifierNot" + s, field);
        Mark(Combos.value("QualifierValue" + s), field, false);
    }
    if (!kpx) {
        // One line only may name the inter-company primary cash account.
        const int yes = YesSeqNo();
        bool enabled = true;
        if (yes > 0) {
            const QVariant holders = AI.CompanyDb().SelectValue(
                "SELECT COUNT(*) FROM " + MarlowTableName(ttAIPostTmpltDtl) + " WHERE AllocID = :y", {{"y", yes}});
            if (holders.toInt() > 0) {
                // If a line already holds the flag, the box stays enabled on that line alone, so
                // the user can take it back there and then set it on another. If no line holds it,
                // every line may.
                TTable& d = AI.tblAIPostTmpltDtl;
                enabled = !d.IsEmpty() && d.FieldByName("AllocID").AsInteger() == yes;
            }
        }
        Mark(Combos.value("AllocID"), enabled, false);
    }
    btnDelete->setEnabled(!AI.tblAIPostTmpltDtl.IsEmpty());
}

// Gives a new version to the tables that were changed since the last call. The flags are reset
// here, so calling it again on the way out does nothing more.
void TfrmAIPostTmplt::RenewStamps() {
    if (FHeaderChanged)
        AI.UpdateVersion(AI.tblAIPostTmpltHdr);
    if (FDetailChanged)
        AI.UpdateVersion(AI.tblAIPostTmpltDtl);
    FHeaderChanged = FDetailChanged = false;
}

void TfrmAIPostTmplt::AddClick() {
    // A new line may be started only when the header and the current line are complete.
    if (!FMissing.isEmpty()) {
        Error(Required);
        return;
    }
    // Has to come before Append, which moves the table away from the line that was changed.
    RenewStamps();
    TTable& d = AI.tblAIPostTmpltDtl;
    d.Append();
    d.Post();
    FDetailChanged = true;
    // The table stands on the new line, so LoadGrid makes its row current and LoadDetail shows it
    // blank with the required fields marked.
    LoadGrid();
    LoadDetail();
    if (TMapComboBox* c = Combos.value(FKind == Kpx ? "TargetCo" : "AccountNo"))
        c->setFocus();
}

void TfrmAIPostTmplt::DeleteClick() {
    TTable& d = AI.tblAIPostTmpltDtl;
    if (d.IsEmpty())
        return;
    if (TMessages::Instance().MessageDlg(QStringLiteral("Delete selected Detail Line?"), TMsgKind::Confirmation,
                                         TMsgButtons::YesNo) != mrYes)
        return;
    d.Delete();
    // The deleted line can carry no version, so the line the table stands on now gets the new one.
    // With no lines left there is nothing to stamp.
    if (!d.IsEmpty())
        AI.UpdateVersion(d);
    LoadGrid();
    LoadDetail();
}

// True means the user wants to go on entering. Without missing fields nothing is asked.
bool TfrmAIPostTmplt::AskToStay() {
    if (FMissing.isEmpty())
        return false;
    return TMessages::Instance().MessageDlg(QStringLiteral("Required fields have not been entered, continue entering?"),
                                            TMsgKind::Confirmation, TMsgButtons::YesNo) == mrYes;
}

void TfrmAIPostTmplt::done(int result) {
    // Returning without calling the base keeps the dialog open. Closing is set once the user has
    // agreed to leave, so that done and closeEvent do not both ask when one leads to the other.
    if (!Closing && AskToStay())
        return;
    Closing = true;
    RenewStamps();
    TValForm::done(result);
}

void TfrmAIPostTmplt::closeEvent(QCloseEvent* event) {
    // The event has to be ignored explicitly, or the window would close in spite of the answer.
    if (!Closing && AskToStay()) {
        event->ignore();
        return;
    }
    Closing = true;
    TValForm::closeEvent(event);
}
