#pragma once
#include <QString>
#include <QWidget>
#include <functional>

#include "dealersys/accounting/AIAcctgTrans.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TTable;
class TdmdAI;

// What the two accounting option frames share: the first row of their interface table edited
// field by field (each change posted at once and marking the frame changed), the drop-downs of
// coded values, and the group "Define Posting Templates" with its Update, Send and Recover
// buttons. The accounting dialog, the editors and the main window are reached through the hooks
// (defaults: the real windows).
class TfraAIOptions : public QWidget {
    Q_OBJECT
public:
    ~TfraAIOptions() override;

    QRadioButton* rbDefinitions = nullptr;
    QRadioButton* rbTemplate = nullptr;
    QPushButton* btnUpdate = nullptr;
    QPushButton* btnSend = nullptr;
    QPushButton* btnRecover = nullptr;

    // Runs the accounting dialog modally for a job.
    std::function<void(TAcctInterfaceProcessType, bool forceResync)> RunJob;
    std::function<void()> OpenDefinitionEditor;
    std::function<void()> OpenTemplateEditor;

    bool Changed() const { return FChanged; }
    // The frame is left: stamps and enables a changed record (called when it hides).
    virtual void LeaveFrame() = 0;
    // Loads the controls from the first row (called when it shows).
    virtual void EnterFrame();

    void UpdateClick();
    void SendClick();
    void RecoverClick();

    // A stored code selects the item at its position in codes ("SPV", "OM", "GC"); -1 none.
    static int CodeIndex(const QString& stored, const QString& codes);

protected:
    TfraAIOptions(TTable& table, QWidget* parent);
    // Writes one field of the first row (appending it when the table is empty) and posts.
    void Store(const QString& field, const QVariant& value);
    QString Text(const QString& field);
    QLineEdit* BoundEdit(const QString& field, int maxLength);
    QComboBox* CodeCombo(const QStringList& items);
    // A drop-down "cbo"+field whose choice stores the first letter of the item in field.
    QComboBox* LetterCombo(const QString& field, const QStringList& items);
    // "edtTimeOut": seconds, up to four digits; empty stores no value.
    QLineEdit* TimeOutEdit();
    QGroupBox* TemplateGroup();
    // The interface's own group, with the template group beside it.
    void Arrange(QGroupBox* interfaceGroup);
    virtual void LoadControls() = 0;
    virtual void BeforeTemplateEditor() {}
    void OpenTable();
    // Ends an edit of the row, then closes the interface table through the module's close
    // (the frames' destructors).
    void CloseTable(void (TdmdAI::*close)());
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

    TTable& Table;
    bool FChanged = false;
    bool Loading = false;
};
