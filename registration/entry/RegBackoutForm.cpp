/*
 * Asks for a backout reason and lets the dialog be accepted only while one is chosen. The radio
 * buttons sit in an exclusive group whose ids are the positions in Reasons(), so ReasonIndex()
 * reads the choice straight from the group. Clicks and SelectReason() both bring the OK button
 * into line with it, and each showing starts with no choice.
 */
#include "registration/entry/RegBackoutForm.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TRegBackoutForm::TRegBackoutForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("RegBackoutForm"));
    setWindowTitle(QStringLiteral("Registration Backout"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    rdgReasonCode = new QGroupBox(QStringLiteral(" Reason Code "), this);
    rdgReasonCode->setObjectName(QStringLiteral("rdgReasonCode"));
    auto* reasons = new QVBoxLayout(rdgReasonCode);
    Group = new QButtonGroup(this);
    Group->setExclusive(true);
    int id = 0;
    for (const QString& reason : Reasons()) {
        auto* radio = new QRadioButton(reason, rdgReasonCode);
        // Ids count from 0 in list order, so the third reason, "Buyer returned vehicle", has id 2.
        Group->addButton(radio, id++);
        reasons->addWidget(radio);
    }
    layout->addWidget(rdgReasonCode);
    panReasonCodeMessage = new QLabel(
        QStringLiteral("A reason code is required for backout registrations that are pending. Press OK to backout "
                       "this registration."),
        this);
    panReasonCodeMessage->setObjectName(QStringLiteral("panReasonCodeMessage"));
    panReasonCodeMessage->setWordWrap(true);
    layout->addWidget(panReasonCodeMessage);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    OkBtn = new QPushButton(QStringLiteral("&OK"), this);
    OkBtn->setObjectName(QStringLiteral("OkBtn"));
    OkBtn->setDefault(true);
    OkBtn->setEnabled(false);
    CancelBtn = new QPushButton(QStringLiteral("&Cancel"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);
    layout->addLayout(buttons);
    // idClicked comes from clicks only, not from setChecked, so SelectReason updates OK itself.
    connect(Group, &QButtonGroup::idClicked, this, [this](int) { OkBtn->setEnabled(ReasonIndex() >= 0); });
    connect(OkBtn, &QPushButton::clicked, this, [this] {
        if (ReasonIndex() >= 0)
            accept();
    });
    connect(CancelBtn, &QPushButton::clicked, this, [this] {
        SelectReason(-1);
        reject();
    });
}

const QStringList& TRegBackoutForm::Reasons() {
    static const QStringList reasons{QStringLiteral("Registration requires manual processing"),
                                     QStringLiteral("Buyer unable to obtain financing"),
                                     QStringLiteral("Buyer returned vehicle"), QStringLiteral("Tag change requested")};
    return reasons;
}

int TRegBackoutForm::ReasonIndex() const { return Group->checkedId(); }

// Any negative index clears the choice; an index with no button leaves it as it is.
void TRegBackoutForm::SelectReason(int index) {
    if (index < 0) {
        if (QAbstractButton* checked = Group->checkedButton()) {
            // An exclusive group does not let its checked button be unchecked, so exclusivity is
            // lifted for that one step.
            Group->setExclusive(false);
            checked->setChecked(false);
            Group->setExclusive(true);
        }
    } else if (QAbstractButton* button = Group->button(index)) {
        button->setChecked(true);
    }
    OkBtn->setEnabled(ReasonIndex() >= 0);
}

void TRegBackoutForm::showEvent(QShowEvent* event) {
    // Clears what an earlier showing of the same dialog left chosen.
    SelectReason(-1);
    QDialog::showEvent(event);
}

bool TRegBackoutForm::Ask(QWidget* parent) {
    try {
        // A fresh dialog each time, destroyed on return, so only the yes or no gets out.
        TRegBackoutForm dialog(parent);
        return dialog.exec() == QDialog::Accepted;
    } catch (const std::exception&) {
        return false;
    }
}
