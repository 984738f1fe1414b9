#pragma once
#include <QMap>
#include <QStringList>

#include "shell/forms/ValForm.h"

class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;
class TMapComboBox;
class TdmdAI;
class TTable;

// The posting-template editor of one dealer system: "Define KPX Posting Template" or "Define R&R
// Posting Template". The header row and the current detail line are edited through pick lists
// of definitions (mapped combo boxes named "mcb" + the field they store) and the check list of
// the first amount. A value is stored when its control is left; required items still missing
// are marked yellow with a bold label. The version stamps of header and detail are renewed once
// per change (on entering Add, and when the editor closes).
class TfrmAIPostTmplt : public TValForm {
    Q_OBJECT
public:
    enum TKind { Kpx, Rr };
    TfrmAIPostTmplt(TdmdAI& module, TKind kind, QWidget* parent = nullptr);
    ~TfrmAIPostTmplt() override;

    TKind Kind() const { return FKind; }
    TMapComboBox* Combo(const QString& field) const { return Combos.value(field); }
    QListWidget* lstAmount1 = nullptr;
    QTableWidget* grdDetail = nullptr;
    QPushButton *btnAdd, *btnDelete, *btnOK;

    bool HeaderChanged() const { return FHeaderChanged; }
    bool DetailChanged() const { return FDetailChanged; }
    QString FirstMissing() const { return FMissing.isEmpty() ? QString() : FMissing.first(); }
    QStringList Missing() const { return FMissing; }

    // Leaving an item stores its code; tests call these as the controls do.
    void LeaveItem(const QString& field);
    void LeaveAmount1();
    void SelectDetailRow(int row);
    void AddClick();
    void DeleteClick();

protected:
    void done(int result) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool IsHeaderField(const QString& field) const;
    void StoreField(TTable& table, const QString& field, const QString& code);
    void LoadHeader();
    void LoadDetail();
    void LoadGrid();
    void Recompute();
    void Mark(QWidget* control, bool enabled, bool missing);
    QString Code(const QString& field) const;
    void RenewStamps();
    bool AskToStay();
    int YesSeqNo();

    TdmdAI& AI;
    TKind FKind;
    QMap<QString, TMapComboBox*> Combos;
    QMap<QWidget*, QLabel*> Labels;
    QStringList HeaderFields, DetailFields;
    bool FHeaderChanged = false, FDetailChanged = false, Loading = false, Closing = false;
    QStringList FMissing;
};
