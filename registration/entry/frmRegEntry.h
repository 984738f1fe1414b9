#pragma once
#include <QDate>
#include <QHash>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "registration/entry/RegDealList.h"
#include "registration/entry/RegDecodedVehicle.h"
#include "registration/entry/RegDealStore.h"
#include "registration/entry/RegEntryBinding.h"
#include "registration/entry/RegEntryWidgets.h"
#include "registration/entry/RegFields.h"
#include "registration/entry/RegOpenedDeal.h"
#include "registration/entry/RegOwnerPanel.h"
#include "registration/entry/RegPlatePanel.h"
#include "registration/entry/RegReactions.h"
#include "registration/entry/RegRuleView.h"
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
struct TVinAnswer;

// "Registration Entry & Review": the window in which a title clerk keys and reviews the deals
// of the edit list (handed over in TRegDataModule::RegSelList) page by page. Its controls come
// from the one table TRegEntryControls; the loader moves a deal between them and the deal's
// two rows; the plain rules (RegEntryRules, TRegEnableRules, TRegFields) decide what is valid,
// enabled and written. The open deal is saved whenever another is chosen and when the window
// closes (one transaction per save); a save that fails keeps the deal on screen with the reason.
// A child window of the main window (kind ilRegEntryForm); the company cannot change while it
// is open. User-interface thread only.
class TfrmRegEntry : public TValForm, public TRegReactionView, private TRegDealListHost {
    Q_OBJECT
public:
    static inline const QString UnsavedPagesQuestion =
        QStringLiteral("The Documents page holds pages that are not saved. Save them before the deal closes?");
    // Asked on closing when the open deal could not be saved (%1: its control number).
    static inline const QString CloseUnsavedQuestion =
        QStringLiteral("Deal %1 could not be saved. Close the window anyway and lose what was keyed since it was "
                       "last saved?");
    static inline const QString VinNotFoundText =
        QStringLiteral("VIN not found. Please select VIN override to enter details manually.");
    static inline const QString VinLettersText =
        QStringLiteral("VIN must be 17 letters and digits (no I, O or Q).");
    explicit TfrmRegEntry(TRegDataModule& dm, QWidget* parent = nullptr);
    ~TfrmRegEntry() override;

    static inline const QString EntryCaption = QStringLiteral("Registration Entry & Review");
    static inline const QString RenewalCaption = QStringLiteral("Renewal Entry & Review");

    // --- the form's state, as tests and collaborators read it ---
    // The open deal's record (what the loader and the commands keep of it).
    TRegFields& Fields() override { return RegFields; }
    const TRegFields& Fields() const { return RegFields; }
    // A send (of any kind) is on its way to the host.
    bool IsInTransmit() const { return InTransmit; }
    // Send Current or Send All is running.
    bool IsInTransmission() const { return InTransmission; }
    // The listed deals ready to go, as last counted.
    int ReadyCount() const { return ReadyToSend; }
    // The next deal change loads without saving the shown deal first.
    void SetSuppressLoaderSave(bool value) { SuppressLoaderSave = value; }
    // Tells the services, once the event loop turns, that deal rows have changed.
    void TellDealsChanged();

    // --- deal list and lifecycle ---
    void FormActivate();
    void FormDeactivate();
    bool LocateDeal(const QString& control);
    // True when the companion table stands on a row of that control number.
    bool CompanionOn(const QString& control);
    // Saves the open deal unless its letter is E, F, T, V or W or the list is empty; false when
    // the save failed (the reason was shown and the deal stays on screen).
    bool SaveCurrentDeal();
    // Loads the open deal's row into its controls again; what the load changes is no change of
    // the clerk's, and afterwards the form follows the clerk's changes as before. False when the
    // load failed.
    bool ReloadDeal();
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

    // --- new deal, ready status and transmission ---
    void actNewExecute();
    void actTransmitExecute();
    void SendSingleClick();
    void SendAllClick();
    void StatusValGroupValChange(bool valid);
    void actTypeExecute();
    void actRemoveExecute();
    void actRegEntryDMVFormsExecute();
    void actExitExecute();
    // Runs the focused control's exit handler; false when leaving it is refused.
    bool RunActiveControlExit();

    static inline const QString NoneReadyText = QStringLiteral("No title records are ready to send");
    static inline const QString NoResendText = QStringLiteral("Complete title records may not be resent");
    // Send Current on a deal that is not itself ready (%1: its control number).
    static inline const QString CurrentNotReadyText = QStringLiteral("Deal %1 is not ready to send.");
    static inline const QString LinkClosedText =
        QStringLiteral("The connection to the DMV could not be opened, so nothing was sent. Please transmit again "
                       "once the DMV can be reached.");
    // The message pane's note on a deal the closed link kept back, in place of the host's last answer.
    static inline const QString NotSentText =
        QStringLiteral("Not sent: the DMV could not be reached. Transmit again once it can.");

    // --- rules ---
    void ApplyEnableRules();
    void SetEnableRulesEnabled(bool value);
    void OwnInqBtnClick(QWidget* button);
    void UpdateOwnerInformation(QWidget* control);
    void SaveAsTemplate();
    void SelectNeighbourPage(bool forward);
    void FillPlateTagCodes();
    void ShowMakeText(const QString& code);
    // Make, body, year, model, empty weight and vehicle use from the decoder's answer.
    void FillVehicleFromDecoder(const TVinAnswer& answer);
    TRegDeal Deal() const;

    // --- Plate page: plate types, reserved stock, expiry dates (TRegPlatePanel) ---
    void BuildIssuePlateTypeList();
    void FillIssuePlateTypes(const QStringList& tagTypes);
    void SetPlateTypeLabel();
    void SetIssueTempTagBox();
    void ReleaseReservedInventory();
    // The out-of-stock message naming the sticker type wanted.
    static QString DecalShortage(const QString& decalType);
    bool IsTempTagDeal() const { return RegFields.PlateTagCode == u"X"; }
    // Handlers of the Plate and Renewal pages.
    void mcbPlateTagCodeEnter();
    void mcbPlateTagCodeChange();
    void mcbPlateTagCodeExit();
    void mcbIssuePlateTypeChange();
    void mcbIssuePlateTypeExit();
    void btnChgInvNumberClick(QWidget* button);
    void btnCancelCorrectionClick();
    void cbAnnualPlatesClick();
    void cbIssueTempTagClick();
    void edEmptyWeightExit();
    void deExpDateExit();
    void edCetificateExit();
    void mcbRenewalTypeExit();
    void edExpYearEnter();
    void edExpYearExit();
    void edPlateExit();
    void edNewDecalExit();
    void edNewPlateDecalChange(QWidget* edit);
    void btnRenPlateDecalClick();
    bool CertificateOnFile(const QString& certificate);

    // --- commands: delete and backout, temporary tags, links, printing, pop-up ---
    void actDeleteExecute();
    void actTempTagExecute();
    void actTempTagUpdate();
    // The listed deals as the host left them (after a send, backout or temporary tag).
    void ReloadControlList();
    void OpenLink(const QString& address);
    void mniStateClick();
    void mniNMVTISClick();
    void mniInsClick();
    void mniAddrClick();
    void mniFormsClick();
    void miPrintMessagesClick();
    void miFullPrintClick();
    void pmREGTPopup();
    void miChangeControlNumberClick();
    void miValidationJumpClick();
    // A message box at the default position; the button pressed.
    int AskUser(const QString& text, int kind, int helpContext, int buttons);

    // What the renewal page's controls outside the loader hold for the open deal.
    struct TStorageRec {
        quint16 OldExpYear = 0;
        QString OldSeriesText, InsCo, InsCode, InsType, InsPolicy;
    };
    TStorageRec Storage;
    QString EnteredPlateTagCode;
    bool bExitAllowed = true;
    QMenu* pmLinks = nullptr;
    QMenu* pmPrint = nullptr;
    QMenu* pmREGT = nullptr;
    // The one-second pause after a temporary tag was sent (tests shorten it).
    int TempTagPauseMs = 1000;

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

    // --- value changes: the rows of TRegReactions, over the form's widgets (TRegReactionView) ---
    // A control's value changed: its reaction, then the enable rules and its validation.
    void ValChange(QWidget* sender);
    void ZipChange(QWidget* sender);
    void ClearControlValues(const QStringList& names) override;
    void RevalidateControls(const QStringList& names) override;
    bool IsLoading() const override { return Loading; }
    bool IsSettlingLoad() const override { return InAfterLoad; }
    bool HasFocus(const QString& name) const override;
    void Changed(const QString& name) override { ValChange(Control(name)); }
    void RestartValidation() override;
    void Tell(const QString& text) override;
    void ShowPage(TRegPage page, bool visible) override;
    void EnablePageGroup(TRegPage page, bool enabled) override;
    void SetBoxVisible(TRegPage page, const QString& box, bool visible) override;
    int ItemIndex(const QString& name) const override;
    int ItemCount(const QString& name) const override;
    void SelectItem(const QString& name, int index) override;
    void SetCode(const QString& name, const QString& code) override;
    void PutText(const QString& name, const QString& text) override { PutPart(Control(name), text); }
    QString EditText(const QString& name) const override;
    void SetEditText(const QString& name, const QString& text) override;
    bool TypedByClerk(const QString& name) const override;
    void SelectText(const QString& name, int start, int length) override;
    void SetTypedNameStyle(const QString& lastName, bool typed) override;
    void ListOwners() override { OwnerCountChanged(); }
    void ListLessees() override { LesseeCountChanged(); }
    void ListBodiesOf(const QString& vehicleUse) override { BuildBodyList(vehicleUse); }
    void ListBrandsOf(const QString& vehicleStatus) override { FillBrandLists(vehicleStatus); }
    void ListIssuePlateTypes() override { BuildIssuePlateTypeList(); }
    void NarrowIssuePlateTypes() override { RefreshVehTypeBodyIssuePlate(); }
    QString ListedVehicleUse() const override { return EnteredVehType; }
    void SetListedVehicleUse(const QString& code) override { EnteredVehType = code; }
    QStringList ZipCities(const QString& zip, QString& state) override { return TRegReactions::LookUpZip(zip, state); }
    void ShowPlaces(const QString& city, const QString& state, const QStringList& cities,
                    const QString& stateCode) override;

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
    class TLienPanels* LienPanels = nullptr;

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
    // Escape closes the form like Exit: the deal is saved and the window really goes.
    void reject() override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    // The form's own VIN decoder (empty: none).
    std::function<bool(const QString& vin, TVinAnswer& answer, bool quiet)> VinDecoder;
    // Decodes a deal's VIN; why it cannot be decoded is told once per deal and VIN.
    bool DecodeVin(const QString& vin, TVinAnswer& answer);
    // A fault of a deal's VIN is told once (one box per deal, VIN and fault).
    void TellVinOnce(const QString& vin, const QString& text);
    // The clerk leaves the VIN box: the VIN is decoded and judged.
    void LeaveVin(QWidget* control);
    // A 17-character VIN the state cannot hold, left by the clerk, gives way to SoundVin.
    void PutBackUnsoundVin(QWidget* control);
    // The deal's last VIN of letters and digits the state gives out (empty: none yet).
    QString SoundVin;
    // A VIN other than the one last decoded (or a template's pattern) decodes to nothing: what
    // that one filled goes.
    void ForgetDecodedVehicle(const QString& vin);
    // The VIN is decoded when its box is left, not at each key typed into it.
    bool VinTyped = false;
    bool LeavingVin = false;
    // Shows the Documents page when the shown deal works documents at this station.
    void ShowDocumentsPage();
    void DocumentsDealLoaded();
    void CloseDocuments();
    friend class TLienPanels;
    // --- the Plate and Renewal pages (TRegPlatePanel), the owners and lessees (TRegOwnerPanel) ---
    friend class TRegPlatePanel;
    friend class TRegOwnerPanel;
    TRegPlatePanel PlatePanel{*this};
    TRegOwnerPanel OwnerPanel{*this};
    QWidget* CreateControl(const TRegControlDef& def, QWidget* parent);
    void BuildLists();
    void BuildNameLists();
    void BuildRestOfLists();
    void BuildLoader();
    void BuildValidation();
    // The hint of a page's tab: the fields its group still wants (empty when the page is valid).
    QString WantedFieldsHint(int group) const;
    // The captions of the fields of a page's group that still want input.
    QStringList WantedFields(int group) const;
    // The captions of every field of the open deal that still wants input.
    QStringList WantedFieldsOfDeal() const;
    void RefreshTabHints();
    // The pages' valid / wanting icons: a warning only where a field can be keyed and wants it.
    void RefreshTabIcons();
    bool WantsInput(const QWidget* control) const;
    void Wire(const TRegControlDef& def, QWidget* control);
    void LoadRegFields();
    void AfterLoad();
    void BeforeSave();
    void PackParts();
    void AfterSave();
    void LoadItem(const TRegControlDef& def, QWidget* control);
    void SaveItem(const TRegControlDef& def, QWidget* control, int kind, QString& value, bool& save);
    // Whether packed parts would not come back as given (a "|", over 45 characters), with why.
    static bool PackedProblems(const std::vector<QStringList>& packed, QString& message);
    void PutPart(QWidget* control, const QString& part);
    QString PartOf(QWidget* control) const;
    void FillCodes(QWidget* control, const QString& table, int flag);
    void FillBrandLists(const QString& vehicleStatus);
    void DisplayOwners();
    void OwnerCountChanged();
    void LesseeCountChanged();
    void RunControlExit(QWidget* control);
    void RefreshVehTypeBodyIssuePlate();
    void BuildBodyList(const QString& filter);
    void BuildPlateTypeList(const QString& filter);
    QString Field(const QString& column) const;
    class QLineEdit* Edit(const char* name) const;
    bool IsOpenLetter() const;
    bool ReleaseInventoryOfRow();
    void ShowDealGone(const QString& control);
    void RunControlEnter(QWidget* control);
    bool PlateChange(QWidget* control);
    bool InvSet(const QString& status, const QString& serial, const QString& type, const QString& reason,
                const QString& control = QString());
    void SaveStorage();
    void LoadStorage();
    void MarkListItems();
    // The status line: the deal's status, its documents and whether it waits for recovery.
    QString StatusLineText() const;
    // " - AWAITING RECOVERY" while the open deal waits for a recovery from the host, else empty.
    QString RecoveryNote() const;
    // The control numbers of the company's deals waiting for a recovery from the host: read
    // from the deal table once for each deal chosen and again after each send (the only ways
    // a mark comes or goes while the form is open), then taken from here.
    const QSet<QString>& AwaitingRecovery() const;
    // The next AwaitingRecovery() reads the marks again.
    void ForgetAwaitingRecovery() { Awaiting.reset(); }

    // --- the form's flags (read through the accessors above) ---
    TRegFields RegFields;
    bool FormShown = false;
    bool InTransmit = false;
    bool InTransmission = false;
    bool SuppressLoaderSave = false;
    bool IsVINCheckSumFailed = false;
    int ReadyToSend = 0;
    mutable std::optional<QSet<QString>> Awaiting;
    friend class TRegDocuments;

    // --- the commands' collaborators (the handlers above delegate to them) ---
    friend class TRegEntryCommands;
    friend class TRegEntryDelete;
    friend class TRegEntrySending;
    friend class TRegEntryDocsPage;
    std::unique_ptr<class TRegEntryCommands> Commands;
    std::unique_ptr<class TRegEntryDelete> Deleting;
    std::unique_ptr<class TRegEntrySending> Sending;
    std::unique_ptr<class TRegEntryDocsPage> DocsPage;
    // --- building the form, validating a control ---
    void BuildToolBar(class QVBoxLayout* layout);
    // The tool button of the named action, in whichever row it stands.
    QToolButton* ToolButtonOf(const QString& action) const;
    void BuildSheetBar(QVBoxLayout* layout);
    void BuildPages(QVBoxLayout* layout, class QGridLayout** grids);
    void BuildPanes(QVBoxLayout* layout, QGridLayout** grids);
    void ShowCompanyBoxes();
    TValStatus ValidateItem(const TRegControlDef& def);
    // A VIN the rules passed must also decode, or carry the override, for a new vehicle.
    TValStatus ValidateVin(const TRegControlDef& def, TValStatus valid);

    TRegDataModule& Dm;
    // The deal's rows: every write of the form's commands goes through it.
    TRegDealStore Store{Dm};
    std::unique_ptr<TTableDataSet> MainData, CompanionData;
    QHash<QString, QWidget*> Controls;
    QMap<QWidget*, const TRegControlDef*> Defs;
    // --- the binding of the controls to the deal's rows (TRegEntryBinding, TRegEntryWidgets) ---
    TRegEntryWidgets Widgets{Controls};
    TRegDecodedVehicle Decoded{Controls};
    TRegEntryBinding Binding{Dm, RegFields, *this, Widgets};
    // --- the edit list and deal navigation (TRegDealList) ---
    std::unique_ptr<TRegDealList> DealList;
    // TRegDealListHost: the form's side of saving and opening a deal.
    bool WriteDeal(QString& error) override;
    void SaveFailed() override;
    void DealSaved() override;
    void ShowDeal() override;
    void ShowNoDeal() override;
    bool UnchangedSinceShown() override;
    QString LoadedLetter() const override { return Opened.LoadedLetter(); }
    // What the open deal was as it was opened, shown and last saved.
    TRegOpenedDeal Opened{Dm, RegFields, Controls, RegLoader};
    QWidget* Sheets[7] = {};
    // True when a box the control stands in (up to its page) is hidden.
    bool BoxHidden(const QWidget* control) const;
    TValGroup* Groups[6] = {};
    QMap<QString, QWidget*> Boxes;
    TMarlowToolBar* ToolBar = nullptr;   // the tool buttons' first row
    TMarlowToolBar* ToolBar2 = nullptr;  // and their second
    bool FEnableRulesEnabled = true;
    bool Loading = false;
    bool InAfterLoad = false;  // the loaded deal's pages are put in step, no change of the clerk's
    bool InExit = false;
    // Set while a control's exit runs for its focus-out: a box shown then would open inside
    // the focus change.
    bool InFocusExit = false;
    bool InFill = false;
    bool IsClosing = false;
    bool bDontJump = false;
    QString EnteredVehType, EnteredNumOwners, EnteredNumLessee;
    int OpenIndex = -1;
    QString Section9, LeaseMail, EFTAmount;
    QString StorageControl;  // the deal Storage belongs to
};
