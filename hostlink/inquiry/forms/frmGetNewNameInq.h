#pragma once
#include <QDialog>

#include "hostlink/inquiry/InqRec.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Customer Inquiry": the kind of key (code table "QZINQTYPES", rows flagged at position 2;
// the first is the customer number, the fourth the driver's licence) and the key. The key's
// label and length follow the kind; OK is enabled only with a kind and a key, and puts the key
// into the record's field of that kind.
class TfrmGetNewNameInq : public QDialog {
    Q_OBJECT
public:
    explicit TfrmGetNewNameInq(QWidget* parent = nullptr);

    TInqRec InqRec;
    QString GetInqKey() const;

    // Runs the dialog for a lookup: true on OK with rec's type and the key.
    static bool Ask(TInqRec& rec, QString& key, QWidget* parent = nullptr);

    // The key's caption and length for a kind's code.
    static QString KeyCaption(const QString& code);
    static int KeyLength(const QString& code);

    QComboBox* TypeList() const { return FType; }
    QLineEdit* KeyEdit() const { return FKey; }
    QLabel* KeyLabel() const { return FKeyLabel; }
    QPushButton* OkButton() const { return FOk; }
    // The show step (also run by showEvent): selects the kind from the record.
    void Prepare();
    void OkClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString SelectedCode() const;
    void ChangeStep();

    QComboBox* FType;
    QLineEdit* FKey;
    QLabel* FKeyLabel;
    QPushButton* FOk;
    bool FPrepared = false;
};
