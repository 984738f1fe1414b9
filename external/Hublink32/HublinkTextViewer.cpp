/*
 * Builds a dialog that shows the given text in a read-only editor above a Close button.
 */
#include "external/Hublink32/HublinkTextViewer.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>

THublinkTextViewer::THublinkTextViewer(const QString& caption, const QString& text, QWidget* parent) : QDialog(parent) {
    setWindowTitle(caption);
    resize(640, 420);
    auto* layout = new QVBoxLayout(this);
    Text = new QPlainTextEdit(text, this);
    Text->setReadOnly(true);
    layout->addWidget(Text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The Close button has the reject role, so its click arrives as rejected. Without this
    // connection it would not close the dialog.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}
