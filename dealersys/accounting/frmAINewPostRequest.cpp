/*
 * Asks for an accounting date and hands it back as text. AcceptEntry runs the entry through
 * ParseDate and closes the dialog on a valid or blank one. TransactionDate starts empty and is
 * filled just before accept, so a caller can read it after exec without checking the result.
 */
#include "dealersys/accounting/frmAINewPostRequest.h"

#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "platform/Messages.h"

TfrmAINewPostRequest::TfrmAINewPostRequest(QWidget* parent) : QDialog(parent) {
    setObjectName("frmAINewPostRequest");
    setWindowTitle(QStringLiteral("New Posting Request"));
    edtDate = new QLineEdit(this);
    edtDate->setObjectName("edtDate");
    edtDate->setPlaceholderText("mm/dd/yyyy");
    edtDate->setMaxLength(10);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Accounting Date:"), edtDate);
    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName("btnOK");
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName("btnCancel");
    connect(ok, &QPushButton::clicked, this, &TfrmAINewPostRequest::AcceptEntry);
    connect(cancel, &QPushButton::clicked, this, &TfrmAINewPostRequest::CancelEntry);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
}

QString TfrmAINewPostRequest::ParseDate(const QString& text, bool& ok) {
    ok = true;
    // Blank is a valid answer with an empty date, and a text that begins with a space counts as
    // blank.
    if (text.isEmpty() || text.at(0).isSpace())
        return QString();
    // Typed with separators, or as the digits alone (mmddyyyy or mmddyy) as the other date
    // boxes take them.
    static const QRegularExpression shape("^(\\d{1,2})[/-](\\d{1,2})[/-](\\d{2}|\\d{4})$");
    // The end anchor makes six digits fall back to the two-digit year: 030519 splits into 03, 05
    // and 19, while 03052019 gives the year 2019.
    static const QRegularExpression digits("^(\\d{2})(\\d{2})(\\d{4}|\\d{2})$");
    auto m = shape.match(text.trimmed());
    if (!m.hasMatch())
        m = digits.match(text.trimmed());
    if (!m.hasMatch()) {
        ok = false;
        return QString();
    }
    int year = m.captured(3).toInt();
    // 19 becomes 2019 and 20 becomes 1920; a four-digit year is taken as typed.
    if (m.captured(3).size() == 2)
        year += year < 20 ? 2000 : 1900;
    const QDate date(year, m.captured(1).toInt(), m.captured(2).toInt());
    // The patterns check the shape alone; this refuses dates such as 02/30 or month 13.
    if (!date.isValid()) {
        ok = false;
        return QString();
    }
    return date.toString("MM/dd/yyyy");
}

void TfrmAINewPostRequest::AcceptEntry() {
    bool ok = false;
    const QString date = ParseDate(edtDate->text(), ok);
    // The dialog stays open with the text untouched, so the user can correct it.
    if (!ok) {
        TMessages::Instance().MessageDlg(QStringLiteral("'%1' is not a valid date").arg(edtDate->text()), TMsgKind::Error,
                                         TMsgButtons::Ok);
        edtDate->setFocus();
        return;
    }
    TransactionDate = date;
    accept();
}

void TfrmAINewPostRequest::CancelEntry() {
    TransactionDate.clear();
    reject();
}
