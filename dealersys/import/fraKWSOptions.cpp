/*
 * Edits the web-suite connection and its group names, with the module's tables as the lasting
 * copy. Load copies the rows into the widgets and Post writes the widgets back; the constructor
 * ends with the first and the destructor starts with the second. GroupCodes links the list to the
 * tables: entry i holds the code of list row i, so both must be refilled together. Edits stay in
 * the widgets until a Post, which AddGroup also triggers.
 */
#include "dealersys/import/fraKWSOptions.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "dealersys/import/dmdKWS.h"
#include "platform/Messages.h"

namespace {
// Placeholder for the product fields. It is not saved, because Post takes those values from the
// stored row and not from the edits.
const QString Stars = QStringLiteral("**********");

QLineEdit* UpperEdit(QWidget* parent, int maxLength) {
    auto* edit = new QLineEdit(parent);
    edit->setMaxLength(maxLength);
    // textEdited fires for typing but not for setText, so the handler does not call itself, and a
    // value filled in by Load keeps its stored case until the user edits it.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        if (text != text.toUpper()) {
            // setText moves the cursor to the end; unless it is put back, a small letter typed
            // mid-word would send the next one to the end.
            const int at = edit->cursorPosition();
            edit->setText(text.toUpper());
            edit->setCursorPosition(at);
        }
    });
    return edit;
}
} // namespace

TfraKWSOptions::TfraKWSOptions(TdmdKWS& module, QWidget* parent) : QWidget(parent), Module(module) {
    Module.Open();
    auto* layout = new QVBoxLayout(this);
    auto* info = new QGroupBox(QStringLiteral("KPX Web Suite Interface Information"), this);
    auto* form = new QFormLayout(info);
    EdLoginName = UpperEdit(info, 35);
    EdLoginPassword = new QLineEdit(info);
    EdLoginPassword->setEchoMode(QLineEdit::Password);
    EdLoginPassword->setMaxLength(15);
    EdHost = UpperEdit(info, 35);
    EdTimeOut = new QLineEdit(info);
    EdTimeOut->setMaxLength(4);
    // Limits typing to 0 to 9999 but lets the field stand empty, which Post then reads as 0.
    EdTimeOut->setValidator(new QIntValidator(0, 9999, EdTimeOut));
    EdProduct = new QLineEdit(info);
    EdServer = new QLineEdit(info);
    EdServerPassword = new QLineEdit(info);
    EdPort = new QLineEdit(info);
    for (QLineEdit* e : {EdProduct, EdServer, EdServerPassword, EdPort}) {
        e->setReadOnly(true);
        e->setText(Stars);
    }
    form->addRow(QStringLiteral("Login Name:"), EdLoginName);
    form->addRow(QStringLiteral("Login Password:"), EdLoginPassword);
    form->addRow(QStringLiteral("Host DMS IP Address:"), EdHost);
    form->addRow(QStringLiteral("Time Out (seconds):"), EdTimeOut);
    form->addRow(QStringLiteral("Product Name:"), EdProduct);
    form->addRow(QStringLiteral("Product Server Name:"), EdServer);
    form->addRow(QStringLiteral("Product Server Password:"), EdServerPassword);
    form->addRow(QStringLiteral("Port Number:"), EdPort);
    layout->addWidget(info);
    auto* groups = new QGroupBox(QStringLiteral(" Define KPX Web Suite Groups"), this);
    auto* groupLayout = new QVBoxLayout(groups);
    LstGroups = new QListWidget(groups);
    groupLayout->addWidget(LstGroups);
    auto* buttons = new QHBoxLayout;
    auto* add = new QPushButton(QStringLiteral("&Add"), groups);
    auto* remove = new QPushButton(QStringLiteral("&Delete"), groups);
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch();
    groupLayout->addLayout(buttons);
    layout->addWidget(groups);
    connect(add, &QPushButton::clicked, this, [this] { AddGroup(); });
    connect(remove, &QPushButton::clicked, this, [this] { DeleteGroup(); });
    auto* toggle = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+E")), this);
    connect(toggle, &QShortcut::activated, this, [this] { ToggleProductValues(); });
    Load();
}

// The edits and the list still exist here, since Qt deletes child widgets later, in the QWidget
// destructor. Exceptions stop here because one leaving a destructor would end the program.
TfraKWSOptions::~TfraKWSOptions() {
    try {
        Post();
        Module.Close();
    } catch (const std::exception&) {
    }
}

void TfraKWSOptions::Load() {
    const TdmdKWS::TConnection c = Module.Connection();
    EdLoginName->setText(c.LoginName);
    EdLoginPassword->setText(Module.LoginPassword());
    EdHost->setText(c.HostDmsIpAddress);
    EdTimeOut->setText(QString::number(c.TimeOut));
    LstGroups->clear();
    GroupCodes.clear();
    for (const TdmdKWS::TGroupRow& g : Module.GroupRows()) {
        // Giving the list as parent appends the item, so rows and GroupCodes grow in step.
        auto* item = new QListWidgetItem(g.Name, LstGroups);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        GroupCodes << g.Code;
    }
}

void TfraKWSOptions::ToggleProductValues() {
    const TdmdKWS::TConnection c = Module.Connection();
    // The text in the edit serves as the state: equal to the stored name means the values are
    // showing.
    if (EdProduct->text() == c.ProductName) {
        for (QLineEdit* e : {EdProduct, EdServer, EdServerPassword, EdPort})
            e->setText(Stars);
    } else {
        EdProduct->setText(c.ProductName);
        EdServer->setText(c.ProductServerName);
        EdPort->setText(c.PortNumber);
        EdServerPassword->setText(Stars);
    }
}

void TfraKWSOptions::AddGroup() {
    // Saves pending edits first, because Load rebuilds the list from the tables and would drop
    // them.
    Post();
    Module.AddGroup(QString());
    Load();
    LstGroups->setFocus();
    if (LstGroups->count() > 0)
        LstGroups->editItem(LstGroups->item(LstGroups->count() - 1));
}

void TfraKWSOptions::DeleteGroup() {
    const int row = LstGroups->currentRow();
    // currentRow is -1 when the list has no current item.
    if (row < 0 || row >= GroupCodes.size())
        return;
    if (TMessages::Instance().MessageDlg(QStringLiteral("Delete Group?"), TMsgKind::Confirmation, TMsgButtons::OkCancel) != mrOk)
        return;
    try {
        Module.DeleteGroupCode(GroupCodes[row]);
    } catch (const std::exception& e) {
        TMessages::Instance().MessageDlg(QStringLiteral("There was an error deleting this group.%1%2.")
                                             .arg(QStringLiteral("\r"), QString::fromUtf8(e.what())),
                                         TMsgKind::Error, TMsgButtons::Ok);
    }
    Load();
}

void TfraKWSOptions::Post() {
    TdmdKWS::TConnection c = Module.Connection();
    c.LoginName = EdLoginName->text();
    c.HostDmsIpAddress = EdHost->text();
    c.TimeOut = EdTimeOut->text().toInt();
    Module.SaveConnection(c, EdLoginPassword->text());
    for (int i = 0; i < LstGroups->count() && i < GroupCodes.size(); ++i)
        Module.SetGroupName(GroupCodes[i], LstGroups->item(i)->text());
}
