#include "inventory/forms/frmInventorySeriesList.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "inventory/InvDM.h"
#include "inventory/forms/InvModal.h"

TfrmInventorySeriesList::TfrmInventorySeriesList(TInvDM& dm, QWidget* parent) : TValForm(parent), Dm(dm) {
    setWindowTitle(QStringLiteral("Inventory Series Selection"));
    setObjectName(QStringLiteral("frmInventorySeriesList"));
    auto* layout = new QVBoxLayout(this);
    cbAddInventorySeries = new QComboBox(this);
    cbAddInventorySeries->setObjectName(QStringLiteral("cbAddInventorySeries"));
    cbAddInventorySeries->setToolTip(QStringLiteral("Select the type of inventory."));
    cbAddInventorySeries->setMaxVisibleItems(10);
    cbAddInventorySeries->installEventFilter(this);
    layout->addWidget(cbAddInventorySeries);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    auto* help = new QPushButton(QStringLiteral("&Help"), this);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(help);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &TfrmInventorySeriesList::OkClick);
    connect(cancel, &QPushButton::clicked, this, &TfrmInventorySeriesList::CancelClick);
    // The help file of this topic is not part of the system.
    connect(help, &QPushButton::clicked, this, [] {});
}

void TfrmInventorySeriesList::SetItems(const QStringList& descriptions) {
    QStringList sorted = descriptions;
    sorted.sort(Qt::CaseInsensitive);
    cbAddInventorySeries->clear();
    cbAddInventorySeries->addItems(sorted);
    cbAddInventorySeries->setCurrentIndex(-1);
}

QString TfrmInventorySeriesList::SelectedText() const { return cbAddInventorySeries->currentText(); }

void TfrmInventorySeriesList::OkClick() {
    if (!SelectedText().isEmpty()) {
        if (!Dm.IvSelectTbl.Active())
            Dm.IvSelectTbl.Open();
        Dm.IvSelectTbl.Locate(QStringLiteral("IvDescription"), SelectedText());
    }
    accept();
}

void TfrmInventorySeriesList::CancelClick() {
    cbAddInventorySeries->setCurrentIndex(-1);
    reject();
}

bool TfrmInventorySeriesList::eventFilter(QObject* watched, QEvent* event) {
    // The focus also comes back from the list's own drop-down, before a pick there is stored:
    // opening it again then would swallow the pick and the next clicks. A click gives the focus
    // and opens the drop-down itself; opening it at the focus as well let the click's release
    // fall on the first row and choose it.
    const auto reason = event->type() == QEvent::FocusIn ? static_cast<QFocusEvent*>(event)->reason() : Qt::OtherFocusReason;
    if (watched == cbAddInventorySeries && event->type() == QEvent::FocusIn && reason != Qt::PopupFocusReason &&
        reason != Qt::MouseFocusReason && cbAddInventorySeries->currentIndex() < 0 &&
        cbAddInventorySeries->count() > 0 && isVisible())
        cbAddInventorySeries->showPopup();
    return TValForm::eventFilter(watched, event);
}

void TfrmInventorySeriesList::mouseDoubleClickEvent(QMouseEvent*) { OkClick(); }

QString TfrmInventorySeriesList::Choose(TInvDM& dm, const QStringList& descriptions, QWidget* parent) {
    TfrmInventorySeriesList dialog(dm, parent);
    dialog.SetItems(descriptions);
    TInvModal::Run(dialog);
    return dialog.SelectedText();
}
