#pragma once
#include <QMap>
#include <QPointer>
#include <QStringList>
#include <memory>

#include "registration/RegFields.h"
#include "registration/RegRuleView.h"
#include "shell/forms/Loader.h"
#include "shell/forms/ValForm.h"

class QAction;
class QComboBox;
class QLabel;
class QListWidget;
class QMenu;
class QTabWidget;
class QToolButton;
class TMarlowToolBar;
class TRegDataModule;
class TRegDocuments;
class TframeDocImaging;
class TTableDataSet;
class TValGroup;
class TValMasterGroup;
struct TRegControlDef;

// "Registration Entry & Review": the window in which a title clerk keys and reviews the deals
// of the edit list (handed over in TRegDataModule::RegSelList) page by page. Its controls come
// from the one table TRegEntryControls; the loader moves a deal between them and the deal's
// two rows; the plain rules (RegEntryRules, TRegEnableRules, TRegFields) decide what is valid,
// enabled and written. The open deal is saved whenever another is chosen and when the window
// closes (one transaction per save); a save that fails keeps the deal on screen with the reason.
// A child window of the main window (kind ilRegEntryForm); the company cannot change while it
// is open. User-interface thread only.
class TfrmRegEntry : public TValForm, public TRegRuleView {
    Q_OBJECT
public:
    explicit TfrmRegEntry(TRegDataModule& dm, QWidget* parent = nullptr);
    ~TfrmRegEntry() override;

    static inline const QString EntryCaption = QStringLiteral("Registration Entry & Review");
    static inline const QString RenewalCaption = QStringLiteral("Renewal Entry & Review");

    TRegFields RegFields;
    bool FormShown = false;
    bool InTransmit = false;
    bool InTransmission = false;
    bool SuppressLoaderSave = false;
    bool IsVINCheckSumFailed = false;
    int ReadyToSend = 0;

    // --- deal list and lifecycle ---
    void FormActivate();
    void FormDeactivate();
    bool LocateDeal(const QString& control);
    // Saves the open deal unless its letter is E, F, T, V or W or the list is empty; false when
    // the save failed (the reason was shown and the deal stays on screen).
    bool SaveCurrentDeal();
    // Saves the open deal and loads the one at index; false when the open deal could not be
    // saved (the selection stays on it).
    bool SelectDeal(int index);
    void ControlComboChange();
    void RefreshStatus();
    void ShowMessages();
    void BuildFeeList();
    void CountReadyToSend();
    void SetUpPages();
    void ReleaseUnsentInventory();
    void ReturnDealToNotReady();

    // --- rules ---
    void ValChange(QWidget* sender);
    void ZipChange(QWidget* sender);
    void ApplyEnableRules();
    void SetEnableRulesEnabled(bool value);
    void ClearControlValues(const QStringList& names);
    void RevalidateControls(const QStringList& names);
    void OwnInqBtnClick(QWidget* button);
    void UpdateOwnerInformation(QWidget* control);
    void SaveAsTemplate();
    void SelectNeighbourPage(bool forward);
    void FillPlateTagCodes();
    void ShowMakeText(const QString& code);
    // Make, body, year, model, empty weight and vehicle use from the decoder's answer.
    void FillVehicleFromDecoder(const struct TRegVinAnswer& answer);
    TRegDeal Deal() const;

    // --- TRegRuleView ---
    QString Code(const QString& name) const override;
    QString Text(const QString& name) const override;
    bool FirstItem(const QString& name) const override;
    bool Checked(const QString& name) const override;
    bool Enabled(const QString& name) const override;
    bool ParentVisible(const QString& name) const override;
    QStringList PageControls(TRegPage page) const override;
    void EnableControls(bool enable, const QStringList& names, bool clear) override;
    void SetVisible(const QString& name, bool visible) override;
    void ClearValue(const QString& name) override;

    // --- widgets tests and other parts reach ---
    QWidget* Control(const QString& name) const { return Controls.value(name); }
    QComboBox* ControlCombo = nullptr;
    QLabel* RecordStatusLabel = nullptr;
    QLabel* ReadyToGoLabel = nullptr;
    QLabel* StatusLabel = nullptr;
    QTabWidget* RegEntryPageControl = nullptr;
    QListWidget* MessagesListBox = nullptr;
    QWidget* MessagesPanel = nullptr;
    QListWidget* lbFees = nullptr;
    QToolButton* btnTransmit = nullptr;
    QMap<QString, QAction*> Actions;  // by object name: actNew, actTransmit, ... actExit
    QWidget* Sheet(TRegPage page) const { return Sheets[int(page)]; }
    TValGroup* Group(TRegPage page) const;
    TValMasterGroup* StatusValGroup = nullptr;
    TLoader RegLoader;

    // --- deal documents and the online deal export ---
    TRegDataModule& DataModule() const { return Dm; }
    TframeDocImaging* frameDocImaging1 = nullptr;
    std::unique_ptr<TRegDocuments> Documents;
    // Starts loading the shown deal's documents when the deal has a Documents page to load.
    void StartDocumentLoader();
    void actSendToOstrelExecute();
    // The deal text of the online deal service from the deal's main row and the code lists.
    QString BuildDealFieldsText() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void BuildDocumentsPage(class QGridLayout* grid);
    void DocumentsDealLoaded();
    void CloseDocuments();
    QWidget* CreateControl(const TRegControlDef& def, QWidget* parent);
    void BuildLists();
    void BuildNameLists();
    void BuildRestOfLists();
    void FillCustNoFromOwnerList(const QString& lastName, const QString& custNo);
    void OfferOwnerTableEntry(const QString& lastName, const QString& custNo);
    void BuildLoader();
    void BuildValidation();
    void Wire(const TRegControlDef& def, QWidget* control);
    void LoadRegFields();
    void AfterLoad();
    void BeforeSave();
    void AfterSave();
    void LoadItem(const TRegControlDef& def, QWidget* control);
    void SaveItem(const TRegControlDef& def, QWidget* control, QString& value, bool& save);
    bool PackedProblems(QString& message) const;
    void PutPart(QWidget* control, const QString& part);
    QString PartOf(QWidget* control) const;
    void FillCodes(QWidget* control, const QString& table, int flag);
    void FillBrandLists(const QString& vehicleStatus);
    void SetNameEntryStyle(const QString& typeControl, const QString& lastNameControl);
    void DisplayOwners();
    void OwnerCountChanged();
    void LesseeCountChanged();
    void ClearOwner(int owner);
    void ClearOwner2Address();
    void RunControlExit(QWidget* control);
    void RefreshVehTypeBodyIssuePlate();
    void BuildBodyList(const QString& filter);
    void BuildPlateTypeList(const QString& filter);
    void BuildIssuePlateTypeList();
    QString Field(const QString& column) const;
    class QLineEdit* Edit(const char* name) const;
    bool IsOpenLetter() const;
    bool ReleaseInventoryOfRow();
    void ShowDealGone(const QString& control);
    void MarkListItems();

    TRegDataModule& Dm;
    std::unique_ptr<TTableDataSet> MainData, CompanionData;
    QMap<QString, QWidget*> Controls;
    QMap<QWidget*, const TRegControlDef*> Defs;
    QWidget* Sheets[7] = {};
    TValGroup* Groups[6] = {};
    QMap<QString, QWidget*> Boxes;
    TMarlowToolBar* ToolBar = nullptr;
    bool FEnableRulesEnabled = true;
    bool Loading = false;
    bool InExit = false;
    bool InAutoInquiry = false;
    bool InFill = false;
    bool IsClosing = false;
    bool bDontJump = false;
    QString EnteredVehType, EnteredNumOwners, EnteredNumLessee;
    QString EnteredOwnr[5], EnteredLessee[3];
    int OpenIndex = -1;
    QString Section9, LeaseMail, EFTAmount;
};
