/*
 * Runs the export dialog: the user checks column groups, sets two dates and starts a CSV or
 * workbook export. Export reads the controls, has TRegExport select the rows, asks for a file name
 * and writes the table, reporting each stage in the status line. The application's settings, codes
 * and folder come through the shared TExportServices, which has to be set before the form is
 * constructed because the constructor already reads flags and codes from it. The checked groups
 * are written back once when the form closes.
 */
#include "dealersys/export/frmExport.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "dealersys/export/ExportServices.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "shell/forms/DateMaskEdit.h"
#include "shell/forms/HoverHelp.h"

namespace {
// Created on first use and shared by Current and Set, so a reference obtained from Current also
// sees what a later Set assigns.
TExportServices& Instance() {
    static TExportServices services;
    return services;
}
} // namespace

const TExportServices& TExportServices::Current() { return Instance(); }
void TExportServices::Set(const TExportServices& services) { Instance() = services; }

// The actions are created before the check boxes are set, because a toggled box calls
// UpdateActions, which uses ActCsv and ActExcel.
TExportFrm::TExportFrm(QWidget* parent) : TValForm(parent) {
    setWindowTitle(QStringLiteral("Export to spreadsheet format"));
    setObjectName(QStringLiteral("ExportFrm"));
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QToolBar(this);
    auto action = [this, bar](const char* name, const QString& caption, const QKeySequence& key, const QString& hint) {
        auto* a = new QAction(caption, this);
        a->setObjectName(QLatin1String(name));
        a->setShortcut(key);
        a->setToolTip(hint);
        bar->addAction(a);
        // The toolbar has a widget for the action only after addAction, so the order of these two
        // lines matters.
        THoverHelp::Instance().Watch(this, bar->widgetForAction(a));
        return a;
    };
    ActCsv = action("actCSVexport", QStringLiteral("CS&V"), QKeySequence(QStringLiteral("Ctrl+Alt+V")),
                    QStringLiteral("Export|Click to export to a csv formatted file"));
    ActExcel = action("actExcelExport", QStringLiteral("&Excel"), QKeySequence(QStringLiteral("Ctrl+Alt+T")),
                      QStringLiteral("Export|Click to save to an Excel spreadsheet format"));
    ActExit = action("actExit", QStringLiteral("E&xit"), QKeySequence(QStringLiteral("Ctrl+Alt+X")),
                     QStringLiteral("Close|Click to close this export window"));
    layout->addWidget(bar);

    auto* group = new QGroupBox(QStringLiteral("&Information to Export"), this);
    auto* boxes = new QVBoxLayout(group);
    // The captions must stay in the order of TRegExport::TGroup, since Boxes is indexed by those
    // values when flags are loaded and read.
    for (const char* caption : {"Owner", "Lessee", "Lien holder", "Fee", "Vehicle", "Plate"}) {
        auto* box = new QCheckBox(QLatin1String(caption), group);
        boxes->addWidget(box);
        Boxes << box;
        connect(box, &QCheckBox::toggled, this, [this] { UpdateActions(); });
    }
    layout->addWidget(group);

    auto* dates = new QFormLayout;
    EdStart = new TDateMaskEdit(this);
    EdEnd = new TDateMaskEdit(this);
    for (TDateMaskEdit* edit : {EdStart, EdEnd}) {
        edit->SetEpoch(1920);
        // Both dates start as today, so an untouched form exports a single day.
        edit->SetAsDateTime(TClock::Instance().Now().date());
    }
    dates->addRow(QStringLiteral("&Start Date:"), EdStart);
    dates->addRow(QStringLiteral("&End Date:"), EdEnd);
    layout->addLayout(dates);
    LblComplete = new QLabel(QStringLiteral("COMPLETE"), this);
    LblComplete->setEnabled(false);
    layout->addWidget(LblComplete);
    Status = new QStatusBar(this);
    Status->setSizeGripEnabled(false);
    LblStatus = new QLabel(Status);
    Status->addWidget(LblStatus, 1);
    Progress = new QProgressBar(Status);
    Progress->setVisible(false);
    Status->addPermanentWidget(Progress, 1);
    layout->addWidget(Status);

    connect(ActCsv, &QAction::triggered, this, [this] { Export(false); });
    connect(ActExcel, &QAction::triggered, this, [this] { Export(true); });
    connect(ActExit, &QAction::triggered, this, &QDialog::accept);

    const TExportServices& services = TExportServices::Current();
    OldFlags = services.ReadExportFlags ? services.ReadExportFlags() : QString();
    // Covers a missing reader as well as an empty setting. The text is kept because SaveFlags
    // carries its characters after the sixth over into the new value.
    if (OldFlags.isEmpty())
        OldFlags = QStringLiteral("00000000");
    const TRegExport::TGroups groups = TRegExport::GroupsFromFlags(OldFlags);
    for (int i = 0; i < TRegExport::egCount; ++i)
        Boxes[i]->setChecked(groups[size_t(i)]);
    // Without this service Codes stays empty and the fee text shows the bare codes.
    if (services.ServiceCodes)
        Codes = services.ServiceCodes();
    // Needed even after the loop above: a box that stays unchecked sends no toggled signal, so
    // with no flag set the actions would remain enabled.
    UpdateActions();
}

TExportFrm::~TExportFrm() = default;

// The form lives on the stack and exec blocks, so the call returns only after the dialog has
// closed.
void TExportFrm::Execute(QWidget* parent) {
    TExportFrm form(parent);
    form.exec();
}

TRegExport::TGroups TExportFrm::Groups() const {
    TRegExport::TGroups groups{};
    for (int i = 0; i < TRegExport::egCount; ++i)
        groups[size_t(i)] = Boxes[i]->isChecked();
    return groups;
}

// With no group checked Select would return no columns and no rows, so neither export is offered.
void TExportFrm::UpdateActions() {
    const bool any = TRegExport::AnyChecked(Groups());
    ActCsv->setEnabled(any);
    // The workbook writer is part of the program, so it is always available.
    ActExcel->setEnabled(any);
}

QString TExportFrm::StatusText() const { return LblStatus->text(); }

void TExportFrm::SetStatus(const QString& text) {
    LblStatus->setText(text);
    // Export keeps the event loop busy, so the text is painted at once; otherwise "Searching.."
    // would not appear before the query had finished.
    LblStatus->repaint();
}

// The rows are selected before the file name is asked for, so an empty result ends here without a
// save dialog. Each early return leaves a status text, with the COMPLETE label still grey from the
// reset at the start.
void TExportFrm::Export(bool workbook) {
    THoverHelp::Instance().SwitchHover(nullptr, nullptr, false);
    SetStatus(QStringLiteral("Searching.."));
    LblComplete->setEnabled(false);
    Progress->setVisible(false);
    const TExportServices& services = TExportServices::Current();
    const QString company = services.CompanyFolder ? services.CompanyFolder() : QString();
    TRegExport::TTable table = TRegExport::Select(company, Groups(), EdStart->AsDateTime(), EdEnd->AsDateTime(), Codes);
    if (table.Rows.isEmpty()) {
        SetStatus(QStringLiteral("No Records Found"));
        return;
    }
    SetStatus(QStringLiteral("Getting File Name.."));
    const QString kind = workbook ? QStringLiteral("Excel") : QStringLiteral("CSV");
    const QString ext = workbook ? QStringLiteral("xlsx") : QStringLiteral("csv");
    const QString filter = QStringLiteral("%1 Files (*.%2);;All Files (*)").arg(kind, ext);
    QString path;
    if (services.AskFileName)
        path = services.AskFileName(this, filter, ext);
    else
        path = QFileDialog::getSaveFileName(this, QString(), QString(), filter);
    if (path.isEmpty()) {
        SetStatus(QStringLiteral("Export cancelled: no file chosen"));
        return;
    }
    // Covers a name typed without an extension, for example "list" becomes "list.csv". An
    // extension already typed is kept here; for a workbook, WriteWorkbook still replaces it.
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + ext;
    // The table is complete by now, so the bar is shown full and does not advance during writing.
    Progress->setRange(0, int(table.Rows.size()));
    Progress->setValue(int(table.Rows.size()));
    Progress->setVisible(true);
    QString error;
    bool ok;
    if (workbook) {
        ok = TRegExport::WriteWorkbook(path, table, &error);
        if (!ok)
            SetStatus(QStringLiteral("Save cancelled by user"));
    } else {
        ok = TRegExport::WriteCsv(path, table, &error);
        if (!ok)
            SetStatus(QStringLiteral("Unable to write %1: %2").arg(path, error));
    }
    LblComplete->setEnabled(ok);
    Progress->setVisible(ok);
    if (ok) {
        // The clerk learns where the file went and what it holds, not only a full bar.
        const QString done = QStringLiteral("Exported %1 registration(s) to %2")
                                 .arg(table.Rows.size())
                                 .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
        SetStatus(done);
        TMessages::Instance().ShowMessage(done + QLatin1Char('.'));
    }
}

// Both closeEvent and done call this, and one closing can pass through both; FlagsSaved limits it
// to a single write per form object. The flags are saved whether or not anything was exported.
void TExportFrm::SaveFlags() {
    if (FlagsSaved)
        return;
    FlagsSaved = true;
    const TExportServices& services = TExportServices::Current();
    if (services.WriteExportFlags)
        services.WriteExportFlags(TRegExport::FlagsFromGroups(Groups(), OldFlags));
}

void TExportFrm::closeEvent(QCloseEvent* event) {
    SaveFlags();
    TValForm::closeEvent(event);
}

// The Exit action arrives here through accept, and Esc through reject, so these ways out save the
// flags too.
void TExportFrm::done(int result) {
    SaveFlags();
    THoverHelp::Instance().SwitchHover(nullptr, nullptr, false);
    TValForm::done(result);
}
