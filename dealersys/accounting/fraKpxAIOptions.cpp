/*
 * Shows and edits the KPX interface record on top of the shared option frame. The constructor
 * builds the bound controls, arranges them and loads the first row; each later edit is posted
 * through the base class, which sets FChanged. When the frame is left with that flag set,
 * LeaveFrame stamps the record, works out Enabled from the required fields and updates the
 * accounting button. Four product fields are display-only and switch between stars and stored
 * values by a keyboard shortcut. The data module must exist before the frame is built, because the
 * constructor takes its table from there.
 */
#include "dealersys/accounting/fraKpxAIOptions.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QShortcut>

#include "database/engine/Table.h"
#include "dealersys/accounting/AIServices.h"
#include "dealersys/accounting/dmdAI.h"
#include "dealersys/accounting/frmKpxAIPostTmplt.h"

namespace {
const QString Stars = QString(15, QLatin1Char('*'));
}

TfraKpxAIOptions::TfraKpxAIOptions(QWidget* parent) : TfraAIOptions(TdmdAI::Instance()->tblKpxAcctgIntrfc, parent) {
    setObjectName("fraKpxAIOptions");
    OpenTemplateEditor = [this] {
        TfrmKpxAIPostTmplt editor(*TdmdAI::Instance(), this);
        editor.exec();
    };
    auto* group = new QGroupBox(QStringLiteral("KPX Accounting Interface Information"), this);
    edtUserID = BoundEdit("UserID", 20);
    edtUserID->setToolTip(QStringLiteral("Enter the KPX DMS login ID"));
    edtLoginName = new QLineEdit(this);
    edtLoginName->setObjectName("edtLoginName");
    edtLoginName->setMaxLength(35);
    // Not a BoundEdit, because the name is completed with the suffix first. The completed name is
    // put back in the box and compared with the stored one, so finishing the field twice posts
    // only once.
    connect(edtLoginName, &QLineEdit::editingFinished, this, [this] {
        const QString name = WithSuffix(edtLoginName->text());
        edtLoginName->setText(name);
        if (name != Text("LoginName"))
            Store("LoginName", name);
    });
    edtLoginPassword = BoundEdit("LoginPassword", 15);
    edtLoginPassword->setEchoMode(QLineEdit::Password);
    edtHostDmsIpAddress = BoundEdit("HostDmsIpAddress", 35);
    edtTimeOut = TimeOutEdit();
    edtGroupName = BoundEdit("GroupName", 35);
    edtGroupName->setToolTip(QStringLiteral("Enter the Vendor Partner Group Name."));
    edtProductName = new QLineEdit(Stars, this);
    edtProductServerName = new QLineEdit(Stars, this);
    edtProductServerPassword = new QLineEdit(Stars, this);
    edtPortNumber = new QLineEdit(Stars, this);
    // Widths are matched to the boxes by position, so both lists must keep the same order. The
    // port's limit of 10 also cuts its 15 stars to ten.
    const int widths[] = {15, 15, 35, 10};
    int i = 0;
    for (QLineEdit* e : {edtProductName, edtProductServerName, edtProductServerPassword, edtPortNumber}) {
        // Disabled and without any connection to Store, these boxes can't change the record.
        e->setEnabled(false);
        e->setMaxLength(widths[i++]);
    }
    edtProductServerPassword->setEchoMode(QLineEdit::Password);
    // The first letters of the items are the stored codes and must stay in the order of the code
    // strings in LoadControls: S, P, V here and O, M below.
    cboPostingOption = LetterCombo("PostingOption", {"SAVE TO WIP", "POST TO ACCOUNTING", "VALIDATION ONLY"});
    cboPostingTrigger = LetterCombo("PostingTrigger", {"OVERNIGHT PROCESSING", "MANUAL PROCESSING"});

    auto* form = new QFormLayout(group);
    form->addRow(QStringLiteral("User ID:"), edtUserID);
    form->addRow(QStringLiteral("User Name:"), edtLoginName);
    form->addRow(QStringLiteral("Login Password:"), edtLoginPassword);
    form->addRow(QStringLiteral("Host DMS IP Address:"), edtHostDmsIpAddress);
    form->addRow(QStringLiteral("Time Out (seconds):"), edtTimeOut);
    form->addRow(QStringLiteral("Group Name:"), edtGroupName);
    form->addRow(QStringLiteral("Product Name:"), edtProductName);
    form->addRow(QStringLiteral("Product Server Name:"), edtProductServerName);
    form->addRow(QStringLiteral("Product Server Password:"), edtProductServerPassword);
    form->addRow(QStringLiteral("Port Number:"), edtPortNumber);
    form->addRow(QStringLiteral("Posting Option:"), cboPostingOption);
    form->addRow(QStringLiteral("Generate Posting:"), cboPostingTrigger);
    Arrange(group);
    auto* shortcut = new QShortcut(QKeySequence("Ctrl+Alt+A"), this);
    connect(shortcut, &QShortcut::activated, this, &TfraKpxAIOptions::ToggleProductInfo);
    // Called here and not in the base constructor, since LoadControls is pure virtual there and
    // needs the controls built above.
    EnterFrame();
}

TfraKpxAIOptions::~TfraKpxAIOptions() { CloseTable(&TdmdAI::CloseKpxAcctgIntrfc); }

// An empty name stays empty instead of becoming a bare suffix, and a name that already ends with
// the suffix is only trimmed, so repeated calls don't add it twice. The check is case-sensitive.
QString TfraKpxAIOptions::WithSuffix(const QString& loginName) {
    const QString name = loginName.trimmed();
    if (name.isEmpty() || name.endsWith(TdmdAI::Suffix))
        return name;
    return name + TdmdAI::Suffix;
}

void TfraKpxAIOptions::LoadControls() {
    edtUserID->setText(Text("UserID"));
    edtLoginName->setText(Text("LoginName"));
    edtLoginPassword->setText(Text("LoginPassword"));
    edtHostDmsIpAddress->setText(Text("HostDmsIpAddress"));
    edtTimeOut->setText(Text("TimeOut"));
    edtGroupName->setText(Text("GroupName"));
    // A stored "V" is at position 2 of "SPV" and selects "VALIDATION ONLY"; an empty or unknown
    // code selects nothing.
    cboPostingOption->setCurrentIndex(CodeIndex(Text("PostingOption"), "SPV"));
    cboPostingTrigger->setCurrentIndex(CodeIndex(Text("PostingTrigger"), "OM"));
}

void TfraKpxAIOptions::ToggleProductInfo() {
    // No flag records the state; it is read from the product name box. With an empty ProductName
    // the first press replaces the stars with nothing, and the second finds box and field equal
    // and brings the stars back.
    const bool showing = edtProductName->text() == Text("ProductName") && edtProductName->text() != Stars;
    if (showing) {
        for (QLineEdit* e : {edtProductName, edtProductServerName, edtProductServerPassword, edtPortNumber})
            e->setText(Stars);
    } else {
        edtProductName->setText(Text("ProductName"));
        edtProductServerName->setText(Text("ProductServerName"));
        edtPortNumber->setText(Text("PortNumber"));
    }
}

void TfraKpxAIOptions::LeaveFrame() {
    if (!FChanged || !Table.Active() || Table.IsEmpty())
        return;
    TdmdAI& ai = *TdmdAI::Instance();
    ai.UpdateVersion(Table);
    // Cleared only after the stamp has been written: if UpdateVersion raises, the flag stays set
    // and the next leave tries again.
    FChanged = false;
    // All four fields must be filled: clearing GroupName alone turns the interface off. User name
    // and time-out don't count.
    const bool enabled = !Text("UserID").isEmpty() && !Text("LoginPassword").isEmpty() &&
                         !Text("HostDmsIpAddress").isEmpty() && !Text("GroupName").isEmpty();
    Table.First();
    // Written directly and not through Store, which would set FChanged again and cause another
    // stamp at the next leave.
    Table.Edit();
    Table.FieldByName("Enabled").SetAsBoolean(enabled);
    Table.Post();
    // Comes after the Post, so that the button is updated when the new Enabled value is already in
    // the table.
    TAIServices::Current().UpdateAccountingButton();
}
