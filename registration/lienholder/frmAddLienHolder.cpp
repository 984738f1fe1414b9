/*
 * Lets the clerk search the lienholder service and pick one result. Search copies the filter boxes
 * into a request, sends it with the region and token, refills LienHolderList and then tells
 * DataSource, through which the grid shows the list. The buttons end the dialog with a result
 * code, and the caller then asks FocusedLienHolder for the choice. SetCredentials feeds the two
 * providers shared by all instances, so it has to run before a search that needs a region or
 * token.
 */
#include "registration/lienholder/frmAddLienHolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "platform/Messages.h"
#include "hostlink/webservices/LienHolderSoap.h"

namespace {
// Shared by all instances and empty until SetCredentials fills it; Search then sends an empty
// region.
std::function<QString()>& Region() {
    static std::function<QString()> f;
    return f;
}
std::function<QString()>& Token() {
    static std::function<QString()> f;
    return f;
}

QLineEdit* Caps(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    // textEdited fires for typing but not for setText, so the setText below does not call this
    // handler again. Text put in by code is therefore not upper-cased here.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        // setText moves the cursor to the end; without restoring it, a letter typed in the middle
        // of a word would throw the clerk to the end of the box.
        const int at = edit->cursorPosition();
        edit->setText(text.toUpper());
        edit->setCursorPosition(at);
    });
    return edit;
}
} // namespace

void TfrmAddLienHolder::SetCredentials(const std::function<QString()>& region, const std::function<QString()>& token) {
    Region() = region;
    Token() = token;
}

TfrmAddLienHolder::TfrmAddLienHolder(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Search for Lien Holders"));
    setObjectName(QStringLiteral("frmAddLienHolder"));
    auto* layout = new QVBoxLayout(this);
    auto* filters = new QFormLayout;
    edName = Caps(this, "edName");
    edDMVCustNum = Caps(this, "edDMVCustNum");
    edAddress = Caps(this, "edAddress");
    edCity = Caps(this, "edCity");
    edState = Caps(this, "edState");
    edState->setMaxLength(2);
    edZip = Caps(this, "edZip");
    filters->addRow(QStringLiteral("Name:"), edName);
    filters->addRow(QStringLiteral("DMV Cust #:"), edDMVCustNum);
    filters->addRow(QStringLiteral("Address:"), edAddress);
    filters->addRow(QStringLiteral("City:"), edCity);
    filters->addRow(QStringLiteral("State:"), edState);
    filters->addRow(QStringLiteral("Zip:"), edZip);
    cbELT = new QCheckBox(QStringLiteral("ELT"), this);
    filters->addRow(QString(), cbELT);
    auto* top = new QHBoxLayout;
    top->addLayout(filters, 1);
    auto* searchButtons = new QVBoxLayout;
    btnSearch = new QPushButton(QStringLiteral("Search"), this);
    btnSearch->setDefault(true);
    btnReset = new QPushButton(QStringLiteral("Reset"), this);
    searchButtons->addWidget(btnSearch);
    searchButtons->addWidget(btnReset);
    searchButtons->addStretch();
    top->addLayout(searchButtons);
    layout->addLayout(top);

    DataSource = new TLienHolderDataSource(LienHolderList, this);
    tvLienHolders = new QTableView(this);
    tvLienHolders->setObjectName(QStringLiteral("tvLienHolders"));
    tvLienHolders->setModel(DataSource);
    tvLienHolders->setSelectionBehavior(QAbstractItemView::SelectRows);
    tvLienHolders->setSelectionMode(QAbstractItemView::SingleSelection);
    tvLienHolders->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Column 0 is the ID, which is of no use to the clerk; that is also why the width loop starts
    // at 1 and widths[0] is a mere filler.
    tvLienHolders->setColumnHidden(0, true);
    tvLienHolders->verticalHeader()->hide();
    // The results read whole without a sideways scroll: the name and address take the room.
    const int widths[] = {0, 100, 240, 220, 140, 44, 80, 40};
    for (int c = 1; c < 8; ++c)
        tvLienHolders->setColumnWidth(c, widths[c]);
    // The last column, Elt, takes what width is left over, so its 40 is not binding.
    tvLienHolders->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(tvLienHolders, 1);

    auto* buttons = new QHBoxLayout;
    btnAdd = new QPushButton(QStringLiteral("&Add as Lien Holder"), this);
    btnAddFavorite = new QPushButton(QStringLiteral("Add as Lien Holder and Make &Favorite"), this);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    buttons->addStretch();
    buttons->addWidget(btnAdd);
    buttons->addWidget(btnAddFavorite);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    resize(940, 480);

    btnSearch->setEnabled(false);
    // textChanged, unlike textEdited, also fires for setText and clear, so a name filled in by the
    // caller enables Search and Reset disables it again.
    connect(edName, &QLineEdit::textChanged, this, [this](const QString& text) { btnSearch->setEnabled(!text.isEmpty()); });
    connect(btnSearch, &QPushButton::clicked, this, &TfrmAddLienHolder::Search);
    connect(btnReset, &QPushButton::clicked, this, &TfrmAddLienHolder::Reset);
    connect(btnAdd, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(btnAddFavorite, &QPushButton::clicked, this, [this] { done(mrYes); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

TfrmAddLienHolder::~TfrmAddLienHolder() = default;

void TfrmAddLienHolder::Reset() {
    // The list is emptied first and the grid told straight after, so that it does not go on
    // showing rows whose lienholders are gone.
    LienHolderList.Clear();
    DataSource->DataChanged();
    for (QLineEdit* edit : {edName, edDMVCustNum, edAddress, edCity, edState, edZip})
        edit->clear();
}

// Can also be called without the button, so the empty name is checked again here. That early
// return leaves the earlier results standing.
void TfrmAddLienHolder::Search() {
    TLienHolderQZELTReadRequest request;
    request.filterCompanyName = edName->text();
    request.filterCustId = edDMVCustNum->text();
    request.filterAddress1 = edAddress->text();
    request.filterCity = edCity->text();
    request.filterState = edState->text();
    request.filterZipCode = edZip->text();
    // An unticked box sends an empty string, not "N".
    request.filterELT = cbELT->isChecked() ? QStringLiteral("Y") : QString();
    if (request.filterCompanyName.isEmpty())
        return;
    const bool gui = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
    if (gui)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // Both providers are asked anew at each search, so a changed token is picked up without a
        // new dialog.
        const QString region = Region() ? Region()() : QString();
        const QString token = Token() ? Token()() : QString();
        const QList<TLienHolderQZELTReadRecord> records =
            GetLienHolderSoap().TokenQZELTLienHolders(region, token, request);
        // Cleared once the service has answered: when the call throws, the previous results stay
        // in the list and the grid.
        LienHolderList.Clear();
        for (const TLienHolderQZELTReadRecord& r : records) {
            std::unique_ptr<TLienHolder> item = LienHolderList.NewLienHolder();
            item->Code = r.Cust_Id;
            item->Company = r.Company;
            item->Address = r.Address;
            item->City = r.City;
            item->State = r.State;
            item->Zip = r.ZipCode;
            item->ELT = r.ELT;
            LienHolderList.Add(std::move(item));
        }
        // The grid must know the new rows before one can be focused. Column 1 is used because
        // column 0 is hidden; with the first row current, FocusedLienHolder has an answer at once.
        DataSource->DataChanged();
        if (LienHolderList.Count() > 0)
            tvLienHolders->setCurrentIndex(DataSource->index(0, 1));
        else
            TMessages::Instance().MessageDlg(NoMatchText, TMsgKind::Information, TMsgButtons::Ok);
    } catch (const std::exception& e) {
        // The exception ends here as a message, so control still reaches the restoring of the
        // cursor below.
        TMessages::Instance().MessageDlg(QStringLiteral("Exception doing GetDMSImportSoap: ") + QString::fromStdString(e.what()),
                                         TMsgKind::Error, TMsgButtons::Ok);
    }
    if (gui)
        QApplication::restoreOverrideCursor();
}

// The grid row is the position in the list. The pointer stays owned by LienHolderList, so read it
// before the next Search or Reset empties the list.
TLienHolder* TfrmAddLienHolder::FocusedLienHolder() const {
    const QModelIndex current = tvLienHolders->currentIndex();
    return current.isValid() ? LienHolderList.GetLienHolder(current.row()) : nullptr;
}
