/*
 * Asks for a new status, and for a station when assigning, and leaves the choice in NewInvStatus,
 * StationId and, for some statuses, RegReasonCode. Every selection change in either list runs
 * Refresh, which undoes choices the user may not make and works out the results and the OK state
 * anew. OkBtnClick then asks for confirmation or a reason where the status needs one, and accepts
 * only if that succeeds. The caller sets fields such as IsRootUser and Serial before showing the
 * dialog.
 */
#include "inventory/forms/frmInvChg.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "inventory/InvListRules.h"
#include "inventory/InvServices.h"
#include "platform/Messages.h"

TfrmInvChg::TfrmInvChg(bool titleClerk, const QList<TStation>& stations, QWidget* parent)
    : QDialog(parent), TitleClerk(titleClerk) {
    setWindowTitle(QStringLiteral("Inventory Change"));
    auto* layout = new QVBoxLayout(this);
    for (const char* line : {"Note: Not all status changes are allowable.", "If the new status is disallowed for a",
                             "selected detail item, no change will be made", "for that item.",
                             "Select a new status to apply to the selected",
                             "detail items.  If Assigning, also select a station."})
        layout->addWidget(new QLabel(QString::fromLatin1(line), this));
    auto* group = new QGroupBox(QStringLiteral(" New Status / Station "), this);
    auto* lists = new QHBoxLayout(group);
    lbStatus = new QListWidget(group);
    lbStatus->setObjectName(QStringLiteral("lbStatus"));
    // The text is what Refresh compares and the letter is what the caller gets, so a renamed
    // choice must be renamed in Refresh too.
    for (const auto& [text, letter] : TInvListRules::StatusChoices()) {
        auto* item = new QListWidgetItem(text, lbStatus);
        item->setData(Qt::UserRole, letter);
    }
    lbStation = new QListWidget(group);
    lbStation->setObjectName(QStringLiteral("lbStation"));
    // For other users the station list stays empty.
    if (titleClerk)
        for (const TStation& s : stations) {
            auto* item = new QListWidgetItem(s.Name, lbStation);
            item->setData(Qt::UserRole, s.Id);
        }
    // Refresh enables it only while "Assigned" is chosen.
    lbStation->setEnabled(false);
    lists->addWidget(lbStatus);
    lists->addWidget(lbStation);
    layout->addWidget(group);
    auto* buttons = new QHBoxLayout;
    FOk = new QPushButton(QStringLiteral("&OK"), this);
    FOk->setEnabled(false);
    FCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    buttons->addStretch();
    buttons->addWidget(FOk);
    buttons->addWidget(FCancel);
    layout->addLayout(buttons);
    connect(lbStatus, &QListWidget::itemSelectionChanged, this, &TfrmInvChg::Refresh);
    connect(lbStation, &QListWidget::itemSelectionChanged, this, &TfrmInvChg::Refresh);
    connect(FOk, &QPushButton::clicked, this, &TfrmInvChg::OkBtnClick);
    connect(FCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmInvChg::showEvent(QShowEvent* event) {
    // Built on show because Serial isn't known to the constructor. A serial text with a dash
    // counts as a range: "A1-A5" gives "Inventory Change Items - A1-A5", while "A1" gives "Item".
    // All parts go into one arg call, so a percent sign in Serial isn't taken for a placeholder.
    setWindowTitle(QStringLiteral("%1 Item%2 - %3")
                       .arg(QStringLiteral("Inventory Change"), Serial.contains(QLatin1Char('-')) ? QStringLiteral("s") : QString(),
                            Serial));
    QDialog::showEvent(event);
}

void TfrmInvChg::ChooseStatus(const QString& text) {
    const auto found = lbStatus->findItems(text, Qt::MatchExactly);
    // A text that isn't in the list leaves the selection unchanged.
    if (!found.isEmpty())
        lbStatus->setCurrentItem(found.first());
}

void TfrmInvChg::ChooseStation(int row) { lbStation->setCurrentRow(row); }

void TfrmInvChg::Refresh() {
    QListWidgetItem* current = lbStatus->currentItem();
    // A list can have a current item that isn't selected, so both are checked.
    QString text = current && current->isSelected() ? current->text() : QString();
    const bool rootOnly = text == QLatin1String("Reserved") || text == QLatin1String("Pending") ||
                          text == QLatin1String("Transmitted");
    const bool clerkOnly = text == QLatin1String("Unassigned") || text == QLatin1String("Assigned");
    // Refuses root statuses without root mode, clerk statuses for other users, and "Assigned" when
    // there is no station to pick.
    if ((rootOnly && !IsRootUser) || (clerkOnly && !TitleClerk) ||
        (text == QLatin1String("Assigned") && lbStation->count() == 0)) {
        // Clearing the selection would otherwise signal and call Refresh again from within itself.
        const QSignalBlocker block(lbStatus);
        lbStatus->clearSelection();
        lbStatus->setCurrentRow(-1);
        text.clear();
    }
    const bool assigned = text == QLatin1String("Assigned");
    lbStation->setEnabled(assigned);
    NewInvStatus = text.isEmpty() ? QString() : lbStatus->currentItem()->data(Qt::UserRole).toString();
    QListWidgetItem* station = lbStation->currentItem();
    // -1 stands for no station. A station picked earlier counts only while "Assigned" is the
    // status, so changing to another status drops it.
    StationId = assigned && station && station->isSelected() ? station->data(Qt::UserRole).toInt() : -1;
    // "Assigned" needs a station as well; other statuses are enough by themselves.
    FOk->setEnabled(!NewInvStatus.isEmpty() && (!assigned || StationId != -1));
}

void TfrmInvChg::OkBtnClick() {
    // Guards calls that don't come from the button, which is disabled in this state.
    if (NewInvStatus.isEmpty())
        return;
    // These three letters need a Yes to the warning; any other answer leaves the dialog open with
    // the choice intact.
    if (NewInvStatus == QLatin1String("M") || NewInvStatus == QLatin1String("D") || NewInvStatus == QLatin1String("R")) {
        if (TMessages::Instance().MessageDlg(Warning, TMsgKind::Warning, TMsgButtons::YesNo) != mrYes)
            return;
    }
    if (NewInvStatus == QLatin1String("M"))
        PoliceID.clear();
    if (NewInvStatus == QLatin1String("R")) {
        // Cleared first, so that a reason from an earlier try doesn't survive a cancelled prompt.
        RegReasonCode.clear();
        const TInvServices& services = TInvServices::Current();
        QString reason;
        // Without a prompt service, on cancel or with an empty reason the dialog stays open and
        // nothing is accepted.
        if (!services.AskReturnReason || !services.AskReturnReason(Serial, reason) || reason.isEmpty())
            return;
        RegReasonCode = reason;
    }
    accept();
}
