/*
 * Collects one control number in a line edit and closes with accept or reject. Keys typed in the
 * box pass through eventFilter, which asks KeyAllowed. With automatic numbering, the first
 * showEvent fills in a proposed number and OkClick hands the final text back before the dialog
 * ends; Cancel reports nothing.
 */
#include "hostlink/inquiry/forms/frmInqNew.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "hostlink/inquiry/forms/InquiryFormServices.h"
#include "shell/forms/TypingLimit.h"

TfrmInqNew::TfrmInqNew(QWidget* parent, bool autoControl) : QDialog(parent), FAC(autoControl) {
    setWindowTitle(QStringLiteral("Inquiry Control Number"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Enter new Control #:"), this));
    FControlBox = new QLineEdit(this);
    FControlBox->setObjectName(QStringLiteral("ControlBox"));
    FControlBox->setToolTip(QStringLiteral("Enter control number for new inquiry"));
    TTypingLimit::Apply(FControlBox, 8, true);
    row->addWidget(FControlBox);
    layout->addLayout(row);
    auto* buttons = new QHBoxLayout;
    FOk = new QPushButton(QStringLiteral("&OK"), this);
    FOk->setDefault(true);
    FOk->setToolTip(QStringLiteral("Accept control number and create new inquiry record"));
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setToolTip(QStringLiteral("Do not create a new inquiry"));
    buttons->addStretch();
    buttons->addWidget(FOk);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(FOk, &QPushButton::clicked, this, &TfrmInqNew::OkClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Only the box is filtered; keys pressed on the buttons are not.
    FControlBox->installEventFilter(this);
}

// Decides by key for those that work the dialog and by text for the rest. Keys without text, such
// as the arrows, pass; "7" and "b" pass, while "-", a space or an accented letter is refused.
bool TfrmInqNew::KeyAllowed(int key, const QString& text) {
    if (key == Qt::Key_Backspace || text.isEmpty())
        return true;
    // The filter is for typed characters; Enter, Escape and Tab still work the dialog.
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape || key == Qt::Key_Tab ||
        key == Qt::Key_Backtab)
        return true;
    // One key press can deliver several characters; such text is refused whole.
    if (text.size() != 1)
        return false;
    const QChar c = text[0];
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool TfrmInqNew::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Ctrl and Alt combinations pass even when their text would be refused, so shortcuts such
        // as Ctrl+C keep working.
        if (!KeyAllowed(key->key(), key->text()) && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

QString TfrmInqNew::ControlNumber() const { return FControlBox->text(); }

void TfrmInqNew::SetControlNumber(const QString& value) { FControlBox->setText(value); }

void TfrmInqNew::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The number is proposed on the first show only, so showing the dialog again keeps what the
    // user typed. The proposal replaces any text set earlier, and without a GetNextCntrl callback
    // the box is emptied.
    if (FAC && !FProposed) {
        FProposed = true;
        const TInquiryFormServices& s = TInquiryFormServices::Current();
        FControlBox->setText(s.GetNextCntrl ? s.GetNextCntrl() : QString());
    }
    FControlBox->setFocus();
}

// The number is reported before accept, so the company's numbering has been dealt with by the time
// the caller sees the result.
void TfrmInqNew::OkClick() {
    if (FAC) {
        const TInquiryFormServices& s = TInquiryFormServices::Current();
        if (s.PutNextCntrl)
            s.PutNextCntrl(FControlBox->text());
    }
    accept();
}
