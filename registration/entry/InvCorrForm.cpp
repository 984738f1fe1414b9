/*
 * Builds the correction dialog and turns the chosen radio button into a one-letter status. The
 * button ids, TStatusCorrection and the letter table share one order, so the checked id leads
 * directly to the letter. FStatusCode caches that letter and is refreshed on a click, on a set
 * from code and on show; Ask wraps the whole exchange in one call.
 */
#include "registration/entry/InvCorrForm.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TInvCorrForm::TInvCorrForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("InvCorrForm"));
    setWindowTitle(QStringLiteral("Inventory Correction"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    edSerialNumber = new QLineEdit(this);
    edSerialNumber->setObjectName(QStringLiteral("edSerialNumber"));
    edSerialNumber->setReadOnly(true);
    layout->addWidget(edSerialNumber);
    rgbStatusCorrection = new QGroupBox(QStringLiteral("Plate"), this);
    rgbStatusCorrection->setObjectName(QStringLiteral("rgbStatusCorrection"));
    auto* items = new QVBoxLayout(rgbStatusCorrection);
    Group = new QButtonGroup(this);
    // Ids count up from 0 in caption order and must match TStatusCorrection: "Missing" gets 1,
    // which is scMissing.
    int id = 0;
    for (const char* caption : {"Accept", "Missing", "Damaged"}) {
        auto* radio = new QRadioButton(QString::fromLatin1(caption), rgbStatusCorrection);
        Group->addButton(radio, id++);
        items->addWidget(radio);
    }
    Group->button(0)->setChecked(true);
    layout->addWidget(rgbStatusCorrection);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    connect(Group, &QButtonGroup::idClicked, this, [this](int) { UpdateStatusCode(); });
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TInvCorrForm::SetSerialNumber(const QString& serial) { edSerialNumber->setText(serial); }

TStatusCorrection TInvCorrForm::StatusCorrection() const {
    // checkedId() is -1 when nothing is checked; qMax turns that into 0, scAccept, and keeps the
    // table index in range.
    return TStatusCorrection(qMax(0, Group->checkedId()));
}

void TInvCorrForm::SetStatusCorrection(TStatusCorrection value) {
    Group->button(int(value))->setChecked(true);
    // setChecked() from code does not emit idClicked, so the letter has to be refreshed here.
    UpdateStatusCode();
}

void TInvCorrForm::SetCorrectionInvType(TCorrectionInvType type) {
    // Indexed by TCorrectionInvType, so a new enum value needs a caption at the same position;
    // citMonth is 2 and gives "Month".
    static const char* const captions[] = {"Plate", "Multi-Use Plate", "Month", "Year"};
    rgbStatusCorrection->setTitle(QString::fromLatin1(captions[int(type)]));
}

void TInvCorrForm::UpdateStatusCode() {
    // Same order as TStatusCorrection: with "Damaged" checked the id is 2 and the letter "D".
    static const char* const codes[] = {"A", "M", "D"};
    FStatusCode = QString::fromLatin1(codes[int(StatusCorrection())]);
}

void TInvCorrForm::showEvent(QShowEvent* event) {
    UpdateStatusCode();
    QDialog::showEvent(event);
}

bool TInvCorrForm::Ask(QWidget* parent, const QString& serial, TCorrectionInvType type, QString& statusCode) {
    TInvCorrForm dialog(parent);
    dialog.SetSerialNumber(serial);
    dialog.SetCorrectionInvType(type);
    // On Cancel statusCode keeps the caller's value, so it is only meaningful when the result is
    // true.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    statusCode = dialog.StatusCode();
    return true;
}
