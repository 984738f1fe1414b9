/*
 * Builds a fixed-size logon dialog by hand, stacking the optional rows from the top down with a
 * running y and placing the buttons below the last one. The two edit pointers stay null when their
 * row is left out, so the methods test them before use. Each text change reaches UpdateOK, which
 * decides whether OK can be pressed; the click on OK is left for the caller to connect, while
 * Cancel is wired to reject here.
 */
#include "app/window/LogonForm.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <cmath>

namespace {
// Scales a by b / c, rounding to the nearest whole with halves away from zero: MulDiv(14, 13, 8)
// is 182 / 8 = 22.75, so 23. c must not be zero.
int MulDiv(int a, int b, int c) { return int(std::lround(double(a) * b / c)); }
} // namespace

TLogonForm::TLogonForm(const QString& caption, const QString& companyName, bool showCompany, bool showUserID,
                       bool showPassword, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("LogonForm"));
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    const QFontMetrics metrics(font());
    const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const int charWidth = metrics.horizontalAdvance(alphabet) / 52;
    const int charHeight = metrics.height();
    int y = MulDiv(18, charHeight, 8);
    const int buttonWidth = MulDiv(50, charWidth, 4);
    const int buttonHeight = MulDiv(14, charHeight, 8);
    const int gap = MulDiv(4, charWidth, 4);

    // A first estimate: 26 is reserved for the company row and 33 for each edit row, the latter
    // being 21 for the edit plus 12 of spacing.
    int height = 2 * y + 14;
    if (showCompany)
        height += 26;
    if (showUserID)
        height += 33;
    if (showPassword)
        height += 33;
    const int width = 322;

    if (showCompany) {
        auto* label = CaptionOf(QStringLiteral("Company:"), "Label1", 60, y);
        label->setWordWrap(true);
        lblCompanyName = new QLabel(companyName, this);
        lblCompanyName->setObjectName(QStringLiteral("lblCompanyName"));
        lblCompanyName->setWordWrap(true);
        lblCompanyName->setFixedWidth(width - 124 - 8);
        lblCompanyName->adjustSize();
        lblCompanyName->move(124, y);
        y += lblCompanyName->height() + 12;
        // Only the part beyond the reserved 26 is added: a wrapped name 40 high takes 52, so the
        // height grows by 26.
        height += std::max(0, lblCompanyName->height() + 12 - 26);
    }
    auto makeEdit = [&](const char* captionName, const QString& captionText, const char* editName) {
        QLabel* label = CaptionOf(captionText, captionName, 60, y + 3);
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(editName));
        edit->setGeometry(124, y, 97, 21);
        edit->setMaxLength(8);
        label->setBuddy(edit);
        label->installEventFilter(this);
        // UpdateOK uses cmdOK, which is created further down, so no edit may be given text before
        // that point.
        connect(edit, &QLineEdit::textChanged, this, &TLogonForm::UpdateOK);
        y += edit->height() + 12;
        return std::make_pair(label, edit);
    };
    if (showUserID) {
        auto [label, edit] = makeEdit("Label2", QStringLiteral("User ID:"), "txtUserID");
        UserCaption = label;
        txtUserID = edit;
        // textEdited fires for typing but not for setText, so the rewrite below does not call this
        // again. The cursor is put back because setText moves it to the end.
        connect(edit, &QLineEdit::textEdited, this, [edit](const QString& text) {
            const QString upper = text.toUpper();
            if (upper != text) {
                const int pos = edit->cursorPosition();
                edit->setText(upper);
                edit->setCursorPosition(pos);
            }
        });
    }
    if (showPassword) {
        auto [label, edit] = makeEdit("Label3", QStringLiteral("Password:"), "txtPassword");
        PasswordCaption = label;
        txtPassword = edit;
        edit->setEchoMode(QLineEdit::Password);
    }

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setEnabled(false);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    const int left = (width - (2 * buttonWidth + gap)) / 2;
    cmdOK->setGeometry(left, y, buttonWidth, buttonHeight);
    cmdCancel->setGeometry(left + buttonWidth + gap, y, buttonWidth, buttonHeight);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    // The larger of the estimate and the real button bottom wins, so the buttons stay inside the
    // dialog with at least 14 below them.
    setFixedSize(width, std::max(height, y + buttonHeight + 14));
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    UpdateOK();
}

QLabel* TLogonForm::CaptionOf(const QString& text, const char* name, int x, int y) {
    auto* label = new QLabel(text, this);
    label->setObjectName(QLatin1String(name));
    label->move(x, y);
    return label;
}

// With a user id preset, a shown password edit takes the focus, as that is what remains to be
// typed; with an empty id no focus is set here.
void TLogonForm::Prepare(const QString& userID) {
    if (txtUserID) {
        txtUserID->setText(userID);
        if (!userID.isEmpty()) {
            txtUserID->setFocus();
            if (txtPassword) {
                txtPassword->clear();
                txtPassword->setFocus();
            }
        }
    }
    if (txtPassword)
        txtPassword->clear();
    UpdateOK();
}

void TLogonForm::UpdateOK() {
    bool ready = true;
    // Rows left out are null and do not count; with neither edit shown, ready stays true and OK is
    // enabled from the start.
    for (QLineEdit* edit : {txtUserID, txtPassword})
        if (edit && edit->text().isEmpty())
            ready = false;
    cmdOK->setEnabled(ready);
    cmdOK->setDefault(ready);
}

bool TLogonForm::eventFilter(QObject* watched, QEvent* event) {
    // Clicking a caption focuses its edit.
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == UserCaption && txtUserID && txtUserID->isEnabled())
            txtUserID->setFocus();
        else if (watched == PasswordCaption && txtPassword && txtPassword->isEnabled())
            txtPassword->setFocus();
    }
    return QDialog::eventFilter(watched, event);
}
