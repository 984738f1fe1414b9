/*
 * Collects the certificate number and replacement reason for a temporary tag and asks about
 * numbers already on file. Keystrokes pass through eventFilter, while changed text reaches
 * UpdateState, which decides whether OK is enabled. Both leaving the box and pressing OK run
 * CheckCertificate, and the two share Checked, the last number let stand, so a number already
 * accepted is not asked about again. The caller reads Certificate and ReasonCode once the dialog
 * has been accepted.
 */
#include "registration/entry/frmRegTempTag.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

#include "database/editors/EditorServices.h"
#include "platform/Messages.h"
#include "registration/entry/RegPlateRules.h"
#include "shell/forms/MapComboBox.h"
#include "shell/forms/TypingLimit.h"

// certificateOnFile may be empty, in which case every number counts as not on file.
TfrmRegTempTag::TfrmRegTempTag(std::function<bool(const QString&)> certificateOnFile, QWidget* parent)
    : QDialog(parent), CertificateOnFile(std::move(certificateOnFile)) {
    setObjectName(QStringLiteral("frmRegTempTag"));
    setWindowTitle(QStringLiteral("Issue New / Replacement Temporary Tag"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    ControlNumberBox = new QLineEdit(this);
    ControlNumberBox->setObjectName(QStringLiteral("ControlNumberBox"));
    TTypingLimit::Apply(ControlNumberBox, 8, true);
    form->addRow(QStringLiteral("Temp Tag Certificate No. "), ControlNumberBox);
    mcbReasonCodes = new TMapComboBox(this);
    mcbReasonCodes->setObjectName(QStringLiteral("mcbReasonCodes"));
    mcbReasonCodes->addItems(TEditorServices::Current().Codes(QStringLiteral("QZTEMPREASONTBL"), 0, true));
    // Starts with no reason chosen, so currentText is empty and OK stays disabled until the clerk
    // picks one.
    mcbReasonCodes->setCurrentIndex(-1);
    form->addRow(new QLabel(QStringLiteral("If this is a Replacement Temp Tag, Select a Reason Code"), this));
    form->addRow(mcbReasonCodes);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    OkBtn = new QPushButton(QStringLiteral("&OK"), this);
    OkBtn->setObjectName(QStringLiteral("OkBtn"));
    CancelBtn = new QPushButton(QStringLiteral("&Cancel"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);
    layout->addLayout(buttons);

    ControlNumberBox->installEventFilter(this);
    mcbReasonCodes->installEventFilter(this);
    connect(ControlNumberBox, &QLineEdit::textChanged, this, [this] { UpdateState(); });
    connect(ControlNumberBox, &QLineEdit::textEdited, this, [this](const QString& text) {
        // Pasted text keeps its digits only.
        QString digits;
        for (QChar c : text)
            if (c.isDigit())
                digits += c;
        // setText emits textChanged but not textEdited, so this handler does not call itself,
        // while UpdateState still runs. For example, "12-34" becomes "1234".
        if (digits != text)
            ControlNumberBox->setText(digits.left(8));
    });
    connect(mcbReasonCodes, &QComboBox::currentIndexChanged, this, [this] { UpdateState(); });
    connect(OkBtn, &QPushButton::clicked, this, [this] {
        // Tests the trimmed number, whereas UpdateState looks at the raw text, so a box holding
        // only blanks enables OK but gets no further than this.
        if (Certificate().isEmpty() || mcbReasonCodes->currentText().isEmpty())
            return;
        if (!CheckCertificate())
            return;
        accept();
    });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    // Sets OK and the box colour for the empty start, as no change signal has fired since the
    // connections were made.
    UpdateState();
}

QString TfrmRegTempTag::Certificate() const { return ControlNumberBox->text().trimmed(); }

QString TfrmRegTempTag::ReasonCode() const { return mcbReasonCodes->CurrentCode(); }

void TfrmRegTempTag::UpdateState() {
    OkBtn->setEnabled(!ControlNumberBox->text().isEmpty() && !mcbReasonCodes->currentText().isEmpty());
    QPalette palette = ControlNumberBox->palette();
    // An empty box has the normal input colour and a filled one the button colour.
    palette.setColor(QPalette::Base, ControlNumberBox->text().isEmpty() ? QApplication::palette().color(QPalette::Base)
                                                                        : QApplication::palette().color(QPalette::Button));
    ControlNumberBox->setPalette(palette);
}

// Returns true for an empty number too, so leaving the box blank raises no question; the OK
// handler rejects blanks itself.
bool TfrmRegTempTag::CheckCertificate() {
    const QString certificate = Certificate();
    if (certificate.isEmpty() || certificate == Checked)
        return true;
    bool onFile = false;
    try {
        onFile = CertificateOnFile && CertificateOnFile(certificate);
    } catch (const std::exception&) {
        // A failed lookup counts as not on file, so the clerk can go on without a question.
        onFile = false;
    }
    if (onFile) {
        const int answer = TMessages::Instance().MessageDlg(
            QStringLiteral("The certificate exists in the database.\rPress OK to continue or Press Cancel to re-enter "
                           "the certificate number."),
            TMsgKind::Confirmation, TMsgButtons::OkCancel);
        if (answer != mrOk) {
            // Checked keeps its old value here, so the refused number is asked about again if it
            // is left unchanged.
            ControlNumberBox->setFocus();
            return false;
        }
    }
    Checked = certificate;
    return true;
}

bool TfrmRegTempTag::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Backspace, Tab and Ctrl shortcuts carry no printable character and pass on. Pasting
        // therefore gets through as well, and the textEdited handler cleans up after it.
        if (text.size() == 1 && text[0].isPrint()) {
            // Applies to the reason list as well as the box; the digit rule below is for the box
            // alone.
            if (TRegPlateRules::TempTagCharDropped(text[0]))
                return true;
            if (watched == ControlNumberBox && !text[0].isDigit())
                return true;
        }
    } else if (event->type() == QEvent::FocusOut && watched == ControlNumberBox) {
        // Leaving towards Cancel is no leaving.
        QWidget* next = QApplication::focusWidget();
        // The check is queued because it can open a message box and move the focus, which must
        // wait until the current focus change has finished. A hidden dialog is not checked.
        if (next != CancelBtn && isVisible())
            QMetaObject::invokeMethod(this, [this] { CheckCertificate(); }, Qt::QueuedConnection);
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmRegTempTag::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    ControlNumberBox->setFocus();
}
