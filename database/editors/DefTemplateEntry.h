#pragma once
#include <QMap>

#include "database/editors/DefTemplateEntryRules.h"
#include "shell/forms/ValForm.h"

class QAction;
class QComboBox;
class QStackedWidget;
class TMarlowToolBar;

// "Template Entry": one default template shown as the registration entry pages (vehicle, owner,
// lessee, lienholder, plate), one control per registration column. There is no Save: leaving a
// control stores its value (or removes its row when empty). A child window of the main window
// (kind ilDefTemplateEntryForm), not modal; the company cannot change while it is open.
class TfrmDefTemplateEntry : public TValForm {
    Q_OBJECT
public:
    static inline const QString UnknownTypeMessage = QStringLiteral(
        "Can not default this field (%1), sender is an unknown type.  Please contact technical support.");

    TfrmDefTemplateEntry(TTemDataModule& tem, TRegDataModule& dm, QWidget* parent = nullptr);
    ~TfrmDefTemplateEntry() override;

    void SetTemplate(int id, const QString& name) { Rules.SetTemplate(id, name); }
    void LoadDefaults();
    // Stores the control's value as on leaving it.
    void StoreControl(QWidget* control);
    void ShowPage(int page);

    QWidget* Control(const QString& name) const { return Controls.value(name.toLower()); }
    int CurrentPage() const;
    TDefTemplateEntryRules& TheRules() { return Rules; }

    QAction* actPages[TDefTemplateEntryRules::PageCount] = {};
    QAction* actExit = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* CreateControl(const TDefControl& def);
    QString ValueOf(QWidget* control, const TDefControl& def) const;
    void ShowValue(QWidget* control, const TDefControl& def, const QString& value);
    void LienTypeChanged(int lien);
    void LienIdChosen(int lien);
    void LienNameChosen(int lien);
    void ShowLien(int lien, const TDefTemplateEntryRules::TLienAddress& address);
    void DealerChosen();
    bool TableMode(int lien) const;
    void SetTableMode(int lien, bool on);
    QComboBox* Combo(const QString& name) const;

    TTemDataModule& Tem;
    TRegDataModule& Dm;
    TDefTemplateEntryRules Rules;
    TMarlowToolBar* ToolBar = nullptr;
    QStackedWidget* Pages = nullptr;
    QMap<QString, QWidget*> Controls;  // lower-case name -> control
    bool Loading = false;
    bool LienTableMode[3] = {};
};
