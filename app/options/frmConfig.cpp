/*
 * Shows the reports of one deal type at a time and edits them directly in the set-up object's
 * configurations. The deal type's index in the combo box is also the index of its configuration.
 * Each change in the frame is copied into that configuration at once, so switching deal types
 * loses nothing, and saving writes the configurations of all deal types together. Closing without
 * saving reloads the set-up, because the changes are already in memory by then.
 */
#include "app/options/frmConfig.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/Messages.h"
#include "reports/stateforms/CfgSetup.h"
#include "reports/stateforms/fraList.h"

TfrmConfig::TfrmConfig(TCfgSetup& setup, const TPrinterSource* printers, QWidget* parent)
    : QDialog(parent), Setup(setup) {
    setObjectName(QStringLiteral("frmConfig"));
    setWindowTitle(QStringLiteral("Report Configuration Screen"));
    auto* column = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Deal Type:"), this));
    cbxDealType = new QComboBox(this);
    cbxDealType->setObjectName(QStringLiteral("cbxDealType"));
    top->addWidget(cbxDealType, 1);
    column->addLayout(top);

    fraReports1 = new TfraReports(setup.Reports(), setup.Printers(), printers ? *printers : setup.PrinterSource(), this);
    fraReports1->setObjectName(QStringLiteral("fraReports1"));
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setWidget(fraReports1);
    column->addWidget(scroll, 1);

    pnlBottom = new QWidget(this);
    pnlBottom->setMinimumHeight(40);
    cmdSave = new QPushButton(QStringLiteral("Save"), pnlBottom);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdSave->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), pnlBottom);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    column->addWidget(pnlBottom);

    for (int i = 0; i < setup.DealTypes().Count(); ++i)
        cbxDealType->addItem(setup.DealTypes().GetDeal(i).Text());
    // Called directly because the combo box is not connected yet, and its index is already 0 once
    // the first entry was added, so no change would be signalled.
    SelectDealType(0);
    {
        const QSignalBlocker block(cbxDealType);
        cbxDealType->setCurrentIndex(0);
    }
    connect(cbxDealType, &QComboBox::currentIndexChanged, this, &TfrmConfig::SelectDealType);
    fraReports1->SetOnConfigChange([this](TNotifyReason, const TChoiceItem& changed) {
        if (FIndex < 0 || FIndex >= Setup.Configs().Count())
            return;
        // The choice is found by its Id in the configuration now selected, so the frame's order of
        // rows does not matter here.
        TChoiceList& choices = Setup.Configs().GetConfig(FIndex).Choices;
        for (int i = 0; i < choices.Count(); ++i)
            if (choices.GetChoice(i).Id == changed.Id)
                choices.GetChoice(i).CopyChoice(changed);
    });
    connect(cmdSave, &QPushButton::clicked, this, [this] {
        if (Save())
            accept();
    });
    connect(cmdCancel, &QPushButton::clicked, this, &TfrmConfig::reject);
    // Wide enough for the rows whole, their Direct column and the scroll bar beside them; a
    // screen narrower than that is left to the window's fitting.
    const QMargins margins = column->contentsMargins();
    const int rows = fraReports1->sizeHint().width() + scroll->verticalScrollBar()->sizeHint().width() +
                     2 * scroll->frameWidth() + margins.left() + margins.right();
    resize(std::max(760, rows), 520);
    PlaceButtons();
}

void TfrmConfig::SelectDealType(int index) {
    FIndex = index;
    // An index of -1, or a deal type without a configuration, gives a null pointer, and the frame
    // is then told to show none.
    TConfig* config = index >= 0 && index < Setup.Configs().Count() ? &Setup.Configs().GetConfig(index) : nullptr;
    // A printer gone since the configuration was saved shows as the default printer, which Save
    // then stores, instead of rows without printer, paper or copies.
    if (config) {
        const QStringList missing = Setup.FallBackToDefaultPrinter(*config);
        if (!missing.isEmpty())
            TMessages::Instance().MessageDlg(Setup.FallbackText(missing), TMsgKind::Warning, TMsgButtons::Ok);
    }
    fraReports1->SetConfig(config);
}

bool TfrmConfig::Save() {
    QString error;
    if (!Setup.Configs().SaveToFile(Setup.DealConfigsFile(), &error)) {
        TMessages::Instance().MessageDlg(error.isEmpty() ? QStringLiteral("The configuration could not be saved.") : error,
                                         TMsgKind::Error, TMsgButtons::Ok);
        return false;
    }
    return true;
}

void TfrmConfig::Cancel() {
    // The reload comes first, then the frame lets go of the configuration it was given before it.
    Setup.ReloadSpecs();
    fraReports1->SetConfig(nullptr);
}

void TfrmConfig::reject() {
    // Cancel, Escape and the close box all drop the unsaved changes.
    Cancel();
    QDialog::reject();
}

// Places the buttons symmetrically about the middle. For a panel 760 wide and two buttons of 75,
// half is 380 and gap is (75 + 75 + 8) / 2 = 79, so Save starts at 226 and Cancel at 459, which
// leaves 226 free on either side.
std::pair<int, int> TfrmConfig::ButtonPositions(int width, int saveWidth, int cancelWidth) {
    const int half = width / 2;
    const int gap = (saveWidth + cancelWidth + 8) / 2;
    return {half - gap - saveWidth, half + gap};
}

void TfrmConfig::PlaceButtons() {
    const auto [save, cancel] = ButtonPositions(pnlBottom->width(), cmdSave->width(), cmdCancel->width());
    cmdSave->move(save, 6);
    cmdCancel->move(cancel, 6);
}

// The buttons are in no layout, so they have to be moved by hand each time the width changes.
void TfrmConfig::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    PlaceButtons();
}
