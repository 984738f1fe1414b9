/*
 * Edits the first row of one interface table through bound controls and starts the
 * posting-template editors and jobs. Showing the frame opens the table and loads the controls; a
 * finished edit goes through Store, which posts the row and sets FChanged; hiding the frame calls
 * LeaveFrame, where the derived frame acts on that flag. Loading is set while the controls are
 * filled, and Store ignores whatever arrives meanwhile. A derived frame builds its own group and
 * hands it to Arrange, which puts the shared template group beside it.
 */
#include "dealersys/accounting/fraAIOptions.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "database/engine/Table.h"
#include "dealersys/accounting/AIServices.h"
#include "dealersys/accounting/dlgAIAcctgTrans.h"
#include "dealersys/accounting/dmdAI.h"
#include "dealersys/accounting/frmAIPostTmpltDef.h"
#include "platform/Messages.h"
#include "shell/forms/SupportAccessCode.h"

TfraAIOptions::TfraAIOptions(TTable& table, QWidget* parent) : QWidget(parent), Table(table) {
    // Each run gets a fresh dialog whose job is filled in before exec, marked as not overnight and
    // with an empty CompleteDate.
    RunJob = [this](TAcctInterfaceProcessType type, bool force) {
        TdlgAIAcctgTrans dialog(this);
        dialog.Job().AcctInterfaceProcessType = type;
        dialog.Job().bForceResync = force;
        dialog.Job().bIsOvernight = false;
        dialog.Job().CompleteDate.clear();
        dialog.exec();
    };
    OpenDefinitionEditor = [this] {
        TfrmAIPostTmpltDef editor(*TdmdAI::Instance(), this);
        editor.exec();
    };
}

TfraAIOptions::~TfraAIOptions() = default;

// Only the first character of the trimmed code counts and case matters: with codes "SPV" a stored
// "P" gives 1, while "X" or an empty field gives -1, which leaves a drop-down without a selection.
int TfraAIOptions::CodeIndex(const QString& stored, const QString& codes) {
    const QString code = stored.trimmed();
    if (code.isEmpty())
        return -1;
    return int(codes.indexOf(code.at(0)));
}

void TfraAIOptions::OpenTable() {
    if (Table.Active())
        return;
    try {
        // The table's address tells which interface this frame edits; any table but the KPX one is
        // opened as R&R. A failure to open is swallowed, so callers must test Active() again, as
        // Text and Store do.
        if (&Table == &TdmdAI::Instance()->tblKpxAcctgIntrfc)
            TdmdAI::Instance()->OpenKpxAcctgIntrfc();
        else
            TdmdAI::Instance()->OpenRrAcctgIntrfc();
    } catch (const std::exception&) {
    }
}

void TfraAIOptions::CloseTable(void (TdmdAI::*close)()) {
    // A pending edit has to be settled while the table is still open.
    if (Table.Active())
        Table.CheckBrowseMode();
    if (TdmdAI* ai = TdmdAI::Instance())
        (ai->*close)();
}

QString TfraAIOptions::Text(const QString& field) {
    OpenTable();
    // An empty result can mean a closed table, a table without rows or a blank field; callers
    // can't tell these apart.
    if (!Table.Active() || Table.IsEmpty())
        return QString();
    Table.First();
    return Table.FieldByName(field).AsString().trimmed();
}

void TfraAIOptions::Store(const QString& field, const QVariant& value) {
    if (Loading)
        return;
    OpenTable();
    if (!Table.Active())
        return;
    try {
        Table.First();
        // The first edit on an empty table creates the row, and later edits change that same row.
        // FChanged is set only after Post has succeeded, so a rejected value doesn't mark the
        // frame changed.
        if (Table.IsEmpty())
            Table.Append();
        else
            Table.Edit();
        Table.FieldByName(field).SetValue(value);
        Table.Post();
        FChanged = true;
    } catch (const std::exception& e) {
        // Leaves the failed edit or insert, so that the next Store starts from a settled row.
        if (Table.State() != TDataSetState::Browse)
            Table.Cancel();
        TMessages::Instance().MessageDlg(QString::fromUtf8(e.what()), TMsgKind::Error, TMsgButtons::Ok);
    }
}

QLineEdit* TfraAIOptions::BoundEdit(const QString& field, int maxLength) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName("edt" + field);
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    connect(edit, &QLineEdit::editingFinished, this, [this, edit, field] {
        // The signal can also come when nothing was typed; without this comparison such a visit
        // would post the row and mark the frame changed.
        if (edit->text() != Text(field))
            Store(field, edit->text());
    });
    return edit;
}

QComboBox* TfraAIOptions::CodeCombo(const QStringList& items) {
    auto* combo = new QComboBox(this);
    combo->addItems(items);
    // Adding items to an empty drop-down selects the first one, which would look like a stored
    // choice before anything is loaded.
    combo->setCurrentIndex(-1);
    return combo;
}

QComboBox* TfraAIOptions::LetterCombo(const QString& field, const QStringList& items) {
    QComboBox* combo = CodeCombo(items);
    combo->setObjectName("cbo" + field);
    // The activated signal comes from the user's choice only, so setting the index while loading
    // doesn't write the code back.
    connect(combo, &QComboBox::activated, this,
            [this, combo, field](int index) { Store(field, combo->itemText(index).left(1)); });
    return combo;
}

QLineEdit* TfraAIOptions::TimeOutEdit() {
    auto* edit = new QLineEdit(this);
    edit->setObjectName("edtTimeOut");
    edit->setMaxLength(4);
    edit->setValidator(new QIntValidator(0, 9999, edit));
    connect(edit, &QLineEdit::editingFinished, this, [this, edit] {
        // The comparison is on text, the stored value a number: typing "030" over a stored 30
        // counts as different and posts 30 again.
        if (edit->text() != Text("TimeOut"))
            Store("TimeOut", edit->text().isEmpty() ? QVariant() : QVariant(edit->text().toInt()));
    });
    return edit;
}

void TfraAIOptions::Arrange(QGroupBox* interfaceGroup) {
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(interfaceGroup, 1);
    layout->addWidget(TemplateGroup());
}

QGroupBox* TfraAIOptions::TemplateGroup() {
    auto* group = new QGroupBox(QStringLiteral("Define Posting Templates"), this);
    rbDefinitions = new QRadioButton(QStringLiteral("Posting Template Definitions"), group);
    rbDefinitions->setObjectName("rbDefinitions");
    rbTemplate = new QRadioButton(QStringLiteral("Posting Template"), group);
    rbTemplate->setObjectName("rbTemplate");
    btnUpdate = new QPushButton(QStringLiteral("&Update"), group);
    btnUpdate->setObjectName("btnUpdate");
    btnUpdate->setEnabled(false);
    btnSend = new QPushButton(QStringLiteral("&Send"), this);
    btnSend->setObjectName("btnSend");
    btnRecover = new QPushButton(QStringLiteral("&Recover"), this);
    btnRecover->setObjectName("btnRecover");
    // The clicked signal needs a user's click, so Update stays disabled until one of the two
    // editors has been picked.
    connect(rbDefinitions, &QRadioButton::clicked, btnUpdate, [this] { btnUpdate->setEnabled(true); });
    connect(rbTemplate, &QRadioButton::clicked, btnUpdate, [this] { btnUpdate->setEnabled(true); });
    connect(btnUpdate, &QPushButton::clicked, this, &TfraAIOptions::UpdateClick);
    connect(btnSend, &QPushButton::clicked, this, &TfraAIOptions::SendClick);
    connect(btnRecover, &QPushButton::clicked, this, &TfraAIOptions::RecoverClick);
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(rbDefinitions);
    layout->addWidget(rbTemplate);
    layout->addWidget(btnUpdate);
    layout->addWidget(btnSend);
    layout->addWidget(btnRecover);
    return group;
}

void TfraAIOptions::UpdateClick() {
    if (rbDefinitions->isChecked()) {
        if (OpenDefinitionEditor)
            OpenDefinitionEditor();
        return;
    }
    // The definitions open without a password; the template editor asks for the daily one, and
    // cancelling the prompt ends quietly.
    if (!rbTemplate->isChecked())
        return;
    QString entered;
    if (!TMessages::Instance().InputQuery(QStringLiteral("Enter Daily password"), QStringLiteral("Password"), entered, true))
        return;
    if (!IsSupportAccessCode(entered)) {
        TMessages::Instance().MessageDlg(QStringLiteral("Invalid password, please contact Marlow Customer Support."),
                                         TMsgKind::Error, TMsgButtons::Ok);
        return;
    }
    // Gives the derived frame its turn after the password is accepted and before the editor opens;
    // the base version does nothing.
    BeforeTemplateEditor();
    if (OpenTemplateEditor)
        OpenTemplateEditor();
}

void TfraAIOptions::SendClick() {
    if (Table.Active())
        Table.CheckBrowseMode();
    if (TMessages::Instance().MessageDlg(QStringLiteral("Are you sure you want to\rSEND all posting template files ?"),
                                         TMsgKind::Confirmation, TMsgButtons::YesNo) != mrYes)
        return;
    // Sending passes true for a forced resync, whereas RecoverClick passes false for its restore.
    if (RunJob)
        RunJob(aiSend, true);
}

void TfraAIOptions::RecoverClick() {
    if (Table.Active())
        Table.CheckBrowseMode();
    if (TMessages::Instance().MessageDlg(QStringLiteral("Are you sure you want to\rREPLACE all posting template files ?"),
                                         TMsgKind::Confirmation, TMsgButtons::YesNo) != mrYes)
        return;
    if (RunJob)
        RunJob(aiRestore, false);
    // The restore may have changed the interface row, so it is read again before EnterFrame
    // refills the controls from it.
    if (Table.Active())
        Table.Refresh();
    EnterFrame();
}

void TfraAIOptions::EnterFrame() {
    OpenTable();
    Loading = true;
    LoadControls();
    Loading = false;
}

void TfraAIOptions::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    EnterFrame();
}

void TfraAIOptions::hideEvent(QHideEvent* event) {
    // Runs before the base handler, so a changed record is finished as soon as the frame hides,
    // not when it is destroyed.
    LeaveFrame();
    QWidget::hideEvent(event);
}
