#pragma once
#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;
class TMapComboBox;

// "Issue New / Replacement Temporary Tag": the certificate number printed on the card stock
// and the reason of a replacement. OK is enabled while both are given. A certificate already on
// file is only a warning: OK keeps it, Cancel returns to the box.
class TfrmRegTempTag : public QDialog {
    Q_OBJECT
public:
    // certificateOnFile: whether a certificate is already used (by a deal or a purged one).
    explicit TfrmRegTempTag(std::function<bool(const QString&)> certificateOnFile, QWidget* parent = nullptr);

    QString Certificate() const;
    // The code of the chosen reason ("" for none).
    QString ReasonCode() const;

    QLineEdit* ControlNumberBox = nullptr;
    TMapComboBox* mcbReasonCodes = nullptr;
    QPushButton* OkBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

    // The certificate check run when the box is left; false keeps the focus in the box.
    bool CheckCertificate();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void UpdateState();

    std::function<bool(const QString&)> CertificateOnFile;
    QString Checked;  // the text last checked and let stand
};
