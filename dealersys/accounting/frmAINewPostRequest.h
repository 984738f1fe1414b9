#pragma once
#include <QDialog>
#include <QString>

class QLineEdit;

// "New Posting Request": asks for the accounting date of a new posting. OK with a date leaves
// it as mm/dd/yyyy in TransactionDate; OK on an empty field or Cancel leaves it empty. Two-digit
// years count from 1920 on. A text that is no date is refused with a message and kept.
class TfrmAINewPostRequest : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAINewPostRequest(QWidget* parent = nullptr);

    QString TransactionDate;
    QLineEdit* edtDate = nullptr;

    // The entered text as mm/dd/yyyy; empty when the text is blank; ok false when it is no date.
    static QString ParseDate(const QString& text, bool& ok);

    void AcceptEntry();
    void CancelEntry();
};
