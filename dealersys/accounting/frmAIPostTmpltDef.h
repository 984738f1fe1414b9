#pragma once
#include <QMap>
#include "shell/forms/ValForm.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TdmdAI;

// "Define Posting Template Definition": the definitions the posting templates refer to, one row
// per element with the place of its value in the program's records or a constant. Every value is
// stored as it is left; required values still missing are marked yellow with a bold label, and
// the form cannot be closed or a row added while one is missing. The version stamp of the table
// is renewed once per change (on entering Add, or on OK).
class TfrmAIPostTmpltDef : public TValForm {
    Q_OBJECT
public:
    TfrmAIPostTmpltDef(TdmdAI& module, QWidget* parent = nullptr);
    ~TfrmAIPostTmpltDef() override;

    QTableWidget* grdDefinitions = nullptr;
    QComboBox *cboTemplateUse, *cboRecordSource, *cboStartPos, *cboEndPos, *cboDataFormat;
    QLineEdit *edtDisplayDescription, *edtFieldNumber, *edtOutputValue, *edtCharacteristics;
    QLabel *lblVersion, *lblHostVersion;
    QPushButton *btnAdd, *btnDelete, *btnOK;

    bool Changed() const { return FChanged; }
    // The first control that still misses a value ("" none).
    QString FirstMissing() const { return FMissing.isEmpty() ? QString() : FMissing.first(); }

    void SelectRow(int seqNo);
    void AddClick();
    void DeleteClick();
    void OKClick();
    // Leaving the controls (the form connects them; tests call them).
    void LeaveTemplateUse();
    void LeaveDescription();
    void LeaveRecordSource();
    void LeaveFieldNumber();
    void LeaveStartPos();
    void LeaveEndPos();
    void LeaveDataFormat();
    void LeaveOutputValue();
    void LeaveCharacteristics();

protected:
    void done(int result) override;

private:
    void Store(const QString& field, const QVariant& value);
    QString Value(const QString& field) const;
    void LoadGrid();
    void LoadControls();
    void Recompute();
    void Mark(QWidget* control, bool enabled, bool missing);
    void RenewStamp();

    TdmdAI& AI;
    bool FChanged = false;
    bool Loading = false;
    QStringList FMissing;
    QMap<QWidget*, QLabel*> Labels;
};
