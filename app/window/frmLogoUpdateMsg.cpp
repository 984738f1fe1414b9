/*
 * Builds a fixed-size note with one bold line of text; it has no buttons or logic, so whoever
 * shows it must also close it.
 */
#include "app/window/frmLogoUpdateMsg.h"

#include <QLabel>
#include <QVBoxLayout>

TfrmLogoUpdateMsg::TfrmLogoUpdateMsg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmLogoUpdateMsg"));
    setWindowTitle(QStringLiteral("Logo Update"));
    Label1 = new QLabel(QStringLiteral("Retrieving  Temporary Tag Logos . . ."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont font = Label1->font();
    font.setBold(true);
    Label1->setFont(font);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 18, 24, 18);
    layout->addWidget(Label1);
    // Comes last, when the bold font and margins already count in the size hint.
    setFixedSize(sizeHint());
}
