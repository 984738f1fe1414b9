/*
 * Declares a dialog that holds its line edits, exposes them through accessors and leaves the
 * checking and storing of a type to Rules.
 */
#pragma once
#include <QDialog>

#include "inventory/InvNewSeries.h"

class QLineEdit;
class QPushButton;
class TInvDM;

// "New Inventory Template": a new inventory type with its edit masks. Accepted exactly when a
// new type was added.
class TInvTmplForm : public QDialog {
    Q_OBJECT
public:
    explicit TInvTmplForm(TInvDM& dm, QWidget* parent = nullptr);

    QLineEdit* Description() const { return FDesc; }
    QLineEdit* TagType() const { return FTagType; }
    QLineEdit* TagCode() const { return FTagCode; }
    QLineEdit* Bucket() const { return FBucket; }
    QLineEdit* BeginMask() const { return FBeginMask; }
    QLineEdit* EndMask() const { return FEndMask; }
    QLineEdit* SelectCode() const { return FSelect; }
    QPushButton* OkBtn() const { return FOk; }
    // Empty until OkBtnClick succeeds, then the trimmed description that was added.
    QString AddedDescription() const { return Added; }

    void OkBtnClick();

private:
    // Runs on every text change, typed or set by code, so filling the fields through the accessors
    // also updates OK.
    void FieldChanged();

    TInvNewSeries Rules;
    QLineEdit* FDesc;
    QLineEdit* FTagType;
    QLineEdit* FTagCode;
    QLineEdit* FBucket;
    QLineEdit* FBeginMask;
    QLineEdit* FEndMask;
    QLineEdit* FSelect;
    QPushButton* FOk;
    QPushButton* FCancel;
    QPushButton* FHelp;
    QString Added;
};
