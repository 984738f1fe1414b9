/*
 * Builds a small search form whose Find Next button hands the current text and case option to
 * whoever listens to FindNextRequested, and whose Close button rejects the dialog.
 */
#include "viewhub/PdfFindDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TPdfFindDialog::TPdfFindDialog(QWidget* parent)
    : QDialog(parent), FText(new QLineEdit(this)), FMatchCase(new QCheckBox(QStringLiteral("Match case"), this)),
      FFindNext(new QPushButton(QStringLiteral("Find Next"), this)) {
    setObjectName(QStringLiteral("PdfFindDialog"));
    setWindowTitle(QStringLiteral("Find"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Find what:"), FText);
    form->addRow(QString(), FMatchCase);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(FFindNext, QDialogButtonBox::ActionRole);
    buttons->addButton(QDialogButtonBox::Close);
    FFindNext->setDefault(true);
    // The button starts disabled because the text starts empty and textChanged fires only on a
    // change. The handler below then keeps it enabled just while there is text, so no empty search
    // is requested.
    FFindNext->setEnabled(false);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    connect(FText, &QLineEdit::textChanged, this, [this](const QString& text) { FFindNext->setEnabled(!text.isEmpty()); });
    connect(FFindNext, &QPushButton::clicked, this,
            [this] { emit FindNextRequested(FText->text(), FMatchCase->isChecked()); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}
