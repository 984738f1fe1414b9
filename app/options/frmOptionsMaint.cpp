/*
 * Runs the options dialog: it builds its pages, fills them from the settings and stores them again
 * when the user accepts. The constructor builds before it fills, and connects or blocks signals so
 * that filling is not taken for editing. Most values wait in the widgets until done calls
 * StoreOnOk; the accounting type, the web-suite flag, station rows, test margins, direct-import
 * data and document types are written earlier by their own handlers. The station grid keeps at
 * most one row under edit, and an application-wide event filter screens typed keys and notices
 * when the grid loses the focus.
 */
#include "app/options/frmOptionsMaint.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <QTimer>
#include <QPointer>
#include <algorithm>

#include "app/options/AccountingChoice.h"
#include "app/options/OptionsTerminal.h"
#include "app/options/RemoteTCFilter.h"
#include "app/options/frmConfig.h"
#include "database/engine/Database.h"
#include "platform/Messages.h"
#include "platform/PlatformFolders.h"
#include "platform/RegistryStore.h"
#include "reports/printing/QuorPrinterSetting.h"
#include "reports/stateforms/CfgSetup.h"
#include "shell/ExceptionHandling.h"
#include "shell/Global.h"
#include "shell/MarlowIniFile.h"
#include "shell/ProfileIniFile.h"
#include "shell/forms/DatePicker.h"
#include "shell/forms/MapComboBox.h"
#include "shell/forms/PaperBinCombo.h"
#include "shell/forms/PrinterCombo.h"
#include "shell/forms/ScreenFit.h"

namespace {
// The constructor gives page i the title i, so this order has to match TPage. A doubled ampersand
// shows as one character; a single one marks the shortcut letter.
const char* const PageTitles[] = {"&General",       "&Printer",   "&Station",       "Remote Title Clerk",
                                  "KPX &Accounting", "R&&R &Accounting", "Kpx &WebSuite", "Scan Image",
                                  "Document Types",  "DMV Forms"};

// The pattern also accepts an empty text, so callers that read a number must handle that case. A
// maxLength of 0 sets no limit.
QLineEdit* DigitsEdit(QWidget* parent, const char* name, int maxLength = 0) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    return edit;
}

// Hands the widget back with its own type, so creating, naming and assigning it fit in one
// expression.
template <class T>
T* Named(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Signals are blocked so that refilling does not look like a choice by the user. The list is left
// with nothing selected, which a filled combo box would not be by itself; callers select the
// stored code afterwards with SetComboValue.
void FillMap(TMapComboBox* combo, const QStringList& items) {
    const QSignalBlocker block(combo);
    combo->clear();
    combo->addItems(items);
    combo->setCurrentIndex(-1);
}

QString SelectedCode(const TMapComboBox* combo) { return combo->currentIndex() < 0 ? QString() : combo->CurrentCode(); }

// Editors of the station grid open only when the station's edit rules allow it; typed letters
// are upper case.
class TStationDelegate : public QStyledItemDelegate {
public:
    TStationDelegate(std::function<bool(int row)> allowed, QObject* parent)
        : QStyledItemDelegate(parent), Allowed(std::move(allowed)) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // A null editor means the cell stays closed. The callback is CanEditStation, which may
        // show a refusal or a question before it answers.
        if (!Allowed(index.row()))
            return nullptr;
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            // The same lengths to which TStationRules::Save cuts the values: 35 for the name, 8
            // for the security code and the terminal ID. The user therefore cannot type text that
            // would be cut off on saving.
            line->setMaxLength(index.column() == 0 ? 35 : 8);
            // textEdited reports typing and not setText, so replacing the text here does not call
            // the handler again. The cursor is remembered because setText moves it to the end,
            // which would disturb typing in the middle of a word.
            QObject::connect(line, &QLineEdit::textEdited, line, [line](const QString& text) {
                const int at = line->cursorPosition();
                line->setText(text.toUpper());
                line->setCursorPosition(at);
            });
        }
        if (editor) {
            const QAbstractItemModel* model = index.model();
            // Noted on the editor itself, because the event filter below receives the editor and
            // not the cell it belongs to.
            editor->setProperty("LastCell", index.row() == model->rowCount() - 1 && index.column() == model->columnCount() - 1);
        }
        return editor;
    }

protected:
    // Tab out of the last cell leaves the grid; it does not wrap round into station 1, whose
    // editing is refused.
    bool eventFilter(QObject* object, QEvent* event) override {
        auto* editor = qobject_cast<QWidget*>(object);
        if (editor && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Tab &&
            static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier && editor->property("LastCell").toBool()) {
            auto* view = qobject_cast<QWidget*>(parent());
            QPointer<QWidget> target;
            // Follows the focus chain from the grid until it comes round to the grid again, and
            // takes the first enabled, visible widget outside it that accepts Tab. When there is
            // none, target stays null and the editor is closed without moving the focus.
            for (QWidget* next = view ? view->nextInFocusChain() : nullptr; next && next != view; next = next->nextInFocusChain())
                if (!view->isAncestorOf(next) && next->isEnabled() && next->isVisible() && (next->focusPolicy() & Qt::TabFocus)) {
                    target = next;
                    break;
                }
            // The text has to be committed before the editor closes, or it would be lost. NoHint
            // closes the editor without opening the next one, which is what the base class would
            // ask for on Tab.
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            // After the grid has taken the focus back from its closed editor.
            if (target)
                QTimer::singleShot(0, target, [target] { target->setFocus(Qt::TabFocusReason); });
            return true;
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    std::function<bool(int)> Allowed;
};

// Creates the folder together with its parents. A blank path is passed over, so an empty field
// creates nothing.
void EnsureFolder(const QString& path) {
    if (!path.trimmed().isEmpty() && !QFileInfo(path).isDir())
        QDir().mkpath(path);
}
} // namespace

namespace {
// A page that scrolls when the dialog is smaller than it (a small screen), while the dialog
// still asks for the page's whole size where there is room.
class TPageScroll : public QScrollArea {
public:
    explicit TPageScroll(QWidget* page) {
        setWidget(page);
        setWidgetResizable(true);
        setFrameShape(QFrame::NoFrame);
    }
    // The scroll area's own hint is capped, which would open the dialog smaller than its pages
    // even on a large screen.
    QSize sizeHint() const override { return widget() ? widget()->sizeHint() : QScrollArea::sizeHint(); }
};

// The place (of the frame) and size (inside it) the dialog was left at, for its next opening in this run.
QRect& LastGeometry() {
    // Starts as an invalid rectangle, which ReopenedFrame takes to mean that the dialog was not
    // open before in this run.
    static QRect geometry;
    return geometry;
}
} // namespace

QString TfrmOptionsMaint::DailyTimeNotice(const QTime& time) {
    // The daily run keeps a stored time only up to 01:50; any other time is replaced by one drawn
    // between 23:16:48 and 01:40:48 each time the setting is read.
    if (!time.isValid() || time <= QTime(1, 50, 0))
        return QString();
    return QStringLiteral("The daily processing keeps only a time between 00:00 and 01:50.\r\n%1 will not be used: "
                          "the daily processing starts at a time chosen between 23:17 and 01:41 instead.")
        .arg(time.toString(QStringLiteral("HH:mm:ss")));
}

// Called when the time field is left and again on OK. FToldTime keeps the second call from
// repeating the message for the same time, while another late time is told again.
void TfrmOptionsMaint::TellDailyTime() {
    const QTime time = meProcTime->time();
    // Only a time the clerk chose: the one shown at opening is the program's own proposal.
    if (time == FProcTime.time())
        return;
    const QString notice = DailyTimeNotice(time);
    if (notice.isEmpty() || time == FToldTime)
        return;
    FToldTime = time;
    TMessages::Instance().MessageDlg(notice, TMsgKind::Information, TMsgButtons::Ok);
}

TfrmOptionsMaint::TfrmOptionsMaint(const TOptionsServices& services, QWidget* parent)
    : TValForm(parent), Services(services), Settings(*services.Settings) {
    setObjectName(QStringLiteral("frmOptionsMaint"));
    setWindowTitle(QStringLiteral("Options"));
    // Services is the dialog's own copy, so filling in defaults does not change the caller's.
    // OwnRegistry keeps the store alive for as long as the dialog, because both Services and
    // PrinterRules only point to it.
    if (!Services.Registry) {
        OwnRegistry = std::make_unique<TRegistryStore>();
        Services.Registry = OwnRegistry.get();
    }
    if (!Services.ConfigStore)
        Services.ConfigStore = &ConfigIni();
    if (Services.PrinterIni.isEmpty())
        Services.PrinterIni = TQuorPrinterSetting::DefaultFileName();
    // Comes after the defaults above, since the rules keep references to the registry and
    // configuration stores and both pointers have to be set by now.
    PrinterRules = std::make_unique<TPrinterPageRules>(*Services.Registry, *Services.ConfigStore, Services.PrinterIni);
    // Without a company database Stations stays null. The station methods test for that, and the
    // grid then stays empty and cannot be edited.
    if (Services.CompanyDatabase)
        if (TDatabase* db = Services.CompanyDatabase())
            Stations = std::make_unique<TStationRules>(*db);

    auto* column = new QVBoxLayout(this);
    pcOptions = Named(new QTabWidget(this), "pcOptions");
    column->addWidget(pcOptions);
    FPages[pgGeneral] = BuildGeneral();
    FPages[pgPrinter] = BuildPrinter();
    FPages[pgStation] = BuildStation();
    FPages[pgRemoteTC] = BuildRemoteTCPage();
    for (auto [page, provider] : HostedProviders())
        FPages[page] = HostedPage(page, *provider);
    FPages[pgDocTypes] = BuildDocTypes();
    FPages[pgDMVForms] = BuildDMVForms();
    // The tabs are added in TPage order, so a page's number is also its tab index. PageVisible,
    // SetPageVisible and the comparisons with currentIndex depend on this; a page that is not
    // wanted is therefore hidden and not removed.
    for (int i = 0; i < pgCount; ++i) {
        FPageTitles[i] = QString::fromLatin1(PageTitles[i]);
        pcOptions->addTab(new TPageScroll(FPages[i]), FPageTitles[i]);
    }
    // Pages whose owner is not part of this program stay hidden for good.
    for (auto [page, provider] : HostedProviders())
        if (!*provider)
            SetPageVisible(page, false);
    if (!Services.CfgSetup)
        SetPageVisible(pgDMVForms, false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOK = Named(new QPushButton(QStringLiteral("&OK"), this), "btnOK");
    btnCancel = Named(new QPushButton(QStringLiteral("&Cancel"), this), "btnCancel");
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    column->addLayout(buttons);

    // Opening, in order.
    FBackupEdited = false;
    pcOptions->setCurrentIndex(pgGeneral);
    FillImportBox();
    // Taken once the import box is filled and before the user can touch it. StoreOnOk compares the
    // choice at OK with this one, and puts back the FnIImport value read here when they are equal.
    FOpeningImportChoice = ImportChoice();
    FOpeningFnIImport = Settings.FnIImport();
    FillGeneral();
    FillPrinter();
    FillStations();
    FillRemoteTC();
    if (Services.ScanImage.Load)
        Services.ScanImage.Load();
    if (Services.CfgSetup)
        chkDMVFrmselDlg->setChecked(Services.CfgSetup->ShowConfig());
    // Connected after the page was filled. textEdited also ignores text set by the program, so the
    // flag means that the user typed in the field.
    connect(edtBackupDir, &QLineEdit::textEdited, this, [this] { FBackupEdited = true; });
    connect(edtBackupDir, &QLineEdit::editingFinished, this, &TfrmOptionsMaint::BackupDirExit);
    // Installed on the application, because key presses go to the single fields and not to the
    // dialog. The filter thus sees the keys of other windows as well and has to pick out its own
    // by window().
    qApp->installEventFilter(this);
}

// Taken off before the members and child widgets are destroyed, so that no later event is handled
// with half of them gone.
TfrmOptionsMaint::~TfrmOptionsMaint() { qApp->removeEventFilter(this); }

// Pairs each page that another subsystem draws with its provider, so that building, hiding and
// saving all run over the same list. The pointers lead into Services and hold as long as the
// dialog does.
QList<std::pair<TfrmOptionsMaint::TPage, const TOptionsPage*>> TfrmOptionsMaint::HostedProviders() const {
    return {{pgKpx, &Services.KpxAccounting},
            {pgRr, &Services.RrAccounting},
            {pgWebSuite, &Services.WebSuite},
            {pgScanImage, &Services.ScanImage}};
}

QWidget* TfrmOptionsMaint::HostedPage(TPage page, const TOptionsPage& provider) {
    auto* widget = new QWidget(this);
    auto* layout = new QVBoxLayout(widget);
    // A provider that is not set, or whose Make returns null, leaves the page blank and records no
    // frame; StoreOnOk then skips its Save.
    if (provider) {
        if (QWidget* frame = provider.Make(widget)) {
            layout->addWidget(frame);
            // Listed here, the frame's fields are exempt from the key filter through KeyZone. The
            // entry in FHostedFrames is what StoreOnOk hands back to the provider.
            PassThroughFields << frame;
            FHostedFrames[page] = frame;
        }
    }
    return widget;
}

bool TfrmOptionsMaint::PageVisible(TPage page) const { return pcOptions->isTabVisible(page); }

void TfrmOptionsMaint::SetPageVisible(TPage page, bool visible) { pcOptions->setTabVisible(page, visible); }

// A folder or file field as wide as its path (up to a limit), showing the path from its start, so
// a long path is not cut to its last folder.
static void FitToText(QLineEdit* edit) {
    // The minimum width stays between 120 and 260. A text 150 wide in a font with an average
    // character of 7 needs 150 + 14 + 8 = 172; one of 300 would need 322 and gets 260.
    const int needed = edit->fontMetrics().horizontalAdvance(edit->text()) + 2 * edit->fontMetrics().averageCharWidth() + 8;
    edit->setMinimumWidth(std::min(std::max(needed, 120), 260));
    edit->setCursorPosition(0);
}

// --- General page -------------------------------------------------------------------------------

QWidget* TfrmOptionsMaint::BuildGeneral() {
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);

    auto* daily = new QGroupBox(QStringLiteral(" Daily Processing "), page);
    auto* dailyForm = new QFormLayout(daily);
    dmeProcDate = Named(new TDatePicker(daily), "dmeProcDate");
    dmeProcDate->setCalendarPopup(true);
    meProcTime = Named(new QTimeEdit(daily), "meProcTime");
    meProcTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    connect(meProcTime, &QTimeEdit::editingFinished, this, [this] { TellDailyTime(); });
    dailyForm->addRow(QStringLiteral("Date:"), dmeProcDate);
    dailyForm->addRow(QStringLiteral("Time:"), meProcTime);
    grid->addWidget(daily, 0, 0);

    auto* retention = new QGroupBox(QStringLiteral(" Retention "), page);
    auto* retentionForm = new QFormLayout(retention);
    auto* retentionText = new QLabel(QStringLiteral("Select the number of days records will be retained in the "
                                                    "database before being deleted."),
                                     retention);
    // The sentence wraps to the width of the lists below it, which keeps the page within the screen.
    retentionText->setWordWrap(true);
    retentionForm->addRow(retentionText);
    for (int i = 0; i < TRetentionList::rlCount; ++i) {
        const auto& spec = TRetentionList::Spec(TRetentionList::TKind(i));
        Retention[i] = Named(new QComboBox(retention), spec.Name);
        auto* label = new QLabel(QString::fromLatin1(spec.Caption), retention);
        retentionForm->addRow(label, Retention[i]);
        // The list is hidden but still built, as filling and storing run over all kinds. Its
        // stored number is selected at opening and read back on OK, so it passes through
        // unchanged.
        if (i == TRetentionList::rlImport) {
            label->setVisible(false);
            Retention[i]->setVisible(false);
        }
    }
    grid->addWidget(retention, 1, 0, 2, 1);

    auto* backup = new QWidget(page);
    auto* backupRow = new QHBoxLayout(backup);
    backupRow->setContentsMargins(0, 0, 0, 0);
    backupRow->addWidget(new QLabel(QStringLiteral("Backup Directory:"), backup));
    edtBackupDir = Named(new QLineEdit(backup), "edtBackupDir");
    btnBackupBrowse = Named(new QPushButton(QStringLiteral("Browse..."), backup), "btnBackupBrowse");
    backupRow->addWidget(edtBackupDir, 1);
    backupRow->addWidget(btnBackupBrowse);
    connect(btnBackupBrowse, &QPushButton::clicked, this, [this] {
        const QString folder = QFileDialog::getExistingDirectory(this, QString(), edtBackupDir->text());
        // A cancelled choice returns an empty text and leaves the field as it was.
        if (!folder.isEmpty()) {
            edtBackupDir->setText(QDir::toNativeSeparators(folder));
            FitToText(edtBackupDir);
            // setText does not emit textEdited, so a folder picked here has to be marked as edited
            // by hand.
            FBackupEdited = true;
        }
        // A system file dialog can change the current directory of the whole program, so it is set
        // back here, after a cancelled choice too.
        QDir::setCurrent(TPlatformFolders::ProgramFolder());
    });
    grid->addWidget(backup, 3, 0, 1, 2);

    auto* templates = Named(new QGroupBox(QStringLiteral(" Template Options "), page), "rgTemplateOptions");
    auto* templateColumn = new QVBoxLayout(templates);
    rbRetainTemplate = new QRadioButton(QStringLiteral("Retain Selection"), templates);
    rbResetTemplate = new QRadioButton(QStringLiteral("Reset to Standard Template"), templates);
    templateColumn->addWidget(rbRetainTemplate);
    templateColumn->addWidget(rbResetTemplate);
    grid->addWidget(templates, 0, 1);

    auto* checks = new QWidget(page);
    auto* checkColumn = new QVBoxLayout(checks);
    cbVerboseMessages = Named(new QCheckBox(QStringLiteral("Verbose Messages"), checks), "cbVerboseMessages");
    cbImpliedDecimal = Named(new QCheckBox(QStringLiteral("Implied Decimal"), checks), "cbImpliedDecimal");
    cbOldRegCard = Named(new QCheckBox(QStringLiteral("Print Legacy Document"), checks), "cbOldRegCard");
    cbxHoverHelp = Named(new QCheckBox(QStringLiteral("Show Hover Help"), checks), "cbxHoverHelp");
    cbIssueTempTag = Named(new QCheckBox(QStringLiteral("Issue Temp Tag with New Issue Transaction"), checks),
                           "cbIssueTempTag");
    for (QWidget* w : {static_cast<QWidget*>(cbVerboseMessages), static_cast<QWidget*>(cbImpliedDecimal),
                       static_cast<QWidget*>(cbOldRegCard), static_cast<QWidget*>(cbxHoverHelp),
                       static_cast<QWidget*>(cbIssueTempTag)})
        checkColumn->addWidget(w);
    auto* logRow = new QHBoxLayout;
    logRow->addWidget(new QLabel(QStringLiteral("Limit log file size to:"), checks));
    edtLogSize = DigitsEdit(checks, "edtLogSize", 1);
    edtLogSize->setMaximumWidth(30);
    logRow->addWidget(edtLogSize);
    logRow->addWidget(new QLabel(QStringLiteral("mb"), checks));
    logRow->addStretch();
    checkColumn->addLayout(logRow);
    grid->addWidget(checks, 1, 1);

    auto* tag = new QGroupBox(QStringLiteral(" Temporary Tag "), page);
    auto* tagColumn = new QVBoxLayout(tag);
    rbPrintLogo = Named(new QRadioButton(QStringLiteral("Use Default Logo and Company Name"), tag), "rbPrintLogo");
    rbPrintCustomLogo = Named(new QRadioButton(QStringLiteral("Print Custom Logo"), tag), "rbPrintCustomLogo");
    rbPreprinted = Named(new QRadioButton(QStringLiteral("Use Pre-Printed Card Stock"), tag), "rbPreprinted");
    tagColumn->addWidget(rbPrintLogo);
    tagColumn->addWidget(rbPrintCustomLogo);
    tagColumn->addWidget(rbPreprinted);
    tagColumn->addWidget(new QLabel(QStringLiteral("Logo:"), tag));
    cbLogo = Named(new QListWidget(tag), "cbLogo");
    cbLogo->setIconSize(QSize(32, 32));
    cbLogo->setMaximumHeight(90);
    tagColumn->addWidget(cbLogo);
    btnRefreshLogo = Named(new QPushButton(QStringLiteral("Refresh Logo List"), tag), "btnRefreshLogo");
    tagColumn->addWidget(btnRefreshLogo);
    // Switching from one option to another emits toggled twice, once for the button going off and
    // once for the one going on. ApplyLogoEnabling works from the present state alone, so the
    // extra call does no more than repeat it.
    for (QRadioButton* rb : {rbPrintLogo, rbPrintCustomLogo, rbPreprinted})
        connect(rb, &QRadioButton::toggled, this, [this] { ApplyLogoEnabling(); });
    connect(btnRefreshLogo, &QPushButton::clicked, this, &TfrmOptionsMaint::RefreshLogoClick);
    grid->addWidget(tag, 2, 1);

    auto* accounting = new QGroupBox(QStringLiteral(" Accounting Interface Options "), page);
    auto* accountingRow = new QHBoxLayout(accounting);
    rbKpxInterface = Named(new QRadioButton(QStringLiteral("KPX Interface"), accounting), "rbKpxInterface");
    rbRrInterface = Named(new QRadioButton(QStringLiteral("R&&R Interface"), accounting), "rbRrInterface");
    rbNoInterface = Named(new QRadioButton(QStringLiteral("None"), accounting), "rbNoInterface");
    accountingRow->addWidget(rbKpxInterface);
    accountingRow->addWidget(rbRrInterface);
    accountingRow->addWidget(rbNoInterface);
    // clicked is used and not toggled: AccountingClick writes the setting at once, and
    // FillGeneral's setChecked must not trigger that.
    connect(rbKpxInterface, &QRadioButton::clicked, this, [this] { AccountingClick(QStringLiteral("KPX")); });
    connect(rbRrInterface, &QRadioButton::clicked, this, [this] { AccountingClick(QStringLiteral("RR")); });
    connect(rbNoInterface, &QRadioButton::clicked, this, [this] { AccountingClick(QString()); });
    grid->addWidget(accounting, 4, 0, 1, 2);

    grid->addWidget(BuildImportBox(), 0, 2, 5, 1);
    return page;
}

void TfrmOptionsMaint::FillGeneral() {
    edtBackupDir->setText(Settings.BackupDir());
    FitToText(edtBackupDir);
    // Read once and kept: both fields show this value, and TellDailyTime compares with it to tell
    // the clerk's own time from the proposed one.
    FProcTime = Settings.NextDailyProcessingTime();
    dmeProcDate->setDate(FProcTime.date());
    meProcTime->setTime(FProcTime.time());

    // The values have to stand in TKind order, because the loop uses the kind as the index: file
    // days belong to rlBackup and registration days to rlCompleted.
    const int stored[TRetentionList::rlCount] = {
        Settings.FilePurgeDays(),   Settings.RegPurgeDays(),    Settings.InventoryPurgeDays(),
        Settings.InquiryPurgeDays(), Settings.ReportsPurgeDays(), Settings.ImportPurgeDays(),
        Settings.AccountingPurgeDays(), Settings.LogPurgeDays()};
    for (int i = 0; i < TRetentionList::rlCount; ++i) {
        const auto kind = TRetentionList::TKind(i);
        Retention[i]->clear();
        Retention[i]->addItems(TRetentionList::Items(kind, stored[i]));
        // The index comes from the same kind and stored number as the entries above, so it counts
        // an extra entry that was merged in for an unlisted number.
        Retention[i]->setCurrentIndex(TRetentionList::ShownIndex(kind, stored[i]));
    }

    edtLogSize->setText(QString::number(Settings.LogSizeLimit()).left(1));
    (Settings.TemplateOption() == 1 ? rbResetTemplate : rbRetainTemplate)->setChecked(true);
    cbVerboseMessages->setChecked(Settings.MessageDisplay());
    cbImpliedDecimal->setChecked(Settings.ImpliedDecimal());
    cbOldRegCard->setChecked(Settings.PrintOldRegCard());
    cbxHoverHelp->setChecked(Settings.HoverHelp());
    cbIssueTempTag->setChecked(Settings.IssueTempTag());

    // The setting is 1 for a custom logo and 2 for pre-printed stock; 0, like any other number,
    // selects the default logo. StoreOnOk turns the buttons back into the same numbers.
    const int logo = Settings.PrintLogo();
    (logo == 2 ? rbPreprinted : logo == 1 ? rbPrintCustomLogo : rbPrintLogo)->setChecked(true);
    FillLogos();
    if (logo == 1) {
        // An entry's text is the logo's id, so the stored id can be looked up by text. If no entry
        // matches, nothing is selected here.
        const QString id = Settings.LogoId();
        for (int i = 0; i < cbLogo->count(); ++i)
            if (cbLogo->item(i)->text() == id)
                cbLogo->setCurrentRow(i);
    }
    // Applied again now that the list is filled and a logo may be selected: with another option
    // chosen, or with no companies, the list is switched off and the selection dropped.
    ApplyLogoEnabling();

    const QString accounting = Settings.AcctgIntrfcType();
    // A stored type other than these three leaves all the buttons off and both accounting pages
    // hidden. Each page also needs its provider, so a matching type alone does not show it.
    rbKpxInterface->setChecked(accounting == QLatin1String("KPX"));
    rbRrInterface->setChecked(accounting == QLatin1String("RR"));
    rbNoInterface->setChecked(accounting.isEmpty());
    SetPageVisible(pgKpx, Services.KpxAccounting && accounting == QLatin1String("KPX"));
    SetPageVisible(pgRr, Services.RrAccounting && accounting == QLatin1String("RR"));
}

void TfrmOptionsMaint::FillLogos() {
    cbLogo->clear();
    if (!Services.Logos)
        return;
    try {
        for (const auto& [id, path] : Services.Logos()) {
            // A logo whose file does not exist is skipped and the next one tried, while a file
            // that does not load as JPEG ends the list.
            if (!QFileInfo::exists(path))
                continue;
            QImage picture;
            if (!picture.load(path, "JPEG"))
                break;
            // The picture is stretched to the full 32 by 32 square, whatever its proportions, on a
            // white ground.
            QImage icon(32, 32, QImage::Format_RGB888);
            icon.fill(Qt::white);
            QPainter painter(&icon);
            painter.drawImage(QRect(0, 0, 32, 32), picture);
            // Painting has to be finished before the image is turned into the entry's icon.
            painter.end();
            cbLogo->addItem(new QListWidgetItem(QIcon(QPixmap::fromImage(icon)), id));
        }
    } catch (...) {
        // A logo that cannot be shown ends the list; the dialog still opens.
    }
}

void TfrmOptionsMaint::ApplyLogoEnabling() {
    // The custom logo list is usable only with its option chosen and at least one company present.
    // A Companies service that is not set counts as no companies.
    const bool companies = Services.Companies && !Services.Companies().isEmpty();
    const bool enabled = rbPrintCustomLogo->isChecked() && companies;
    cbLogo->setEnabled(enabled);
    btnRefreshLogo->setEnabled(enabled);
    // With the selection gone, StoreOnOk finds no selected logo and leaves the stored logo id
    // alone, so trying another option does not lose it.
    if (!enabled)
        cbLogo->setCurrentRow(-1);
}

void TfrmOptionsMaint::RefreshLogoClick() {
    // Switched off while DoLogo runs. The exception is swallowed below, so the button is switched
    // on again after a failed fetch as well.
    btnRefreshLogo->setEnabled(false);
    try {
        if (Services.DoLogo)
            Services.DoLogo();
    } catch (...) {
        // A failed fetch leaves the logos as they were.
    }
    btnRefreshLogo->setEnabled(true);
}

// Takes effect at the click and not on OK, so Cancel keeps the new type. The two accounting pages
// follow the type in the same way as in FillGeneral.
void TfrmOptionsMaint::AccountingClick(const QString& type) {
    Settings.SetAcctgIntrfcType(type);
    SetPageVisible(pgKpx, Services.KpxAccounting && type == QLatin1String("KPX"));
    SetPageVisible(pgRr, Services.RrAccounting && type == QLatin1String("RR"));
    // Choosing "None" also goes to the company database, if there is one, to disable the
    // interfaces there; the other two types leave that database alone here.
    if (type.isEmpty() && Services.CompanyDatabase)
        if (TDatabase* db = Services.CompanyDatabase())
            TAccountingChoice::DisableInterfaces(*db);
    if (Services.AccountingChanged)
        Services.AccountingChanged();
}

void TfrmOptionsMaint::BackupDirExit() {
    // Leaving the field unchanged creates nothing, so just passing through it does not bring back
    // a stored folder that no longer exists.
    if (!FBackupEdited)
        return;
    EnsureFolder(edtBackupDir->text());
}

// --- Import/Export box ---------------------------------------------------------------------------

QWidget* TfrmOptionsMaint::BuildImportBox() {
    auto* box = new QGroupBox(QStringLiteral(" Import/Export "), this);
    auto* column = new QVBoxLayout(box);
    auto* modes = new QHBoxLayout;
    chkFileImport = Named(new QRadioButton(QStringLiteral("File Import"), box), "chkFileImport");
    chkDirectImport = Named(new QRadioButton(QStringLiteral("Direct Import"), box), "chkDirectImport");
    modes->addWidget(chkFileImport);
    modes->addWidget(chkDirectImport);
    column->addLayout(modes);
    pcImport = Named(new QStackedWidget(box), "pcImport");
    column->addWidget(pcImport);
    // The buttons turn the stack only when clicked; FillImportBox, which sets them from code,
    // selects the page itself.
    connect(chkFileImport, &QRadioButton::clicked, this, [this] { pcImport->setCurrentIndex(0); });
    connect(chkDirectImport, &QRadioButton::clicked, this, [this] { pcImport->setCurrentIndex(1); });

    auto* file = new QWidget(pcImport);
    // Captions over their boxes: the box sits beside the page's two other columns within the screen.
    auto* fileForm = new QFormLayout(file);
    fileForm->setRowWrapPolicy(QFormLayout::WrapAllRows);
    cbImportExt = Named(new QComboBox(file), "cbImportExt");
    cbImportExt->setEditable(true);
    // A typed extension is not added to the list, which lets ExtensionSelected tell the extensions
    // found in the import folder from ones merely typed.
    cbImportExt->setInsertPolicy(QComboBox::NoInsert);
    fileForm->addRow(QStringLiteral("Extension:"), cbImportExt);
    // Builds one row with a field and its button, and sets the two members through the references
    // it is given. The row is returned for the form, while the members stay the way to reach the
    // field and the button.
    auto withBrowse = [this, file](QLineEdit*& edit, QPushButton*& button, const char* name, const char* buttonName) {
        auto* row = new QWidget(file);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        edit = Named(new QLineEdit(row), name);
        button = Named(new QPushButton(QStringLiteral("Browse..."), row), buttonName);
        layout->addWidget(edit, 1);
        layout->addWidget(button);
        return row;
    };
    fileForm->addRow(QStringLiteral("Directory:"), withBrowse(edtImportDir, btnImportDir, "edtImportDir", "btnImportDir"));
    fileForm->addRow(QStringLiteral("Text to XML Mapping File:"),
                     withBrowse(edtXMLFile, btnXMLFile, "edtXMLFile", "btnXMLFile"));
    fileForm->addRow(QStringLiteral("XSLT Mapping File:"),
                     withBrowse(edtXSLTFile, btnXSLTFile, "edtXSLTFile", "btnXSLTFile"));
    chkXMLLogging = Named(new QCheckBox(QStringLiteral("XML Logging"), file), "chkXMLLogging");
    chkShowImportList = Named(new QCheckBox(QStringLiteral("Show Import Registration List"), file), "chkShowImportList");
    chkRetainDeals = Named(new QCheckBox(QStringLiteral("Retain Deals"), file), "chkRetainDeals");
    cbxKPXWebSuite = Named(new QCheckBox(QStringLiteral("KPX Web Suite Import"), file), "cbxKPXWebSuite");
    for (QCheckBox* check : {chkXMLLogging, chkShowImportList, chkRetainDeals, cbxKPXWebSuite})
        fileForm->addRow(check);
    mcbFilImportDefTransType = Named(new TMapComboBox(file), "mcbFilImportDefTransType");
    fileForm->addRow(QStringLiteral("Default import type :"), mcbFilImportDefTransType);
    pcImport->addWidget(file);

    auto* direct = new QWidget(pcImport);
    auto* directForm = new QFormLayout(direct);
    directForm->setRowWrapPolicy(QFormLayout::WrapAllRows);
    CompanyList = Named(new QComboBox(direct), "CompanyList");
    directForm->addRow(QStringLiteral("Company:"), CompanyList);
    cbDMS = Named(new QComboBox(direct), "cbDMS");
    directForm->addRow(QStringLiteral("Dealer System:"), cbDMS);
    edEntpriseID = Named(new QLineEdit(direct), "edEntpriseID");
    edStoreID = Named(new QLineEdit(direct), "edStoreID");
    directForm->addRow(QStringLiteral("Enterprise ID :"), edEntpriseID);
    directForm->addRow(QStringLiteral("Store ID:"), edStoreID);
    auto* directButtons = new QHBoxLayout;
    btnAddOrvinConfgData = Named(new QPushButton(QStringLiteral("Save"), direct), "btnAddOrvinConfgData");
    btnDeleteOrvinConfg = Named(new QPushButton(QStringLiteral("Delete"), direct), "btnDeleteOrvinConfg");
    directButtons->addWidget(btnAddOrvinConfgData);
    directButtons->addWidget(btnDeleteOrvinConfg);
    directForm->addRow(directButtons);
    mcbDirectImpDefaultTransType = Named(new TMapComboBox(direct), "mcbDirectImpDefaultTransType");
    mcbImportBy = Named(new TMapComboBox(direct), "mcbImportBy");
    cbxTemplate = Named(new TMapComboBox(direct), "cbxTemplate");
    directForm->addRow(QStringLiteral("Default Import Type:"), mcbDirectImpDefaultTransType);
    directForm->addRow(QStringLiteral("Import By:"), mcbImportBy);
    directForm->addRow(QStringLiteral("Apply Template to Imported Deals:"), cbxTemplate);
    pcImport->addWidget(direct);
    for (QComboBox* combo : std::initializer_list<QComboBox*>{CompanyList, cbDMS, mcbDirectImpDefaultTransType, mcbImportBy, cbxTemplate})
    {
        // As wide as a usual entry, whatever the longest one.
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(22);
    }

    // The text change comes with each letter typed, and leaving the field comes once. Only leaving
    // clears the mapping files, so half-typed extensions do not cost the user their paths.
    connect(cbImportExt, &QComboBox::currentTextChanged, this, [this] { ExtensionChanged(); });
    connect(cbImportExt->lineEdit(), &QLineEdit::editingFinished, this, &TfrmOptionsMaint::ExtensionExit);
    connect(edtXSLTFile, &QLineEdit::editingFinished, this, &TfrmOptionsMaint::XsltExit);
    connect(chkShowImportList, &QCheckBox::clicked, this, &TfrmOptionsMaint::ShowImportListClick);
    connect(cbxKPXWebSuite, &QCheckBox::clicked, this, &TfrmOptionsMaint::WebSuiteClick);
    // activated reports choices by the user and not setCurrentIndex, so filling these lists and
    // showing a stored configuration do not start the change handlers.
    connect(CompanyList, &QComboBox::activated, this, [this] { CompanyChanged(); });
    connect(cbDMS, &QComboBox::activated, this, [this] { DealerSystemChanged(); });
    connect(btnAddOrvinConfgData, &QPushButton::clicked, this, &TfrmOptionsMaint::SaveDirectImport);
    connect(btnDeleteOrvinConfg, &QPushButton::clicked, this, &TfrmOptionsMaint::DeleteDirectImport);
    // The focus test keeps the message away while the program fills the list, when it is empty for
    // a moment. Only a user who empties the field is told.
    connect(mcbImportBy, &TMapComboBox::Change, this, [this] {
        if (!mcbImportBy->hasFocus())
            return;
        if (mcbImportBy->currentIndex() < 0)
            ImportByExit();
    });
    connect(btnImportDir, &QPushButton::clicked, this, [this] {
        // The dialog starts in the folder typed in the field if it exists, otherwise in the
        // current directory.
        const QString start = QFileInfo(edtImportDir->text()).isDir() ? edtImportDir->text() : QDir::currentPath();
        const QString folder = QFileDialog::getExistingDirectory(this, QString(), start);
        if (!folder.isEmpty()) {
            // The folder is kept with a slash at its end: a choice of /data/in becomes /data/in/.
            edtImportDir->setText(QDir(folder).absolutePath() + QLatin1Char('/'));
            FitToText(edtImportDir);
        }
        // This dialog sets the current directory to the data root, unlike the backup directory's
        // button, which uses the program folder.
        QDir::setCurrent(TPlatformFolders::DataRoot());
    });
    // Shared by both mapping buttons, whose handlers capture it by value because this local is
    // gone once the box is built. The field, suffix and title differ from button to button.
    auto mappingBrowse = [this](QLineEdit* edit, const QString& suffix, const QString& kind) {
        const QString ext = cbImportExt->currentText().trimmed();
        // Starts beside the present mapping file, or in the import directory when the field is
        // blank. The folder is created first so that the dialog has a place to open in.
        QString folder = edit->text().trimmed().isEmpty() ? edtImportDir->text() : QFileInfo(edit->text()).absolutePath();
        EnsureFolder(folder);
        // The extension becomes part of the file pattern: with "ABC" and the suffix ltm the dialog
        // offers files matching *ABC.ltm.
        QFileDialog dialog(this, QStringLiteral("Select ") + ext + QLatin1Char(' ') + kind, folder,
                           kind.startsWith(QLatin1String("XML")) ? QStringLiteral("Text to XML mapping (*%1.%2)").arg(ext, suffix)
                                                                : QStringLiteral("XSLT mapping (*%1.%2)").arg(ext, suffix));
        dialog.setDefaultSuffix(suffix);
        dialog.setFileMode(QFileDialog::ExistingFile);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            edit->setText(dialog.selectedFiles().constFirst());
    };
    connect(btnXMLFile, &QPushButton::clicked, this,
            [this, mappingBrowse] { mappingBrowse(edtXMLFile, QStringLiteral("ltm"), QStringLiteral("XML Mapping file")); });
    connect(btnXSLTFile, &QPushButton::clicked, this, [this, mappingBrowse] {
        mappingBrowse(edtXSLTFile, QStringLiteral("xslt"), QStringLiteral("XSLT Mapping file"));
        // Setting the path from code does not emit editingFinished, so the enabling, which depends
        // on the XSLT path, is applied here.
        ApplyImportEnabling();
    });
    return box;
}

void TfrmOptionsMaint::FillImportBox() {
    const QString mode = Settings.ImportOrvinType();
    chkFileImport->setChecked(mode == QLatin1String("F"));
    chkDirectImport->setChecked(mode == QLatin1String("D"));
    // A stored mode other than "F" or "D" checks neither button and shows the file page.
    pcImport->setCurrentIndex(mode == QLatin1String("D") ? 1 : 0);

    // A path given by the environment wins; otherwise the IMPORT folder below the program folder
    // is searched for extensions.
    const QString importFolder = Settings.Environment().ImportPath.isEmpty()
                                     ? TPlatformFolders::ProgramFolder() + QStringLiteral("/IMPORT/")
                                     : Settings.Environment().ImportPath;
    const QStringList extensions = TImportSettings::ExtensionList(importFolder);
    {
        // Blocked so that each step of refilling does not run ExtensionChanged. The enabling is
        // applied once further down, when the fields it looks at hold their values.
        const QSignalBlocker block(cbImportExt);
        cbImportExt->clear();
        cbImportExt->addItems(extensions);
        const int at = cbImportExt->findText(Settings.DealImportExt(), Qt::MatchExactly);
        cbImportExt->setCurrentIndex(at);
        // A stored extension that is not in the list is not shown: the field is emptied instead of
        // keeping the text.
        if (at < 0)
            cbImportExt->setEditText(QString());
    }
    // The starting point for ExtensionExit. If it did not match the shown text, the first time the
    // user left the field would count as a change and clear both mapping files.
    FLastExtension = cbImportExt->currentText();
    edtImportDir->setText(Settings.DealImportDir());
    FitToText(edtImportDir);
    // With no extensions found there is nothing to import, and the folder is not created.
    if (!extensions.isEmpty())
        EnsureFolder(edtImportDir->text());
    edtXMLFile->setText(Settings.ImportXMLFile());
    edtXSLTFile->setText(Settings.ImportXSLTFile());
    FitToText(edtXMLFile);
    FitToText(edtXSLTFile);
    chkXMLLogging->setChecked(Settings.ImportXMLLogging());
    chkShowImportList->setChecked(Settings.ImportDialogSetting());
    chkRetainDeals->setChecked(Settings.ImportRetainDeals());
    // The box is ticked only if the service is set and says so; without the service it is off.
    cbxKPXWebSuite->setChecked(Services.WebSuiteEnabled && Services.WebSuiteEnabled());
    FillMap(mcbFilImportDefTransType, TImportSettings::TransTypeItems());
    mcbFilImportDefTransType->SetComboValue(Settings.FileImpDefaultImportTransType());
    ApplyImportEnabling();

    // Direct import.
    FCompanies = Services.Companies ? Services.Companies() : QList<TImportCompany>();
    if (Services.ConsolidatedDealers)
        for (TImportCompany dealer : Services.ConsolidatedDealers()) {
            // The offset marks the dealer's id in the list it now shares with the companies. It is
            // added to a copy, so the service's own data keeps its ids.
            dealer.Id += TImportSettings::ConsolidatedOffset;
            FCompanies << dealer;
        }
    CompanyList->clear();
    // Row n of the list is FCompanies[n]. CurrentCmf and CompanyChanged go by the row number, so
    // the two have to keep the same order.
    for (const TImportCompany& company : FCompanies)
        CompanyList->addItem(company.Name, company.Id);
    const QString current = Services.CurrentCompanyName ? Services.CurrentCompanyName() : QString();
    // A current company that is not in the list gives -1, so none is selected and CompanyChanged
    // leaves the dealer system and both ids empty.
    CompanyList->setCurrentIndex(CompanyList->findText(current, Qt::MatchExactly));
    btnAddOrvinConfgData->setEnabled(CompanyList->count() > 0);
    btnDeleteOrvinConfg->setEnabled(CompanyList->count() > 0);
    // Has to exist before CompanyChanged runs, since that gives it the dealer systems and then
    // asks it what to show.
    DirectConfig = std::make_unique<TDirectImportConfig>(Settings, QList<TDealerSystem>());
    CompanyChanged();
    FillMap(mcbDirectImpDefaultTransType, TImportSettings::TransTypeItems());
    mcbDirectImpDefaultTransType->SetComboValue(Settings.DirectImpDefaultImportTransType());
    FillMap(mcbImportBy, TImportSettings::ImportByItems());
    mcbImportBy->SetComboValue(Settings.DirectImpDefaultImportBy());
    QStringList templates{QStringLiteral("<none>|0")};
    if (Services.Templates)
        templates << Services.Templates();
    FillMap(cbxTemplate, templates);
    cbxTemplate->SetComboValue(Settings.ImportLastTemplateId());
    if (cbxTemplate->currentIndex() < 0)
        cbxTemplate->setCurrentIndex(0);
}

bool TfrmOptionsMaint::ExtensionSelected() const {
    const QString text = cbImportExt->currentText();
    // A typed extension counts as selected once it is exactly one of the entries, even if it was
    // not picked from the list.
    return !text.isEmpty() && cbImportExt->findText(text, Qt::MatchExactly) >= 0;
}

// The one place that decides what the file import fields allow. Handlers call it after a change to
// the extension, the XSLT path or the list box, as TImportSettings::Enabling works from these.
void TfrmOptionsMaint::ApplyImportEnabling() {
    const QString ext = cbImportExt->currentText();
    const auto e = TImportSettings::Enabling(ext, ExtensionSelected(), edtXSLTFile->text(), chkShowImportList->isChecked());
    for (QWidget* w : {static_cast<QWidget*>(edtImportDir), static_cast<QWidget*>(edtXMLFile),
                       static_cast<QWidget*>(edtXSLTFile), static_cast<QWidget*>(btnImportDir),
                       static_cast<QWidget*>(btnXMLFile), static_cast<QWidget*>(btnXSLTFile)})
        w->setEnabled(e.FolderAndMapping);
    chkXMLLogging->setEnabled(e.XmlLogging);
    chkShowImportList->setEnabled(e.ShowList);
    chkRetainDeals->setEnabled(e.RetainDeals);
    // Without the web-suite module there is no flag to keep: the box stays off.
    cbxKPXWebSuite->setEnabled(e.WebSuiteBox && Services.SetWebSuiteEnabled);
    // Three things are needed: a provider for the page, an extension that allows the box, and the
    // tick itself. Changing the extension can therefore hide the page although the box is still
    // ticked.
    SetPageVisible(pgWebSuite, Services.WebSuite && e.WebSuiteBox && cbxKPXWebSuite->isChecked());
}

void TfrmOptionsMaint::ExtensionChanged() {
    // Set back to the stored flag before the enabling runs, because the enabling reads the tick to
    // decide whether the web-suite page shows.
    cbxKPXWebSuite->setChecked(Services.WebSuiteEnabled && Services.WebSuiteEnabled());
    ApplyImportEnabling();
}

void TfrmOptionsMaint::ExtensionExit() {
    const QString text = cbImportExt->currentText();
    // The mapping files belong to the extension. Going from "ABC" to "ABD" clears both, while
    // leaving the field with the text it had before keeps them.
    if (text != FLastExtension) {
        edtXMLFile->clear();
        edtXSLTFile->clear();
    }
    FLastExtension = text;
    ApplyImportEnabling();
}

void TfrmOptionsMaint::XsltExit() { ApplyImportEnabling(); }

void TfrmOptionsMaint::ShowImportListClick() {
    ApplyImportEnabling();
    chkRetainDeals->setChecked(chkRetainDeals->isEnabled() && !Settings.ImportRetainDeals());
}

void TfrmOptionsMaint::WebSuiteClick() {
    // Stored at the click and once more on OK, so Cancel does not take the change back.
    if (Services.SetWebSuiteEnabled)
        Services.SetWebSuiteEnabled(cbxKPXWebSuite->isChecked());
    SetPageVisible(pgWebSuite, Services.WebSuite && cbxKPXWebSuite->isEnabled() && cbxKPXWebSuite->isChecked());
}

// Gives an empty text when no company is selected, which the callers that show or change a dealer
// system take as nothing to do.
QString TfrmOptionsMaint::CurrentCmf() const {
    const int at = CompanyList->currentIndex();
    return at >= 0 && at < FCompanies.size() ? FCompanies[at].Cmf : QString();
}

void TfrmOptionsMaint::CompanyChanged() {
    const int at = CompanyList->currentIndex();
    // No selection counts as not salvage. The flag goes to ReadDealerSystems, so the dealer
    // systems have to be read again for each company chosen.
    const bool salvage = at >= 0 && at < FCompanies.size() && FCompanies[at].Salvage;
    const QString tablePath = Settings.Environment().TblsPath.isEmpty()
                                  ? TPlatformFolders::DataRoot() + QStringLiteral("/Platewell/TBLS/")
                                  : Settings.Environment().TblsPath;
    DirectConfig->SetSystems(
        TImportSettings::ReadDealerSystems(QDir(tablePath).filePath(TImportSettings::DealerSystemFile), salvage));
    cbDMS->clear();
    // The rows follow Systems(), so the combo box's index and the system index used by
    // DirectConfig are the same number.
    for (const TDealerSystem& system : DirectConfig->Systems())
        cbDMS->addItem(system.Description, system.Code);
    ShowDirectConfig();
}

void TfrmOptionsMaint::ShowDirectConfig() {
    const QString cmf = CurrentCmf();
    // Without a company code there is no configuration to show, so the fields left from the
    // company shown before are emptied.
    if (cmf.trimmed().isEmpty()) {
        cbDMS->setCurrentIndex(-1);
        edEntpriseID->clear();
        edStoreID->clear();
        return;
    }
    const auto shown = DirectConfig->Show(cmf);
    cbDMS->setCurrentIndex(shown.SystemIndex);
    edEntpriseID->setText(shown.EnterpriseId);
    edStoreID->setText(shown.StoreId);
}

void TfrmOptionsMaint::DealerSystemChanged() {
    const QString cmf = CurrentCmf();
    if (cmf.trimmed().isEmpty())
        return;
    bool salvage = false;
    // The ids now in the fields go along with the new system, and the answer says what to show
    // next. The system index is set again because the answer may differ from what the user picked.
    const auto shown =
        DirectConfig->ChangeDealerSystem(cmf, cbDMS->currentIndex(), edEntpriseID->text(), edStoreID->text(), salvage);
    // The flag is set by the call above; the default import type then changes to "LS" in the box,
    // and is stored with the other import values on OK.
    if (salvage)
        mcbDirectImpDefaultTransType->SetComboValue(QStringLiteral("LS"));
    cbDMS->setCurrentIndex(shown.SystemIndex);
    edEntpriseID->setText(shown.EnterpriseId);
    edStoreID->setText(shown.StoreId);
}

void TfrmOptionsMaint::SaveDirectImport() {
    DirectConfig->Save(CurrentCmf(), cbDMS->currentIndex(), edEntpriseID->text(), edStoreID->text());
}

void TfrmOptionsMaint::DeleteDirectImport() {
    // The fields are shown afresh only after something was deleted; otherwise they keep what the
    // user typed.
    if (DirectConfig->Delete(CurrentCmf(), cbDMS->currentIndex()))
        ShowDirectConfig();
}

void TfrmOptionsMaint::ImportByExit() {
    if (mcbImportBy->currentIndex() >= 0)
        return;
    TMessages::Instance().MessageDlg(QStringLiteral("Import By can not be empty."), TMsgKind::Error, TMsgButtons::Ok);
    // The list may not stay empty, so after the message "DN" is selected and the field gets the
    // focus back.
    mcbImportBy->SetComboValue(QStringLiteral("DN"));
    mcbImportBy->setFocus();
}

// A comparable picture of the import choice: the extension, the two modes, the dealer system and
// the company. Folders, mapping files and check boxes are left out, so changing only those does
// not count as a new choice in StoreOnOk.
QStringList TfrmOptionsMaint::ImportChoice() const {
    const TImportSettings::TBox box = ImportBox();
    return {box.Extension, QString::number(box.ExtensionSelected), QString::number(box.FileImport),
            QString::number(box.DirectImport), QString::number(box.DealerSystemSelected), cbDMS->currentText(),
            CompanyList->currentText()};
}

// Gathers the widgets' present values in one plain structure, which lets TImportSettings store
// them without knowing the dialog. The four code lists go through SelectedCode, so an empty
// selection arrives as an empty text.
TImportSettings::TBox TfrmOptionsMaint::ImportBox() const {
    TImportSettings::TBox box;
    box.Extension = cbImportExt->currentText();
    box.ExtensionSelected = ExtensionSelected();
    box.ImportDir = edtImportDir->text();
    box.XmlFile = edtXMLFile->text();
    box.XsltFile = edtXSLTFile->text();
    box.XmlLogging = chkXMLLogging->isChecked();
    box.ShowList = chkShowImportList->isChecked();
    box.RetainDeals = chkRetainDeals->isChecked();
    box.FileImport = chkFileImport->isChecked();
    box.DirectImport = chkDirectImport->isChecked();
    box.DealerSystemSelected = cbDMS->currentIndex() >= 0;
    box.FileTransType = SelectedCode(mcbFilImportDefTransType);
    box.DirectTransType = SelectedCode(mcbDirectImpDefaultTransType);
    box.ImportBy = SelectedCode(mcbImportBy);
    box.TemplateId = SelectedCode(cbxTemplate);
    return box;
}

// --- Printer page --------------------------------------------------------------------------------

QWidget* TfrmOptionsMaint::BuildPrinter() {
    auto* page = new QWidget(this);
    auto* row = new QHBoxLayout(page);
    auto* tabs = Named(new QTabWidget(page), "pcPrinters");
    tabs->setTabPosition(QTabWidget::South);
    row->addWidget(tabs, 1);
    // One tab for each group, in Groups() order. FillPrinter matches the loaded values to the tabs
    // by position, so nothing may be left out or reordered here.
    for (const auto& group : TPrinterPageRules::Groups()) {
        auto* tab = new QWidget(tabs);
        auto* column = new QVBoxLayout(tab);
        auto* box = new QGroupBox(QString::fromLatin1(group.Caption), tab);
        auto* form = new QFormLayout(box);
        TPrinterTab printer;
        printer.Group = group.Number;
        printer.Paper = new TPaperBinCombo(box);
        printer.Printer = new TPrinterCombo(box, Services.Printers);
        printer.Printer->setObjectName(QStringLiteral("cbPrinter%1").arg(group.Number));
        printer.Paper->setObjectName(QStringLiteral("cbPaper%1").arg(group.Number));
        printer.Printer->SetPaperBinCombo(printer.Paper);
        form->addRow(QStringLiteral("Printer:"), printer.Printer);
        form->addRow(QStringLiteral("Paper:"), printer.Paper);
        column->addWidget(box);
        // Groups without margins get no Left and Top fields. FillPrinter and StoreOnOk test Left
        // and take it to stand for both.
        if (group.Margins) {
            auto* details = new QGroupBox(QStringLiteral(" Details "), tab);
            auto* detailForm = new QFormLayout(details);
            printer.Left = DigitsEdit(details, "edtLeft");
            printer.Top = DigitsEdit(details, "edtTop");
            // Replaces the name given by DigitsEdit with one that carries the group number, as
            // several tabs can have these fields.
            printer.Left->setObjectName(QStringLiteral("edtLeft%1").arg(group.Number));
            printer.Top->setObjectName(QStringLiteral("edtTop%1").arg(group.Number));
            detailForm->addRow(QStringLiteral("Left:"), printer.Left);
            detailForm->addRow(QStringLiteral("Top:"), printer.Top);
            column->addWidget(details);
        }
        // The test button belongs to the temporary tag. TestPrinterClick reads this group's margin
        // fields without testing them, so the group has to keep its margins.
        if (group.Number == 3) {
            btnTestPrinter = Named(new QPushButton(QStringLiteral("Test Printer"), tab), "btnTestPrinter");
            connect(btnTestPrinter, &QPushButton::clicked, this, &TfrmOptionsMaint::TestPrinterClick);
            column->addWidget(btnTestPrinter);
        }
        // FillPrinter and StoreOnOk use these two buttons without a test, so group 1 has to stay
        // in the list of groups.
        if (group.Number == 1) {
            auto* inquiry = new QGroupBox(QStringLiteral(" Inquiry Reports "), tab);
            auto* inquiryRow = new QHBoxLayout(inquiry);
            rbInqRptsDisplay = Named(new QRadioButton(QStringLiteral("Display"), inquiry), "rbInqRptsDisplay");
            rbInqRptsPrint = Named(new QRadioButton(QStringLiteral("Print"), inquiry), "rbInqRptsPrint");
            inquiryRow->addWidget(rbInqRptsDisplay);
            inquiryRow->addWidget(rbInqRptsPrint);
            column->addWidget(inquiry);
        }
        column->addStretch();
        tabs->addTab(tab, QString::fromLatin1(group.Tab));
        PrinterTabs << printer;
    }

    auto* options = new QGroupBox(QStringLiteral(" Reports Options "), page);
    auto* optionColumn = new QVBoxLayout(options);
    ckbPullTicket = Named(new QCheckBox(QStringLiteral("Print Pull Tickets"), options), "ckbPullTicket");
    ckbRenewal = Named(new QCheckBox(QStringLiteral("Print Renewal Report"), options), "ckbRenewal");
    ckbFull = Named(new QCheckBox(QStringLiteral("Print Full Report"), options), "ckbFull");
    optionColumn->addWidget(ckbPullTicket);
    optionColumn->addWidget(ckbRenewal);
    optionColumn->addWidget(ckbFull);
    auto* full = new QGroupBox(QStringLiteral(" Full Reports "), options);
    auto* fullRow = new QHBoxLayout(full);
    rbFullRptsDisplay = Named(new QRadioButton(QStringLiteral("Display"), full), "rbFullRptsDisplay");
    rbFullRptsPrint = Named(new QRadioButton(QStringLiteral("Print"), full), "rbFullRptsPrint");
    fullRow->addWidget(rbFullRptsDisplay);
    fullRow->addWidget(rbFullRptsPrint);
    optionColumn->addWidget(full);
    ckbDPCD = Named(new QCheckBox(QStringLiteral("Display the Print Confirmation Dialog"), options), "ckbDPCD");
    optionColumn->addWidget(ckbDPCD);
    optionColumn->addStretch();
    connect(ckbFull, &QCheckBox::toggled, this, [this] { ApplyFullReportEnabling(); });
    row->addWidget(options);
    return page;
}

void TfrmOptionsMaint::ApplyFullReportEnabling() {
    rbFullRptsDisplay->setEnabled(ckbFull->isChecked());
    rbFullRptsPrint->setEnabled(ckbFull->isChecked());
}

void TfrmOptionsMaint::FillPrinter() {
    try {
        const auto values = PrinterRules->Load();
        // Stops at the shorter of the two lists, so a tab without loaded values keeps its empty
        // fields.
        for (int i = 0; i < PrinterTabs.size() && i < values.size(); ++i) {
            TPrinterTab& tab = PrinterTabs[i];
            // The printer goes first because the paper list is tied to it through
            // SetPaperBinCombo; showEvent keeps the same order.
            tab.Printer->SetPrinterName(values[i].Printer);
            tab.Paper->SetPaperBin(values[i].PaperIndex);
            if (tab.Left) {
                tab.Left->setText(values[i].Left);
                tab.Top->setText(values[i].Top);
            }
        }
    } catch (...) {
        // Whatever was filled stays; the dialog opens anyway.
    }
    ckbPullTicket->setChecked(Settings.RPTPullTicket());
    ckbRenewal->setChecked(Settings.RPTRenewal());
    ckbFull->setChecked(Settings.RPTFull());
    // The setting is 1 for display and 2 for print. Any other number leaves both buttons off, and
    // OK then stores 1 unless the user picks print.
    rbFullRptsDisplay->setChecked(Settings.FullPrint() == 1);
    rbFullRptsPrint->setChecked(Settings.FullPrint() == 2);
    ckbDPCD->setChecked(Settings.RPTdpcd());
    // Without the service the inquiry reports are shown as displayed.
    const int inquiry = Services.InqPrint ? Services.InqPrint() : 1;
    rbInqRptsDisplay->setChecked(inquiry == 1);
    rbInqRptsPrint->setChecked(inquiry == 2);
    // Needed besides the toggled connection: when the full report is off, the box was unticked
    // already, no signal comes, and the two buttons would stay enabled.
    ApplyFullReportEnabling();
}

void TfrmOptionsMaint::TestPrinterClick() {
    // The margins are written first because TestPrint takes no values: the page it prints can only
    // use what is stored. This happens without OK, so Cancel does not bring the former margins
    // back.
    for (const TPrinterTab& tab : PrinterTabs)
        if (tab.Group == 3)
            PrinterRules->StoreTestMargins(tab.Left->text(), tab.Top->text());
    if (Services.TestPrint)
        Services.TestPrint();
}

// --- Station and Remote Title Clerk pages ---------------------------------------------------------

QWidget* TfrmOptionsMaint::BuildStation() {
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    TypeGroup = Named(new QGroupBox(QStringLiteral(" Station Type Selection "), page), "TypeGroup");
    auto* typeColumn = new QVBoxLayout(TypeGroup);
    TypeButtons = new QButtonGroup(this);
    const char* const types[] = {"&Single Station", "&F&&I Station", "&Central Title Clerk Station",
                                 "&Remote Title Clerk Station"};
    // The button's id is the station type as the settings store it, 0 to 3, so checkedId can be
    // used as the type. TStationRules::Enabling relies on 2 being the central and 3 the remote
    // station.
    for (int i = 0; i < 4; ++i) {
        auto* rb = new QRadioButton(QString::fromLatin1(types[i]), TypeGroup);
        rb->setObjectName(QStringLiteral("rbStationType%1").arg(i));
        TypeButtons->addButton(rb, i);
        typeColumn->addWidget(rb);
    }
    connect(TypeButtons, &QButtonGroup::idClicked, this, [this] { StationTypeClick(); });
    top->addWidget(TypeGroup, 1);
    btnPassword = Named(new QPushButton(QStringLiteral("&Password"), page), "btnPassword");
    connect(btnPassword, &QPushButton::clicked, this, &TfrmOptionsMaint::PasswordClick);
    top->addWidget(btnPassword, 0, Qt::AlignTop);
    column->addLayout(top);

    gbStations = Named(new QGroupBox(QStringLiteral(" Define Stations "), page), "gbStations");
    auto* stationColumn = new QVBoxLayout(gbStations);
    grdStations = Named(new QTableWidget(0, 3, gbStations), "grdStations");
    grdStations->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Security Code"),
                                            QStringLiteral("Terminal ID")});
    grdStations->horizontalHeader()->setStretchLastSection(true);
    grdStations->setSelectionBehavior(QAbstractItemView::SelectRows);
    stationColumn->addWidget(grdStations);
    auto* stationButtons = new QHBoxLayout;
    btnAddStation = Named(new QPushButton(QStringLiteral("&Add"), gbStations), "btnAddStation");
    btnDeleteStation = Named(new QPushButton(QStringLiteral("&Delete"), gbStations), "btnDeleteStation");
    stationButtons->addWidget(btnAddStation);
    stationButtons->addWidget(btnDeleteStation);
    stationButtons->addStretch();
    stationColumn->addLayout(stationButtons);
    column->addWidget(gbStations, 1);
    connect(btnAddStation, &QPushButton::clicked, this, &TfrmOptionsMaint::AddStation);
    connect(btnDeleteStation, &QPushButton::clicked, this, &TfrmOptionsMaint::DeleteStation);
    connect(grdStations, &QTableWidget::cellChanged, this, &TfrmOptionsMaint::StationCellChanged);
    // Going to another row saves the one being edited; moving between the cells of a row does not,
    // so a station is checked as a whole and not field by field.
    connect(grdStations, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        if (previous != row && FEditedStationRow == previous)
            PostStationRow();
    });
    // The grid is the delegate's parent for two reasons: setItemDelegate takes no ownership, and
    // the delegate finds the grid through parent() when Tab leaves the last cell.
    grdStations->setItemDelegate(new TStationDelegate([this](int row) { return CanEditStation(row); }, grdStations));
    grdStations->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                 QAbstractItemView::AnyKeyPressed);
    grdStations->installEventFilter(this);
    return page;
}

void TfrmOptionsMaint::FillStations() {
    // Kept so that StoreOnOk writes the type only if it changed, and so that showEvent can select
    // it again.
    FOpeningStationType = Settings.StationType();
    // Filling cells emits cellChanged just as typing does. The flag keeps StationCellChanged from
    // marking each loaded row as edited.
    FFillingStations = true;
    grdStations->setRowCount(0);
    if (Stations) {
        try {
            for (const TStationRow& station : Stations->Load()) {
                const int row = grdStations->rowCount();
                grdStations->insertRow(row);
                grdStations->setItem(row, 0, new QTableWidgetItem(station.Name));
                grdStations->setItem(row, 1, new QTableWidgetItem(station.SecurityCode));
                grdStations->setItem(row, 2, new QTableWidgetItem(station.TerminalId));
                // The id travels with the name cell. A row added by hand has no such value, which
                // StationAt reads as 0, the mark of a station not saved yet.
                grdStations->item(row, 0)->setData(Qt::UserRole, station.Id);
            }
        } catch (const std::exception&) {
            // A company without its station table shows an empty list.
        }
    }
    FFillingStations = false;
    FEditedStationRow = -1;
    // A stored type without a button selects nothing; checkedId is then -1, and StoreOnOk leaves
    // the stored type alone.
    if (QAbstractButton* rb = TypeButtons->button(FOpeningStationType))
        rb->setChecked(true);
    ApplyStationRules();
}

TStationRow TfrmOptionsMaint::StationAt(int row) const {
    TStationRow station;
    // A cell without an item reads as empty text.
    auto text = [this, row](int column) {
        QTableWidgetItem* item = grdStations->item(row, column);
        return item ? item->text() : QString();
    };
    if (QTableWidgetItem* item = grdStations->item(row, 0))
        station.Id = item->data(Qt::UserRole).toLongLong();
    station.Name = text(0);
    station.SecurityCode = text(1);
    station.TerminalId = text(2);
    return station;
}

// Decides for the grid's delegate whether a cell may open, and marks the row as the one being
// edited when it may. A refused row stays unmarked, so the question comes again at the next try.
bool TfrmOptionsMaint::CanEditStation(int row) {
    if (!Stations || !gbStations->isEnabled())
        return false;
    // The row was allowed before, so further cells open without asking about inventory records
    // again. Without this the question would come for each cell.
    if (row == FEditedStationRow)
        return true;
    const TStationRow station = StationAt(row);
    // A new row has no id and skips the rules, which are about stations already in the table.
    if (station.Id > 0 && !Stations->CanEdit(station))
        return false;
    // Asked once per row being edited.
    FEditedStationRow = row;
    return true;
}

void TfrmOptionsMaint::StationCellChanged(int row, int column) {
    if (FFillingStations)
        return;
    if (QTableWidgetItem* item = grdStations->item(row, column)) {
        const QString upper = item->text().toUpper();
        if (upper != item->text()) {
            // Writing the upper-case text would emit cellChanged again from inside its own
            // handler. The text is also written only when it differs.
            const QSignalBlocker block(grdStations);
            item->setText(upper);
        }
    }
    // Marks the row even if the change did not come through the delegate, such as a value set from
    // code, so that it is saved when the row is left.
    FEditedStationRow = row;
}

// Saves the row being edited, if there is one. It is called when the row changes, when the grid
// loses the focus, before a row is added and when the dialog ends, so it has to do nothing when no
// row is marked.
void TfrmOptionsMaint::PostStationRow() {
    const int row = FEditedStationRow;
    if (row < 0 || row >= grdStations->rowCount() || !Stations)
        return;
    // Cleared before saving because a message box shown by the rules takes the focus from the
    // grid, and the focus handler would otherwise post the same row a second time.
    FEditedStationRow = -1;
    TStationRow station = StationAt(row);
    if (station.Name.trimmed().isEmpty()) {
        // A new row left without a name is dropped without a message, as if it had not been added.
        if (station.Id <= 0) {
            grdStations->removeRow(row);
            return;
        }
        // An existing station is not emptied: the rules refuse the name and the row is reloaded.
    }
    // The full checks apply only while the user can see and correct the row. Saving from another
    // page still refuses duplicate names and terminal IDs.
    const bool checks = pcOptions->currentIndex() == pgStation && gbStations->isEnabled();
    bool saved = false;
    try {
        // Save may change the station it is given: it can restore the name, propose a terminal ID
        // or fill in the new id. The code below therefore writes the station back into the row.
        saved = Stations->Save(station, checks);
    } catch (const std::exception& e) {
        TMessages::Instance().MessageDlg(QString::fromUtf8(e.what()), TMsgKind::Error, TMsgButtons::Ok);
    }
    if (!saved) {
        // A new row refused while its page is not showing is removed, because the user could not
        // correct it there.
        if (station.Id <= 0 && !checks) {
            grdStations->removeRow(row);
            return;
        }
        // The row keeps what the rules left in it and stays the row being edited.
        const QSignalBlocker block(grdStations);
        if (QTableWidgetItem* item = grdStations->item(row, 0))
            item->setText(station.Name);
        if (QTableWidgetItem* item = grdStations->item(row, 2))
            item->setText(station.TerminalId);
        FEditedStationRow = row;
        if (checks)
            grdStations->setFocus();
        return;
    }
    // Without the block, writing the name back would reach StationCellChanged and mark the saved
    // row as edited again.
    const QSignalBlocker block(grdStations);
    grdStations->item(row, 0)->setText(station.Name);
    // From now on the row has its id, so the next save updates the station instead of inserting it
    // once more.
    grdStations->item(row, 0)->setData(Qt::UserRole, station.Id);
    if (checks)
        grdStations->setFocus();
}

// Brings the page in line with the lock and the type now selected. It has to run after a change to
// either: at filling, at the first showing, after the password and at each click on a type.
void TfrmOptionsMaint::ApplyStationRules() {
    const int type = TypeButtons->checkedId();
    const auto lock = TStationRules::Enabling(FUnlocked, type);
    TypeGroup->setEnabled(lock.TypeGroup);
    gbStations->setEnabled(lock.Stations);
    grdStations->setEnabled(lock.Stations);
    btnAddStation->setEnabled(lock.AddDelete);
    btnDeleteStation->setEnabled(lock.AddDelete);
    SetPageVisible(pgRemoteTC, lock.RemotePage);
}

void TfrmOptionsMaint::PasswordClick() {
    // Without the service, or when it refuses, the page stays locked and the button can be tried
    // again.
    if (!Services.SupportAccess || !Services.SupportAccess(this))
        return;
    FUnlocked = true;
    ApplyStationRules();
    // The lock is open for as long as this dialog lives, so there is nothing left to ask for.
    btnPassword->setEnabled(false);
}

void TfrmOptionsMaint::StationTypeClick() { ApplyStationRules(); }

void TfrmOptionsMaint::AddStation() {
    if (!btnAddStation->isEnabled())
        return;
    // Only one row can be under edit, so the present one is posted before the new row takes its
    // place.
    PostStationRow();
    const int row = grdStations->rowCount();
    // The empty cells are set under the flag, so that StationCellChanged does not handle them as
    // typing.
    FFillingStations = true;
    grdStations->insertRow(row);
    for (int column = 0; column < 3; ++column)
        grdStations->setItem(row, column, new QTableWidgetItem(QString()));
    FFillingStations = false;
    // Set before the current cell moves: the row-change handler then finds the new row marked and
    // not the one being left, and posts nothing. It also opens the new row's cells without a
    // question.
    FEditedStationRow = row;
    grdStations->setCurrentCell(row, 0);
    grdStations->setFocus();
}

void TfrmOptionsMaint::DeleteStation() {
    if (!btnDeleteStation->isEnabled() || !Stations)
        return;
    const QList<QTableWidgetItem*> marked = grdStations->selectedItems();
    // A selected row goes before the current cell; the current row is used only when nothing is
    // selected.
    int row = marked.isEmpty() ? grdStations->currentRow() : marked.constFirst()->row();
    if (row < 0)
        return;
    // A new row still being edited is not in the table, so it goes without a question.
    if (FEditedStationRow == row && StationAt(row).Id <= 0) {
        // Cleared before the row is removed, because removing it moves the current cell, and the
        // row-change handler would otherwise try to save the row on its way out. The branch below
        // does the same.
        FEditedStationRow = -1;
        grdStations->removeRow(row);
        return;
    }
    // The rules ask and show their own messages, so a false result needs nothing more here.
    if (Stations->Delete(StationAt(row))) {
        if (FEditedStationRow == row)
            FEditedStationRow = -1;
        grdStations->removeRow(row);
    }
}

QWidget* TfrmOptionsMaint::BuildRemoteTCPage() {
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    const char* const headers[] = {"Owner Type", "Vehicle Type", "Registration Type", "", "Make"};
    for (int c = 0; c < 5; ++c)
        grid->addWidget(new QLabel(QString::fromLatin1(headers[c]), page), 0, c);
    for (int line = 0; line < 4; ++line) {
        TFilterLine& f = FilterLines[line];
        f.OwnerType = new TMapComboBox(page);
        f.VehicleType = new TMapComboBox(page);
        f.RegType = new TMapComboBox(page);
        f.Exclude = new QCheckBox(QStringLiteral("Not"), page);
        f.Exclude->setToolTip(QStringLiteral("Select to exclude make type"));
        f.Make = new QComboBox(page);
        f.Make->setEditable(true);
        // The object names count from 1 while FilterLines counts from 0. The grid rows below are
        // also one higher than the line, as row 0 holds the headings.
        f.OwnerType->setObjectName(QStringLiteral("cbOwnerType%1").arg(line + 1));
        f.VehicleType->setObjectName(QStringLiteral("cbVehType%1").arg(line + 1));
        f.RegType->setObjectName(QStringLiteral("cbRegType%1").arg(line + 1));
        f.Exclude->setObjectName(QStringLiteral("chkNot%1").arg(line + 1));
        f.Make->setObjectName(QStringLiteral("cbMake%1").arg(line + 1));
        grid->addWidget(f.OwnerType, line + 1, 0);
        grid->addWidget(f.VehicleType, line + 1, 1);
        grid->addWidget(f.RegType, line + 1, 2);
        grid->addWidget(f.Exclude, line + 1, 3);
        grid->addWidget(f.Make, line + 1, 4);
    }
    grid->setRowStretch(5, 1);
    return page;
}

void TfrmOptionsMaint::FillRemoteTC() {
    QStringList owners, vehicles, regs, makes;
    if (Services.CodeTable) {
        owners = Services.CodeTable(QStringLiteral("QZOWNERTYPETBL"), 1);
        vehicles = Services.CodeTable(QStringLiteral("QZVEHTYPETBL"), 0);
        // From the entries A, B, C, D this leaves A and D, and from A and B it leaves A. The two
        // cases keep the removal within the list's length.
        regs = Services.CodeTable(QStringLiteral("QZTRANSTYPETBL"), 0);
        // The second and third registration types are no filter choices.
        if (regs.size() > 2)
            regs.remove(1, 2);
        else if (regs.size() > 1)
            regs.remove(1);
    }
    if (Services.Makes)
        makes = Services.Makes();
    // Parsing and joining again brings a short or empty stored text to the full twenty fields, so
    // FRemoteTC has the same form as the text BuildRemoteTC makes.
    const TRemoteTCFilter filter = TRemoteTCFilter::Parse(Settings.RemoteTC());
    FRemoteTC = filter.Text();
    for (int line = 0; line < 4; ++line) {
        TFilterLine& f = FilterLines[line];
        FillMap(f.OwnerType, owners);
        FillMap(f.VehicleType, vehicles);
        FillMap(f.RegType, regs);
        f.Make->clear();
        f.Make->addItems(makes);
        f.OwnerType->SetComboValue(filter.Field(line, TRemoteTCFilter::fOwnerType));
        f.VehicleType->SetComboValue(filter.Field(line, TRemoteTCFilter::fVehicleType));
        f.RegType->SetComboValue(filter.Field(line, TRemoteTCFilter::fRegType));
        f.Exclude->setChecked(filter.Exclude(line));
        // First no entry, then the text: a stored make that is not in the list is shown all the
        // same, and an empty one does not leave the first make selected.
        f.Make->setCurrentIndex(-1);
        f.Make->setEditText(filter.Field(line, TRemoteTCFilter::fMake));
    }
}

QString TfrmOptionsMaint::BuildRemoteTC() const {
    TRemoteTCFilter filter;
    for (int line = 0; line < 4; ++line) {
        const TFilterLine& f = FilterLines[line];
        filter.SetField(line, TRemoteTCFilter::fOwnerType, f.OwnerType->CurrentCode());
        filter.SetField(line, TRemoteTCFilter::fVehicleType, f.VehicleType->CurrentCode());
        filter.SetField(line, TRemoteTCFilter::fRegType, f.RegType->CurrentCode());
        // A line without any choice still gets "FALSE" here, which is why TRemoteTCFilter::Empty
        // passes over this field. The make is trimmed below so that blanks alone do not count as a
        // filter.
        filter.SetExclude(line, f.Exclude->isChecked());
        filter.SetField(line, TRemoteTCFilter::fMake, f.Make->currentText().trimmed());
    }
    return filter.Text();
}

// --- Document Types and DMV Forms pages --------------------------------------------------------------

QWidget* TfrmOptionsMaint::BuildDocTypes() {
    auto* page = new QWidget(this);
    auto* form = new QFormLayout(page);
    CheckListBoxDocTypes = Named(new QListWidget(page), "CheckListBoxDocTypes");
    form->addRow(QStringLiteral("Document types list :"), CheckListBoxDocTypes);
    EditPages = DigitsEdit(page, "EditPages");
    form->addRow(QStringLiteral("Pages :"), EditPages);
    ButtonSave = Named(new QPushButton(QStringLiteral("Save"), page), "ButtonSave");
    form->addRow(ButtonSave);

    try {
        FDocTypes.Load(Settings.DocTypeINI());
    } catch (...) {
        // No document types: the list stays empty.
    }
    // The entries are added in the order of FDocTypes, so a row number is also the index of its
    // document type. The handlers below rely on this.
    for (int i = 0; i < FDocTypes.Entries().size(); ++i) {
        auto* item = new QListWidgetItem(FDocTypes.Entries()[i].Name, CheckListBoxDocTypes);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(FDocTypes.Checked(i) ? Qt::Checked : Qt::Unchecked);
    }
    if (CheckListBoxDocTypes->count() > 0) {
        CheckListBoxDocTypes->setCurrentRow(0);
        EditPages->setText(FDocTypes.Entries()[0].Values.Pages);
    }
    // Connected after the list is filled; setting the tick marks above would otherwise be passed
    // to FDocTypes as changes made by the user.
    connect(CheckListBoxDocTypes, &QListWidget::currentRowChanged, this, [this] { DocTypeSelected(); });
    connect(CheckListBoxDocTypes, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        FDocTypes.SetChecked(CheckListBoxDocTypes->row(item), item->checkState() == Qt::Checked);
    });
    connect(EditPages, &QLineEdit::editingFinished, this, [this] { PagesExit(); });
    // Typing 0 into an empty field leaves it empty, and putting 0 before 5 leaves 5. The
    // correction uses setText, which does not emit textEdited again.
    connect(EditPages, &QLineEdit::textEdited, this, [this](const QString& text) {
        // No leading zero.
        if (text.startsWith(QLatin1Char('0')))
            EditPages->setText(text.mid(1));
    });
    connect(ButtonSave, &QPushButton::clicked, this, &TfrmOptionsMaint::SaveDocTypes);
    return page;
}

void TfrmOptionsMaint::DocTypeSelected() {
    const int row = CheckListBoxDocTypes->currentRow();
    // With nothing selected the row is -1 and the field keeps its text.
    if (row >= 0 && row < FDocTypes.Entries().size())
        EditPages->setText(FDocTypes.Entries()[row].Values.Pages);
}

bool TfrmOptionsMaint::PagesExit() {
    const int row = CheckListBoxDocTypes->currentRow();
    // Keeps the page count with the selected document type in memory. When it is refused, the
    // focus goes back to the field and the result is false.
    if (FDocTypes.SetPages(row, EditPages->text()))
        return true;
    EditPages->setFocus();
    return false;
}

// Runs from the page's own Save button. StoreOnOk does not write the document types, so changes
// not saved here are dropped when the dialog closes.
void TfrmOptionsMaint::SaveDocTypes() { FDocTypes.Save(Settings.DocTypeINI()); }

QWidget* TfrmOptionsMaint::BuildDMVForms() {
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    chkDMVFrmselDlg = Named(new QCheckBox(QStringLiteral("Display DMV Forms Selection Dialog"), page), "chkDMVFrmselDlg");
    btnConfigure = Named(new QPushButton(QStringLiteral("Configure..."), page), "btnConfigure");
    column->addWidget(chkDMVFrmselDlg);
    column->addWidget(btnConfigure, 0, Qt::AlignLeft);
    column->addStretch();
    connect(btnConfigure, &QPushButton::clicked, this, &TfrmOptionsMaint::ConfigureClick);
    return page;
}

void TfrmOptionsMaint::ConfigureClick() {
    if (!Services.CfgSetup)
        return;
    // A modal screen with its own Save and Cancel: what it saves is written whether this dialog
    // ends with OK or Cancel.
    TfrmConfig screen(*Services.CfgSetup, Services.Printers, this);
    screen.exec();
}

// --- keys, showing and closing -------------------------------------------------------------------------

TOptionsKeyFilter::TZone TfrmOptionsMaint::KeyZone(QWidget* focused) const {
    // The hosted frames come first, and a field anywhere inside one counts as the frame. Their
    // keys are left to the subsystem that drew them.
    for (QWidget* frame : PassThroughFields)
        if (focused == frame || frame->isAncestorOf(focused))
            return TOptionsKeyFilter::kzPassThrough;
    // The four path fields have a zone of their own, because a path needs other characters than
    // the remaining fields do.
    for (QWidget* folder : {static_cast<QWidget*>(edtImportDir), static_cast<QWidget*>(edtBackupDir),
                            static_cast<QWidget*>(edtXMLFile), static_cast<QWidget*>(edtXSLTFile)})
        if (focused == folder)
            return TOptionsKeyFilter::kzFolder;
    return TOptionsKeyFilter::kzFiltered;
}

bool TfrmOptionsMaint::eventFilter(QObject* watched, QEvent* event) {
    // Goes before the key filter and does not use up the event: the key still passes through the
    // steps below. Date pickers are left out, so this concerns the plain time box.
    if (event->type() == QEvent::KeyPress)
        if (auto* box = qobject_cast<QDateTimeEdit*>(watched);
            box && box->window() == this && !qobject_cast<TDatePicker*>(box))
            TDatePicker::SelectPartForDigit(box, static_cast<QKeyEvent*>(event), false);
    // sendEvent below brings the replaced key back through this same filter. FFiltering lets it
    // through, as it would otherwise be filtered a second time.
    if (event->type() == QEvent::KeyPress && !FFiltering) {
        auto* widget = qobject_cast<QWidget*>(watched);
        auto* key = static_cast<QKeyEvent*>(event);
        // Keys without text, such as the arrows, and combinations with Ctrl or Alt pass
        // unfiltered. The window test leaves other windows of the program alone, including dialogs
        // opened from here.
        if (widget && widget->window() == this && !key->text().isEmpty() &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            const auto filtered = TOptionsKeyFilter::Filter(key->text(), KeyZone(widget));
            // No result means the key is not allowed in this zone; returning true swallows it.
            if (!filtered)
                return true;
            // A key event's text cannot be changed in place, so a new event with the same key,
            // modifiers and repeat data is sent with the filtered text, and the original is
            // dropped.
            if (*filtered != key->text()) {
                QKeyEvent changed(QEvent::KeyPress, key->key(), key->modifiers(), *filtered, key->isAutoRepeat(),
                                  ushort(key->count()));
                FFiltering = true;
                QCoreApplication::sendEvent(widget, &changed);
                FFiltering = false;
                return true;
            }
        }
    }
    // Qt has already moved the focus when this event arrives, so the tests see the widget that now
    // has it. An editor opened inside the grid is a child of the grid and does not count as
    // leaving it.
    if (watched == grdStations && event->type() == QEvent::FocusOut) {
        // Leaving the grid saves the row being edited, unless the user is cancelling.
        if (!btnCancel->hasFocus() && !grdStations->isAncestorOf(QApplication::focusWidget()))
            PostStationRow();
    }
    return TValForm::eventFilter(watched, event);
}

void TfrmOptionsMaint::showEvent(QShowEvent* event) {
    TValForm::showEvent(event);
    // The steps below belong to the first showing. A later one, such as after minimising, must not
    // reset the station type or move the window.
    if (FShown)
        return;
    FShown = true;
    if (QAbstractButton* rb = TypeButtons->button(FOpeningStationType))
        rb->setChecked(true);
    ApplyStationRules();
    for (TPrinterTab& tab : PrinterTabs) {
        // The names are refreshed at the first showing, so the printer and paper chosen at filling
        // are remembered and set again afterwards, the printer before the paper.
        const QString printer = tab.Printer->PrinterName();
        const int bin = tab.Paper->PaperBin();
        tab.Printer->RefreshPrinters();
        tab.Printer->SetPrinterName(printer);
        tab.Paper->SetPaperBin(bin);
    }
    // As wide, tall and placed as it was left (at first as its pages want), never beyond the
    // screen; a page that does not fit scrolls.
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    // The remembered and wanted sizes are those inside the frame, while the screen has to hold the
    // frame as well. The fitting therefore works with the frame included, and resize below takes
    // it off again.
    const QMargins margins = TScreenFit::FrameMargins(this);
    const QSize frame(margins.left() + margins.right(), margins.top() + margins.bottom());
    const QRect fitted = ReopenedFrame(LastGeometry(), frame, sizeHint(), minimumSizeHint(), available,
                                       frameGeometry().topLeft());
    resize(fitted.size() - frame);
    // A window's position is that of its frame.
    move(fitted.topLeft());
}

// Turns inside sizes into frame sizes for FittedGeometry. A dialog left at (100, 50) with 800 by
// 600 inside a frame adding 16 by 39 is fitted as 816 by 639 at (100, 50). Before the first
// closing there is no such rectangle, so the wanted size is used without a position.
QRect TfrmOptionsMaint::ReopenedFrame(const QRect& left, const QSize& frame, const QSize& wanted, const QSize& least,
                                      const QRect& available, const QPoint& fallback) {
    const QRect last = left.isValid() ? QRect(left.topLeft(), left.size() + frame) : QRect();
    return FittedGeometry(last, (left.isValid() ? left.size() : wanted) + frame, least + frame, available, fallback);
}

QRect TfrmOptionsMaint::FittedGeometry(const QRect& last, const QSize& wanted, const QSize& least,
                                       const QRect& available, const QPoint& fallback) {
    // The least size is applied first and the screen's limit after it, so on a very small screen
    // the screen wins.
    QSize size = wanted.expandedTo(least);
    // Without a known screen there is nothing to fit to: the size stays as wanted, at the last
    // place or at the fallback.
    if (!available.isValid())
        return QRect(last.isValid() ? last.topLeft() : fallback, size);
    size = size.boundedTo(available.size());
    // A first opening is centred. On a screen of 1024 by 768 from (0, 0), a wanted size of 1200 by
    // 700 becomes 1024 by 700 at (0, 34).
    QPoint at = last.isValid() ? last.topLeft()
                               : available.topLeft() + QPoint((available.width() - size.width()) / 2,
                                                              (available.height() - size.height()) / 2);
    // A QRect's right edge is its last pixel, hence the + 1. On the same screen a window of 800 by
    // 600 left at (500, 300) moves to (224, 168). Limiting the size beforehand keeps the upper
    // bound from falling below the lower one, which std::clamp requires.
    at.setX(std::clamp(at.x(), available.left(), available.right() + 1 - size.width()));
    at.setY(std::clamp(at.y(), available.top(), available.bottom() + 1 - size.height()));
    return QRect(at, size);
}

// Writes the pages' values to the settings. Only done calls it, within its try block: an exception
// stops it midway, and the values after that point are not written.
void TfrmOptionsMaint::StoreOnOk() {
    // General page.
    const QDateTime chosen(dmeProcDate->date(), meProcTime->time());
    if (chosen != Settings.NextDailyProcessingTime())
        Settings.SetNextDailyProcessingTime(chosen);
    using K = TRetentionList;
    // Reads the entry's text and not its index, because an extra entry for an unlisted number
    // shifts the indexes. With nothing selected the text is empty and the kind's default is
    // stored.
    auto retained = [this](int kind) { return K::StoredValue(K::TKind(kind), Retention[kind]->currentText()); };
    Settings.SetFilePurgeDays(retained(K::rlBackup));
    Settings.SetRegPurgeDays(retained(K::rlCompleted));
    Settings.SetInventoryPurgeDays(retained(K::rlInventory));
    Settings.SetInquiryPurgeDays(retained(K::rlInquiry));
    Settings.SetReportsPurgeDays(retained(K::rlReports));
    Settings.SetImportPurgeDays(retained(K::rlImport));
    Settings.SetAccountingPurgeDays(retained(K::rlAccounting));
    Settings.SetLogPurgeDays(retained(K::rlLog));
    if (edtBackupDir->text() != Settings.BackupDir())
        Settings.SetBackupDir(edtBackupDir->text());
    Settings.SetTemplateOption(rbResetTemplate->isChecked() ? 1 : 0);
    Settings.SetMessageDisplay(cbVerboseMessages->isChecked());
    Settings.SetImpliedDecimal(cbImpliedDecimal->isChecked());
    Settings.SetPrintOldRegCard(cbOldRegCard->isChecked());
    bool ok = false;
    const int logSize = edtLogSize->text().toInt(&ok);
    Settings.SetLogSizeLimit(ok ? logSize : 50);
    Settings.SetHoverHelp(cbxHoverHelp->isChecked());
    Settings.SetIssueTempTag(cbIssueTempTag->isChecked());
    Settings.SetPrintLogo(rbPreprinted->isChecked() ? 2 : rbPrintCustomLogo->isChecked() ? 1 : 0);
    // Without a selected logo the stored id stays as it is. ApplyLogoEnabling drops the selection
    // when the custom logo is not in use.
    if (cbLogo->currentItem() && cbLogo->currentItem()->isSelected())
        Settings.SetLogoId(cbLogo->currentItem()->text());

    // Comes before the comparison below, so that an FnIImport value put back there is the last one
    // written.
    TImportSettings::StoreOnOk(Settings, ImportBox());
    // Get Deals follows the import choice only when the clerk changed it: an OK with the
    // import left as it was does not switch it on or off.
    if (ImportChoice() == FOpeningImportChoice)
        Settings.SetFnIImport(FOpeningFnIImport);
    if (Services.SetWebSuiteEnabled)
        Services.SetWebSuiteEnabled(cbxKPXWebSuite->isChecked());

    // Printer page.
    QList<TPrinterPageRules::TValues> printers;
    // Collected in tab order, which is the order of Groups(); each entry also carries its group
    // number.
    for (const TPrinterTab& tab : PrinterTabs) {
        TPrinterPageRules::TValues v;
        v.Group = tab.Group;
        v.Printer = tab.Printer->PrinterName();
        // With no paper selected the bin can be negative, and 0 is stored in its place.
        v.PaperIndex = std::max(0, tab.Paper->PaperBin());
        // Groups without margin fields keep the empty texts of a new TValues.
        if (tab.Left) {
            v.Left = tab.Left->text();
            v.Top = tab.Top->text();
        }
        printers << v;
    }
    PrinterRules->Save(printers);
    Settings.SetRPTPullTicket(ckbPullTicket->isChecked());
    Settings.SetRPTRenewal(ckbRenewal->isChecked());
    Settings.SetRPTFull(ckbFull->isChecked());
    Settings.SetFullPrint(rbFullRptsPrint->isChecked() ? 2 : 1);
    Settings.SetRPTdpcd(ckbDPCD->isChecked());
    if (Services.SetInqPrint)
        Services.SetInqPrint(rbInqRptsPrint->isChecked() ? 2 : 1);

    // Station page.
    const int type = TypeButtons->checkedId();
    // An id of -1 means that no type is selected and must not be stored. An unchanged type is not
    // written again.
    if (type >= 0 && type != FOpeningStationType)
        Settings.SetStationType(type);

    // Pages of other subsystems that keep their values until OK.
    for (auto [page, provider] : HostedProviders())
        if (provider->Save && FHostedFrames[page])
            provider->Save(FHostedFrames[page]);
}

// OK, Cancel, Escape and the close box all end here. The order matters: first the questions that
// may keep the dialog open, then the storing, and the base class last, as that is what closes the
// dialog.
void TfrmOptionsMaint::done(int result) {
    // The frame's place and the size inside it: the frame's own size may not be known at the
    // next showing.
    LastGeometry() = QRect(frameGeometry().topLeft(), size());
    if (result == QDialog::Accepted) {
        // Enter can press OK while the time field still has the focus, so the notice is given here
        // too. A time already told is not repeated.
        TellDailyTime();
        FRemoteTC = BuildRemoteTC();
        Settings.SetRemoteTC(FRemoteTC);
        const int type = TypeButtons->checkedId();
        // The filter is stored before the question, so answering No keeps it as it is, even when
        // empty.
        if (TRemoteTCFilter::AskToEdit(type, FRemoteTC) &&
            TMessages::Instance().MessageDlg(TRemoteTCFilter::EditQuestion, TMsgKind::Warning, TMsgButtons::YesNo) ==
                mrYes) {
            // Made visible first, as a hidden tab cannot be brought to the front. Returning here
            // skips the base class, so the dialog stays open on this page and the rest is stored
            // at the next OK.
            SetPageVisible(pgRemoteTC, true);
            pcOptions->setCurrentIndex(pgRemoteTC);
            return;
        }
    }
    PostStationRow();
    try {
        if (result == QDialog::Accepted) {
            // The settings are written before the terminal is set up again, so that it works with
            // the new values.
            StoreOnOk();
            TOptionsTerminal::Reinitialise(Services);
            if (Settings.DoWelcome())
                Settings.SetDidWelcome(Settings.QuorVersion());
        }
    } catch (...) {
        // The values written before the refusal stay written; the error goes to the
        // application's handler and the dialog still closes with the steps below.
        TExceptionHandling::HandleCurrent(QStringLiteral("TfrmOptionsMaint"));
    }
    // Runs after Cancel as well as after OK, unlike StoreOnOk. The same holds for the forms dialog
    // setting below, so its box keeps its state whichever button was used.
    TImportSettings::StoreOnClose(Settings, ImportBox());
    if (Services.CfgSetup)
        Services.CfgSetup->SetShowConfig(chkDMVFrmselDlg->isChecked());
    TValForm::done(result);
}
