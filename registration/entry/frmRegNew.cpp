/*
 * Asks for the type, control number and template of a new deal, optionally fetches vehicle and
 * owner data by inquiry, and creates the deal's row. Edits pass through PreloadFieldsChanged and
 * ControlNumberChange, which decide what can be pressed. Preload sends the inquiries and, when
 * they succeed, goes straight on to DoneClick, which either completes the row the preload made or
 * makes a new one. PreloadedControl links the two steps: it names the row this dialog made itself
 * and may therefore rewrite. Every close passes through done(), which can refuse it and otherwise
 * stores the choices for next time.
 */
#include "registration/entry/frmRegNew.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "database/modules/RegDataModule.h"
#include "database/modules/RegRecord.h"
#include "platform/Messages.h"
#include "registration/entry/RegEntryServices.h"
#include "registration/entry/RegSendRules.h"
#include "registration/entry/frmMsgList.h"
#include "shell/QuorTypes.h"

namespace {

const TRegEntryServices& Services() { return TRegEntryServices::Current(); }

// The row number is the deal type used throughout, from 0 to 4, and is also what the NewRegType
// setting stores, so the order must not change. The first entry is the object name, the second the
// caption; they do not always match, as "rbDTRenewal" is captioned "Title Only".
const char* const TypeNames[5][2] = {{"rbDTTitleReg", "Title and Registration"},
                                     {"rbDupTitle", "Duplicate Title"},
                                     {"rbDTRenewal", "Title Only"},
                                     {"rbDTTempTag", "Temporary Tag"},
                                     {"rbSalvage", "Salvage Title Only"}};

QLineEdit* UpperEdit(QWidget* parent, const char* name, int maxLength) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setMaxLength(maxLength);
    // setText does not emit textEdited, so the handler does not call itself. It does move the
    // cursor to the end, so the position is put back and typing in the middle of the text works.
    // Being connected first, it has run before the dialog's own textEdited handlers see the text.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        const QString upper = text.toUpper();
        if (upper != text) {
            const int at = edit->cursorPosition();
            edit->setText(upper);
            edit->setCursorPosition(at);
        }
    });
    return edit;
}

} // namespace

TfrmRegNew::TfrmRegNew(TRegDataModule& dm, QWidget* parent) : TValForm(parent), Dm(dm) {
    setObjectName(QStringLiteral("frmRegNew"));
    setWindowTitle(QStringLiteral("New Transaction"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);

    auto* typeBox = new QGroupBox(QStringLiteral(" Deal Type "), this);
    auto* typeLayout = new QVBoxLayout(typeBox);
    auto* typeGroup = new QButtonGroup(this);
    for (int i = 0; i < 5; ++i) {
        rbDealType[i] = new QRadioButton(QLatin1String(TypeNames[i][1]), typeBox);
        rbDealType[i]->setObjectName(QLatin1String(TypeNames[i][0]));
        typeGroup->addButton(rbDealType[i], i);
        typeLayout->addWidget(rbDealType[i]);
        // clicked comes only from the user and not from setChecked, so choices made in code have
        // to call ApplyProcessing themselves.
        connect(rbDealType[i], &QRadioButton::clicked, this, [this] { ApplyProcessing(); });
    }
    // Duplicate Title and Title Only exist but are not offered; Salvage only to a salvage company.
    rbDealType[1]->setVisible(false);
    rbDealType[2]->setVisible(false);
    rbDealType[4]->setVisible(false);
    layout->addWidget(typeBox);

    TransProcGroup = new QGroupBox(QStringLiteral(" Transaction Processing "), this);
    TransProcGroup->setObjectName(QStringLiteral("TransProcGroup"));
    auto* procLayout = new QHBoxLayout(TransProcGroup);
    rbOneStep = new QRadioButton(QStringLiteral("1-Step"), TransProcGroup);
    rbTwoStep = new QRadioButton(QStringLiteral("2-Step"), TransProcGroup);
    procLayout->addWidget(rbOneStep);
    procLayout->addWidget(rbTwoStep);
    // Even while hidden the two buttons hold the processing choice, and ProcIndex reads it from
    // them.
    TransProcGroup->setVisible(false);
    layout->addWidget(TransProcGroup);

    auto* controlBox = new QGroupBox(QStringLiteral(" Control Number "), this);
    auto* controlLayout = new QHBoxLayout(controlBox);
    ControlNumberBox = UpperEdit(controlBox, "ControlNumberBox", 8);
    controlLayout->addWidget(ControlNumberBox);
    layout->addWidget(controlBox);

    auto* templateBox = new QGroupBox(QStringLiteral(" Template "), this);
    auto* templateLayout = new QHBoxLayout(templateBox);
    DefaultsCombo = new QComboBox(templateBox);
    DefaultsCombo->setObjectName(QStringLiteral("DefaultsCombo"));
    templateLayout->addWidget(DefaultsCombo);
    layout->addWidget(templateBox);

    auto* vehicleBox = new QGroupBox(QStringLiteral(" Vehicle Preload "), this);
    vehicleBox->setObjectName(QStringLiteral("VehiclePreloadGroup"));
    auto* vehicleLayout = new QGridLayout(vehicleBox);
    edtTitle = UpperEdit(vehicleBox, "edtTitle", 15);
    edtVIN = UpperEdit(vehicleBox, "edtVIN", 17);
    vehicleLayout->addWidget(new QLabel(QStringLiteral("Title"), vehicleBox), 0, 0);
    vehicleLayout->addWidget(edtTitle, 0, 1);
    vehicleLayout->addWidget(new QLabel(QStringLiteral("VIN"), vehicleBox), 1, 0);
    vehicleLayout->addWidget(edtVIN, 1, 1);
    layout->addWidget(vehicleBox);
    auto* ownerBox = new QGroupBox(QStringLiteral(" Owner Preload "), this);
    ownerBox->setObjectName(QStringLiteral("OwnerPreloadGroup"));
    auto* ownerLayout = new QHBoxLayout(ownerBox);
    edtPlateBox = UpperEdit(ownerBox, "edtPlateBox", 10);
    ownerLayout->addWidget(new QLabel(QStringLiteral("Plate"), ownerBox));
    ownerLayout->addWidget(edtPlateBox);
    layout->addWidget(ownerBox);

    InquiryGroup = new QGroupBox(QStringLiteral(" Inquiry Results "), this);
    InquiryGroup->setObjectName(QStringLiteral("InquiryGroup"));
    auto* inqLayout = new QHBoxLayout(InquiryGroup);
    InquiryResults = new QButtonGroup(this);
    // The ids follow the captions: 0 is Display, 1 Print and 2 Skip. NewInqResults stores this
    // number.
    int id = 0;
    for (const char* caption : {"Display", "Print", "Skip"}) {
        auto* rb = new QRadioButton(QLatin1String(caption), InquiryGroup);
        InquiryResults->addButton(rb, id++);
        inqLayout->addWidget(rb);
    }
    InquiryGroup->setVisible(false);
    layout->addWidget(InquiryGroup);

    auto* buttons = new QHBoxLayout;
    PreloadBtn = new QPushButton(QStringLiteral("&Preload"), this);
    PreloadBtn->setObjectName(QStringLiteral("PreloadBtn"));
    DoneBtn = new QPushButton(QStringLiteral("&Done"), this);
    DoneBtn->setObjectName(QStringLiteral("DoneBtn"));
    CancelBtn = new QPushButton(QStringLiteral("&Cancel"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    HelpBtn = new QPushButton(QStringLiteral("&Help"), this);
    HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
    HelpBtn->setProperty("HelpContext", 210);
    for (QPushButton* b : {PreloadBtn, DoneBtn, CancelBtn, HelpBtn})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    DoneBtn->setDefault(true);

    // textChanged and not textEdited, so that setting or clearing the number in code also updates
    // the buttons.
    connect(ControlNumberBox, &QLineEdit::textChanged, this, [this] { ControlNumberChange(); });
    connect(edtTitle, &QLineEdit::textEdited, this, [this] { PreloadFieldsChanged(edtTitle); });
    connect(edtVIN, &QLineEdit::textEdited, this, [this] { PreloadFieldsChanged(edtVIN); });
    connect(edtPlateBox, &QLineEdit::textEdited, this, [this] { PreloadFieldsChanged(edtPlateBox); });
    connect(PreloadBtn, &QPushButton::clicked, this, [this] { PreloadClick(); });
    connect(DoneBtn, &QPushButton::clicked, this, [this] { DoneClick(false); });
    // pressed comes before clicked, so the flag is already up by the time reject() runs, and
    // ControlNumberExit then asks nothing.
    connect(CancelBtn, &QPushButton::pressed, this, [this] { Cancelling = true; });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { reject(); });
    ControlNumberBox->installEventFilter(this);
    for (QLineEdit* e : {ControlNumberBox, edtTitle, edtVIN, edtPlateBox})
        e->installEventFilter(this);

    // Opening: remembered choices, the processing the setting allows, the company's types.
    const TRegEntryServices& s = Services();
    RememberedType = s.Setting(QStringLiteral("NewRegType"), 0);
    RememberedTemplatePos = s.Setting(QStringLiteral("NewDefTemplate"), 0);
    RememberedInquiry = s.Setting(QStringLiteral("NewInqResults"), 0);
    const int regProcType = s.RegProcType ? s.RegProcType() : ptTwoStep;
    DefaultProc = TRegSendRules::DefaultProcIndex(regProcType);
    rbDealType[1]->setEnabled(false);
    const QString company = s.CompanyTypeLetter();
    if (s.FniStation()) {
        rbDealType[0]->setChecked(true);
        rbDealType[1]->setEnabled(false);
        rbDealType[2]->setEnabled(false);
        rbDealType[3]->setEnabled(true);
    } else {
        // A company of type "S" gets only Salvage. RememberedType is set to 4 as well, so done()
        // sees no change and leaves the stored choice alone.
        if (company == u"S") {
            for (int i : {0, 1, 2, 3})
                rbDealType[i]->setEnabled(false);
            rbDealType[4]->setVisible(true);
            rbDealType[4]->setEnabled(true);
            RememberedType = 4;
        }
        SetDealType(RememberedType);
        if (company != u"F" && company != u"R")
            rbDealType[2]->setEnabled(false);
    }
    // Catches a remembered type that is out of range or disabled. A stored 1 is always disabled
    // and becomes 0, as does a stored 2 at a company that is neither "F" nor "R".
    if (DealType() < 0 || !rbDealType[DealType()]->isEnabled())
        SetDealType(company == u"S" ? 4 : 0);
    (DefaultProc == 1 ? rbTwoStep : rbOneStep)->setChecked(true);
    ApplyProcessing();
    if (QAbstractButton* b = InquiryResults->button(RememberedInquiry))
        b->setChecked(true);

    // Sorted by description for the clerk, so a position in the combo says nothing about the
    // template's id, which travels as item data.
    QList<std::pair<QString, int>> templates;
    Dm.GetDefaultsList(templates);
    std::sort(templates.begin(), templates.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [description, templateId] : templates)
        DefaultsCombo->addItem(description, templateId);
    // With TemplateOption at 1 the dialog always starts on template 1, otherwise on the one used
    // last. If that id is no longer listed the first entry is taken, and an empty list leaves
    // nothing selected.
    const int current = s.Setting(QStringLiteral("TemplateOption"), 0) == 1
                            ? 1
                            : s.Setting(QStringLiteral("LastTemplateUsed"), 1);
    const int at = DefaultsCombo->findData(current);
    DefaultsCombo->setCurrentIndex(at >= 0 ? at : (DefaultsCombo->count() > 0 ? 0 : -1));
    if (DefaultsCombo->currentIndex() >= 0)
        Dm.SetCurrentDefaultTemplateName(DefaultsCombo->currentText());
    // Connected only now, so filling the combo does not report every step; the starting template
    // was reported once above.
    connect(DefaultsCombo, &QComboBox::currentIndexChanged, this, [this] {
        Dm.SetCurrentDefaultTemplateName(DefaultsCombo->currentText());
    });

    ControlNumberBox->setText(ProposedControl());
    // Needed even after setText: an empty proposal in an empty box changes nothing, so no signal
    // would come and the buttons would keep their initial state.
    ControlNumberChange();
}

// Offers the next number that is free, or an empty string if none can be found. Each taken number
// is reported as used through PutNextControl and the next one is asked for. If the same number
// comes back, or the service is missing, the search ends, and the guard stops it after 10000
// tries.
QString TfrmRegNew::ProposedControl() {
    const TRegEntryServices& s = Services();
    QString proposed = s.NextControl ? s.NextControl().left(8) : QString();
    // A number a deal already has is never offered: the numbering moves past it.
    for (int guard = 0; guard < 10000 && RowExists(proposed); ++guard) {
        if (!s.PutNextControl)
            return QString();
        s.PutNextControl(proposed);
        const QString next = s.NextControl ? s.NextControl().left(8) : QString();
        if (next == proposed)
            return QString();
        proposed = next;
    }
    return RowExists(proposed) ? QString() : proposed;
}

// Gives the index of the checked button, or -1 if none is checked, which callers must test before
// using it as an index.
int TfrmRegNew::DealType() const {
    for (int i = 0; i < 5; ++i)
        if (rbDealType[i]->isChecked())
            return i;
    return -1;
}

// An index outside 0 to 4, such as one from an old setting, is ignored and the present choice
// stays.
void TfrmRegNew::SetDealType(int index) {
    if (index >= 0 && index < 5)
        rbDealType[index]->setChecked(true);
}

int TfrmRegNew::ProcIndex() const { return rbTwoStep->isChecked() ? 1 : 0; }

// Falls back to template 1 when nothing is selected, the same default as LastTemplateUsed.
int TfrmRegNew::SelectedTemplateId() const {
    return DefaultsCombo->currentIndex() >= 0 ? DefaultsCombo->currentData().toInt() : 1;
}

// All lookups and writes use this trimmed form, so a number keyed with blanks around it still
// finds its row.
QString TfrmRegNew::ControlNumber() const { return ControlNumberBox->text().trimmed().left(8); }

// Types 2 and 3 are always 1-Step and leave no choice. For the others the choice is open only when
// the setting allows both; under any other setting the default is put back, which also undoes the
// 1-Step forced by an earlier click on type 3.
void TfrmRegNew::ApplyProcessing() {
    const int regProcType = Services().RegProcType ? Services().RegProcType() : ptTwoStep;
    const int type = DealType();
    if (type == 2 || type == 3) {
        rbOneStep->setChecked(true);
        TransProcGroup->setEnabled(false);
    } else {
        TransProcGroup->setEnabled(regProcType == ptBoth);
        if (regProcType != ptBoth)
            (DefaultProc == 1 ? rbTwoStep : rbOneStep)->setChecked(true);
    }
}

void TfrmRegNew::ControlNumberChange() {
    const bool hasControl = !ControlNumberBox->text().isEmpty();
    DoneBtn->setEnabled(hasControl);
    // The group box is switched, not just the edit, so its labels go with it. Title and VIN share
    // one box and need no second call.
    edtTitle->parentWidget()->setEnabled(hasControl);
    edtPlateBox->parentWidget()->setEnabled(hasControl);
    // A preload needs a control number, as the inquiry references are built from it, and at least
    // one thing to ask about.
    const bool runInq = hasControl && (!edtTitle->text().isEmpty() || !edtVIN->text().isEmpty() ||
                                       !edtPlateBox->text().isEmpty());
    PreloadBtn->setEnabled(runInq);
    InquiryGroup->setEnabled(runInq);
}

void TfrmRegNew::PreloadFieldsChanged(QLineEdit* edited) {
    // Title and VIN exclude each other; the plate is always open.
    if (edited == edtTitle && !edtTitle->text().isEmpty())
        edtVIN->clear();
    if (edited == edtVIN && !edtVIN->text().isEmpty())
        edtTitle->clear();
    edtVIN->setEnabled(edtTitle->text().isEmpty());
    edtTitle->setEnabled(edtVIN->text().isEmpty());
    ControlNumberChange();
}

// Besides answering, this moves RegTbl to the row it finds, so a caller that relies on the table's
// position must not call it in between for another number. An empty number never exists.
bool TfrmRegNew::RowExists(const QString& control) {
    if (!Dm.RegTbl.Active())
        Dm.RegTbl.Open();
    return !control.isEmpty() && Dm.RegTbl.Locate(QStringLiteral("Control"), control);
}

// Returns false only when the number was refused and cleared for another to be keyed. Yes closes
// the dialog with ResultIgnore, which tells the caller to load the existing deal.
bool TfrmRegNew::ControlNumberExit() {
    if (Cancelling || ControlNumber().isEmpty() || !RowExists(ControlNumber()))
        return true;
    const int answer = TMessages::Instance().MessageDlg(ExistsQuestion, TMsgKind::Confirmation, TMsgButtons::YesNo);
    if (answer == mrYes) {
        done(ResultIgnore);
        return true;
    }
    ControlNumberBox->clear();
    ControlNumberBox->setFocus();
    return false;
}

bool TfrmRegNew::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        // Keys without text, such as the arrows, give an empty string and pass.
        const QString text = static_cast<QKeyEvent*>(event)->text();
        if (text.size() == 1 && TRegSendRules::DialogKeyRefused(text[0]))
            return true;
    } else if (event->type() == QEvent::FocusOut && watched == ControlNumberBox) {
        // When the focus goes to Cancel the clerk is leaving, so a number already taken raises no
        // question.
        if (QApplication::focusWidget() != CancelBtn)
            ControlNumberExit();
    }
    return TValForm::eventFilter(watched, event);
}

void TfrmRegNew::PreloadClick() {
    const TRegEntryServices& s = Services();
    // The print choice is switched off for the preload and put back further down. Exceptions are
    // caught in between, so it is restored after a failure too.
    const int inqPrint = s.InqPrint ? s.InqPrint() : 1;
    if (s.SetInqPrint)
        s.SetInqPrint(irNone);
    const QString control = ControlNumber();
    // Must be taken before the inquiries, which may create the row; afterwards an old deal could
    // not be told from one made here.
    const bool existedBefore = RowExists(control);
    TEncTable& inq = Dm.InqPreTbl;
    bool ok = false;
    try {
        Preloads.Clear();
        QStringList references;
        // The reference is the control number plus a letter: for number 1005 the plate inquiry is
        // "1005O" and the vehicle inquiry "1005V". The answers are found again by it below. Title
        // and VIN share the "V", so only one of them is asked, the title first.
        auto add = [&](const QString& reference, const char* transfer, const char* requestor, const QString& request) {
            Preloads.AddRequest(reference, control, SelectedTemplateId(), QLatin1String(transfer), QLatin1String(requestor),
                                request);
            references << reference;
        };
        if (!edtPlateBox->text().trimmed().isEmpty())
            add(control + QStringLiteral("O"), "O", "P", edtPlateBox->text().trimmed());
        if (!edtTitle->text().trimmed().isEmpty())
            add(control + QStringLiteral("V"), "V", "T", TRegSendRules::PreloadTitle(edtTitle->text().trimmed()));
        else if (!edtVIN->text().trimmed().isEmpty())
            add(control + QStringLiteral("V"), "V", "V", edtVIN->text().trimmed());
        // The service gets its own copy, so the loop below still has every reference even if the
        // call changes the list.
        QStringList sent = references;
        const bool reached = s.PreloadInquiries ? s.PreloadInquiries(inq, sent) : false;
        ok = reached;
        QStringList lines;
        for (const QString& reference : references) {
            if (!inq.Locate(QStringLiteral("Reference"), reference))
                continue;
            // "0" is the one status that counts as success. A single failed inquiry makes the
            // whole preload fail, although the others are still gone through.
            if (inq.FieldByName(u"Status").AsString() != u"0") {
                ok = false;
                lines << QStringLiteral("Inquiry ") + inq.FieldByName(u"Request").AsString() +
                             QStringLiteral(" failed with the following messages: ")
                      << QString();
                // The messages fill Msg1 to Msg10 without gaps, so the first empty one ends the
                // list.
                for (int i = 1; i <= 10; ++i) {
                    const QString m = inq.FieldByName(QStringLiteral("Msg%1").arg(i)).AsString();
                    if (m.isEmpty())
                        break;
                    lines << m;
                }
                lines << QString();
            }
            Preloads.Remove();
        }
        // A failed inquiry adds at least three lines: its heading, a blank and a closing blank.
        // Two messages make it five. Nothing is shown when all succeeded.
        if (lines.size() > 2) {
            if (s.ShowMessageList)
                s.ShowMessageList(lines);
            else
                TfrmMsgList::Show(lines, this);
        }
    } catch (const std::exception& e) {
        ok = false;
        TMessages::Instance().MessageDlg(QString::fromUtf8(e.what()), TMsgKind::Error, TMsgButtons::Ok);
    }
    // Closed after the catch, so it happens whether or not the inquiries threw.
    inq.Close();
    // Only a row that appeared with this preload is the dialog's own to rewrite at Done.
    if (!existedBefore && RowExists(control))
        PreloadedControl = control;
    if (s.SetInqPrint)
        s.SetInqPrint(inqPrint);
    // The button is off while DoneClick runs; after a failure it comes back so the clerk can
    // correct the entry and try again.
    PreloadBtn->setEnabled(false);
    if (ok) {
        DoneClick(true);
        return;
    }
    PreloadBtn->setEnabled(true);
}

// Creates or completes the deal and closes with Accepted. Every early return after a question or
// an error leaves the dialog open, except where the existing deal is chosen, which closes it with
// ResultIgnore.
void TfrmRegNew::DoneClick(bool fromPreload) {
    const TRegEntryServices& s = Services();
    s.SetSetting(QStringLiteral("LastTemplateUsed"), SelectedTemplateId());
    // Leaving the number box may already have chosen to load the existing deal.
    if (result() == ResultIgnore)
        return;
    // Blanks alone enable the button but trim to nothing, and then no deal is made.
    const QString control = ControlNumber();
    if (control.isEmpty())
        return;
    const int type = DealType();
    // Changing the number after a preload breaks the match, so the new number is checked like any
    // other.
    const bool preloaded = !PreloadedControl.isEmpty() && control == PreloadedControl;
    if (!preloaded && RowExists(control)) {
        // Another deal has this number: it is loaded as it is or another number is keyed.
        if (TMessages::Instance().MessageDlg(ExistsQuestion, TMsgKind::Confirmation, TMsgButtons::YesNo) == mrYes) {
            done(ResultIgnore);
        } else {
            ControlNumberBox->clear();
            ControlNumberBox->setFocus();
        }
        return;
    }
    try {
        // RowExists is called here for its side effect as well: it puts RegTbl on the row that is
        // about to be changed.
        if (preloaded && RowExists(control)) {
            // The preload made the row; it takes the deal type's values now.
            // A title and registration keeps the plate tag code the preload brought.
            Store.TakeDealType(TRegSendRules::DealTypeValues(type, ProcIndex() == 1), type == 0 && fromPreload);
        } else {
            TRegRecord::InitRegRecord(Dm.RegTbl, Dm.RegtTbl2, control, SelectedTemplateId(), type, ProcIndex());
        }
        KeepPreloadVin(control);
    } catch (const std::exception& e) {
        // Drops the unfinished edit, so the clerk can press Done again without half-entered values
        // being posted.
        Store.CancelEdit();
        TMessages::Instance().MessageDlg(QStringLiteral("The deal could not be created.\n") + QString::fromUtf8(e.what()),
                                         TMsgKind::Error, TMsgButtons::Ok);
        return;
    }
    // Only now is the number reported as used; a deal that failed above leaves the numbering where
    // it was.
    if (s.PutNextControl)
        s.PutNextControl(control);
    done(QDialog::Accepted);
}

void TfrmRegNew::KeepPreloadVin(const QString& control) {
    // A VIN the clerk gave is not lost when no inquiry brought the vehicle: it fills a deal
    // without one (or with a template's pattern of "?").
    const QString vin = edtVIN->text().trimmed().toUpper();
    if (vin.isEmpty() || !Dm.RegTbl.Locate(QStringLiteral("Control"), control))
        return;
    const QString current = Dm.RegTbl.FieldByName(u"VehVIN").AsString().trimmed();
    if (!current.isEmpty() && !current.contains(u'?'))
        return;
    Store.SetVin(vin);
}

void TfrmRegNew::done(int result) {
    // A refused cancel keeps the dialog open, so Cancelling is lowered first; otherwise the number
    // would no longer be checked on leaving the box. The refusal holds only while the box still
    // shows the preloaded number and its row exists.
    if (result == QDialog::Rejected) {
        Cancelling = false;
        if (!PreloadedControl.isEmpty() && ControlNumber() == PreloadedControl && RowExists(PreloadedControl)) {
            TMessages::Instance().MessageDlg(CancelRefused, TMsgKind::Warning, TMsgButtons::Ok);
            return;
        }
    } else if (ControlNumber().isEmpty()) {
        // No result but Rejected can close the dialog without a control number.
        return;
    }
    const TRegEntryServices& s = Services();
    // The choices are stored on a cancel too, once it has not been refused. Type, template and
    // inquiry choice are written only if they differ from what was read at opening, the processing
    // each time.
    if (DealType() != RememberedType && DealType() >= 0)
        s.SetSetting(QStringLiteral("NewRegType"), DealType());
    s.SetSetting(QStringLiteral("NewTransProc"), ProcIndex());
    if (DefaultsCombo->currentIndex() != RememberedTemplatePos)
        s.SetSetting(QStringLiteral("NewDefTemplate"), DefaultsCombo->currentIndex());
    if (InquiryResults->checkedId() >= 0 && InquiryResults->checkedId() != RememberedInquiry)
        s.SetSetting(QStringLiteral("NewInqResults"), InquiryResults->checkedId());
    TValForm::done(result);
}
