#pragma once
#include <QDialog>
#include <QList>

class QLabel;
class QPushButton;
class QRadioButton;

// "Returned Inventory": the reason of a return, "1" to "4". OK stays disabled until a reason
// is chosen; Cancel clears it.
class TfrmInvReturned : public QDialog {
    Q_OBJECT
public:
    explicit TfrmInvReturned(QWidget* parent = nullptr);

    static inline const QString Prompt = QStringLiteral(
        "All returned inventory requires a reason code. Please select one of the following for the inventory [");

    QString IvSerialNumber;
    QString GetIvReasonCode() const { return Reason; }
    QLabel* PromptLabel() const { return FPrompt; }
    QPushButton* OkBtn() const { return FOk; }
    QPushButton* CancelBtn() const { return FCancel; }
    const QList<QRadioButton*>& Choices() const { return FChoices; }

    // Asks for the reason of a serial's return: true with the code, false when cancelled.
    static bool Ask(const QString& serial, QString& reason, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* FPrompt;
    QPushButton* FOk;
    QPushButton* FCancel;
    QList<QRadioButton*> FChoices;
    QString Reason;
};
