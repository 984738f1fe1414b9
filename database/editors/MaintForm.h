#pragma once
#include <QList>
#include <QPair>
#include <QVariant>

#include "database/editors/MaintRules.h"
#include "shell/forms/ValForm.h"

class QAction;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class TMarlowToolBar;
class TValGroup;

// The shape every master-data editor shares: a modal validating form with the tool bar New,
// Save, Cancel, Delete and Exit (Ctrl+Alt+N/T/O/D/X), a change flag that enables them, the
// controls bound to the fields of its rules, "Required fields not entered - Record not saved."
// through the rules, and a Save on closing with pending changes that keeps the editor open
// when it is refused. The row to open is the form's Tag (0 or empty: a new row).
class TMaintForm : public TValForm {
    Q_OBJECT
public:
    explicit TMaintForm(TMaintRules& rules, QWidget* parent = nullptr);
    ~TMaintForm() override;

    QVariant Tag() const { return FTag; }
    void SetTag(const QVariant& tag) { FTag = tag; }
    bool ChangeMade() const { return FChangeMade; }

    QAction* actNew = nullptr;
    QAction* actSave = nullptr;
    QAction* actCancel = nullptr;
    QAction* actDelete = nullptr;
    QAction* actExit = nullptr;

    // The actions, callable by the list and by tests.
    void NewExecute();
    // True when nothing is pending afterwards (saved or nothing to save).
    bool SaveExecute();
    virtual void CancelExecute();
    void DeleteExecute();

    // The controls bound to fields, and the width of a field's text column (0: none).
    const QList<QPair<QWidget*, QString>>& BoundFields() const { return Bindings; }
    int ColumnWidthOf(const QString& field) const;

protected:
    // Tool bar hints of the editor: "Short|Long" per action, in the order New..Exit.
    void SetHints(const QStringList& hints);
    // Adds a control bound to field (empty field: not bound) with its caption, a focus label.
    template <typename W>
    W* AddField(const QString& label, const QString& field, W* control) {
        AddRow(label, control, field);
        return control;
    }
    void AddRow(const QString& label, QWidget* control, const QString& field);
    // A line of text under the last row, empty until the form has something to tell there.
    QLabel* AddNote();
    // Puts control into the required group; its check asks the rules about field.
    void Require(QWidget* control, const QString& field);
    // A check box standing for a field: ticked exactly when the field holds onValue.
    void BindCheck(QCheckBox* box, const QString& field, const QString& onValue = "Y", const QString& offValue = "N");

    void LoadRow();
    TFieldValues CollectValues() const;
    void ShowValues(const TFieldValues& values);
    void SetChangeMade(bool value);
    void Revalidate();

    // Editor hooks.
    virtual void ClearForNew() { ShowValues({}); }
    virtual void AfterLoad() {}
    virtual QWidget* FirstField() const { return FFirst; }
    // After an accepted save of a row.
    virtual void AfterSaved() {}
    // After Delete (deleted or not); the default closes the editor when the row went.
    virtual void DeleteFinished(bool deleted) {
        if (deleted)
            accept();
    }
    // Before the values are handed to the rules' Save.
    virtual void BeforeSave() {}
    virtual void OpenRow();

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

    TMaintRules& Rules;
    QFormLayout* Body = nullptr;
    TValGroup* Group = nullptr;
    bool Loading = false;

private:
    void ControlChanged();
    void LimitToColumn(QWidget* control, const QString& field);
    QList<QPair<QWidget*, QString>> Bindings;
    struct TCheckBinding {
        QCheckBox* Box;
        QString Field, On, Off;
    };
    QList<TCheckBinding> Checks;
    QWidget* FFirst = nullptr;
    QVariant FTag;
    bool FChangeMade = false;
    bool FOpened = false;
};
