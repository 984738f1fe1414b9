#pragma once
#include <QDialog>

class QLineEdit;
class QProgressBar;

// "Print Progress": which form, control number and deal type a state-forms run is at, with a
// 0-100 bar. Every setter and step lets pending window messages run.
class TfrmProgress : public QDialog {
public:
    explicit TfrmProgress(QWidget* parent = nullptr);
    void SetControl(const QString& value);
    void SetDealType(const QString& value);
    void SetCaption(const QString& value);
    void Start();
    void Step(int amt);
    void Stop();
    int Position() const;
    QString ControlText() const;
    QString DealTypeText() const;
    QString CaptionText() const;

private:
    QLineEdit* edtCaption;
    QLineEdit* edtControl;
    QLineEdit* edtDealType;
    QProgressBar* pBar;
};
