#pragma once
#include <QDateTime>
#include <QList>
#include <QPointer>
#include <functional>
#include <memory>

#include "app/options/DirectImportConfig.h"
#include "app/options/DocTypeEditList.h"
#include "app/options/OptionsKeyFilter.h"
#include "app/options/OptionsServices.h"
#include "app/options/PrinterPageRules.h"
#include "app/options/RetentionList.h"
#include "app/options/StationRules.h"
#include "shell/forms/ValForm.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTableWidget;
class QTabWidget;
class QTimeEdit;
class TMapComboBox;
class TPaperBinCombo;
class TPrinterCombo;
class TRegistryStore;

// The station's settings dialog "Options": daily run and retention, deal import, printers,
// station list, the remote title clerk filter, document types, the state forms' selection
// dialog and the option frames of other subsystems. Most values are written when it closes
// with OK; the accounting interface choice, the direct-import configuration, the web-suite
// flag, the station list, the document types, the remote title clerk filter and the printer
// test's margins are written when they are made.
class TfrmOptionsMaint : public TValForm {
    Q_OBJECT
public:
    explicit TfrmOptionsMaint(const TOptionsServices& services, QWidget* parent = nullptr);
    ~TfrmOptionsMaint() override;

    // What the clerk is told of a daily-run time the daily run will not keep (empty: kept).
    static QString DailyTimeNotice(const QTime& time);
    // Where the dialog's frame goes: the size and place it was left at (last; invalid on the
    // first opening: wanted, centred), at least least, moved and cut to fit within available.
    static QRect FittedGeometry(const QRect& last, const QSize& wanted, const QSize& least, const QRect& available,
                                const QPoint& fallback);
    // The frame rectangle it reopens with: left holds the frame's top-left and the size inside
    // the frame it was left with (invalid on the first opening: wanted inside the frame), frame
    // the frame's size as known now (none before the window manager has framed it), so that
    // each opening shows the size left, not that size plus the frame.
    static QRect ReopenedFrame(const QRect& left, const QSize& frame, const QSize& wanted, const QSize& least,
                               const QRect& available, const QPoint& fallback);

    // Pages, in order.
    enum TPage { pgGeneral, pgPrinter, pgStation, pgRemoteTC, pgKpx, pgRr, pgWebSuite, pgScanImage, pgDocTypes,
                 pgDMVForms, pgCount };
    QTabWidget* pcOptions = nullptr;
    bool PageVisible(TPage page) const;
    QWidget* Page(TPage page) const { return FPages[page]; }

    // General page.
    QDateEdit* dmeProcDate = nullptr;
    QTimeEdit* meProcTime = nullptr;
    QComboBox* Retention[TRetentionList::rlCount] = {};
    QLineEdit* edtBackupDir = nullptr;
    QPushButton* btnBackupBrowse = nullptr;
    QRadioButton* rbRetainTemplate = nullptr;
    QRadioButton* rbResetTemplate = nullptr;
    QCheckBox *cbVerboseMessages = nullptr, *cbImpliedDecimal = nullptr, *cbOldRegCard = nullptr,
              *cbxHoverHelp = nullptr, *cbIssueTempTag = nullptr;
    QLineEdit* edtLogSize = nullptr;
    QRadioButton *rbPrintLogo = nullptr, *rbPrintCustomLogo = nullptr, *rbPreprinted = nullptr;
    QListWidget* cbLogo = nullptr;
    QPushButton* btnRefreshLogo = nullptr;
    QRadioButton *rbKpxInterface = nullptr, *rbRrInterface = nullptr, *rbNoInterface = nullptr;

    // Import/Export box.
    QRadioButton *chkFileImport = nullptr, *chkDirectImport = nullptr;
    QStackedWidget* pcImport = nullptr;
    QComboBox* cbImportExt = nullptr;
    QLineEdit *edtImportDir = nullptr, *edtXMLFile = nullptr, *edtXSLTFile = nullptr;
    QPushButton *btnImportDir = nullptr, *btnXMLFile = nullptr, *btnXSLTFile = nullptr;
    QCheckBox *chkXMLLogging = nullptr, *chkShowImportList = nullptr, *chkRetainDeals = nullptr,
              *cbxKPXWebSuite = nullptr;
    TMapComboBox* mcbFilImportDefTransType = nullptr;
    QComboBox* CompanyList = nullptr;
    QComboBox* cbDMS = nullptr;
    QLineEdit *edEntpriseID = nullptr, *edStoreID = nullptr;
    QPushButton *btnAddOrvinConfgData = nullptr, *btnDeleteOrvinConfg = nullptr;
    TMapComboBox *mcbDirectImpDefaultTransType = nullptr, *mcbImportBy = nullptr, *cbxTemplate = nullptr;

    // Printer page.
    struct TPrinterTab {
        int Group = 1;
        TPrinterCombo* Printer = nullptr;
        TPaperBinCombo* Paper = nullptr;
        QLineEdit* Left = nullptr;
        QLineEdit* Top = nullptr;
    };
    QList<TPrinterTab> PrinterTabs;
    QPushButton* btnTestPrinter = nullptr;
    QCheckBox *ckbPullTicket = nullptr, *ckbRenewal = nullptr, *ckbFull = nullptr, *ckbDPCD = nullptr;
    QRadioButton *rbFullRptsDisplay = nullptr, *rbFullRptsPrint = nullptr;
    QRadioButton *rbInqRptsDisplay = nullptr, *rbInqRptsPrint = nullptr;

    // Station and Remote Title Clerk pages.
    QGroupBox* TypeGroup = nullptr;
    QButtonGroup* TypeButtons = nullptr;
    QPushButton* btnPassword = nullptr;
    QGroupBox* gbStations = nullptr;
    QTableWidget* grdStations = nullptr;
    QPushButton *btnAddStation = nullptr, *btnDeleteStation = nullptr;
    struct TFilterLine {
        TMapComboBox* OwnerType = nullptr;
        TMapComboBox* VehicleType = nullptr;
        TMapComboBox* RegType = nullptr;
        QCheckBox* Exclude = nullptr;
        QComboBox* Make = nullptr;
    };
    TFilterLine FilterLines[4];

    // Document Types and DMV Forms pages.
    QListWidget* CheckListBoxDocTypes = nullptr;
    QLineEdit* EditPages = nullptr;
    QPushButton* ButtonSave = nullptr;
    QCheckBox* chkDMVFrmselDlg = nullptr;
    QPushButton* btnConfigure = nullptr;

    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    // Actions the widgets run; public so tests can drive the dialog without a pointer.
    void AccountingClick(const QString& type);
    void ExtensionChanged();
    void ExtensionExit();
    void XsltExit();
    void ShowImportListClick();
    void WebSuiteClick();
    void CompanyChanged();
    void DealerSystemChanged();
    void SaveDirectImport();
    void DeleteDirectImport();
    void PasswordClick();
    void StationTypeClick();
    void AddStation();
    void DeleteStation();
    // Saves (or drops, when its name is empty) the station row being edited.
    void PostStationRow();
    void TestPrinterClick();
    void DocTypeSelected();
    bool PagesExit();
    void SaveDocTypes();
    void ConfigureClick();
    void RefreshLogoClick();
    void BackupDirExit();
    // The remote title clerk filter the controls hold.
    QString BuildRemoteTC() const;
    // The "Import By:" list was left.
    void ImportByExit();
    QString CurrentCmf() const;
    const TDocTypeEditList& DocTypes() const { return FDocTypes; }

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* BuildGeneral();
    QWidget* BuildImportBox();
    QWidget* BuildPrinter();
    QWidget* BuildStation();
    QWidget* BuildRemoteTCPage();
    QWidget* BuildDocTypes();
    QWidget* BuildDMVForms();
    QWidget* HostedPage(TPage page, const TOptionsPage& provider);
    // The pages other subsystems own, with their providers.
    QList<std::pair<TPage, const TOptionsPage*>> HostedProviders() const;
    void FillGeneral();
    void FillImportBox();
    void FillPrinter();
    void FillStations();
    void FillRemoteTC();
    void FillLogos();
    void ApplyImportEnabling();
    void ApplyLogoEnabling();
    void ApplyStationRules();
    void ApplyFullReportEnabling();
    void ShowDirectConfig();
    void SetPageVisible(TPage page, bool visible);
    TOptionsKeyFilter::TZone KeyZone(QWidget* focused) const;
    void StoreOnOk();
    TImportSettings::TBox ImportBox() const;
    bool ExtensionSelected() const;
    void StationCellChanged(int row, int column);
    bool CanEditStation(int row);
    TStationRow StationAt(int row) const;

    TOptionsServices Services;
    TGlobal& Settings;
    std::unique_ptr<TRegistryStore> OwnRegistry;
    std::unique_ptr<TPrinterPageRules> PrinterRules;
    std::unique_ptr<TDirectImportConfig> DirectConfig;
    std::unique_ptr<TStationRules> Stations;
    TDocTypeEditList FDocTypes;
    QWidget* FPages[pgCount] = {};
    QPointer<QWidget> FHostedFrames[pgCount];
    QString FPageTitles[pgCount];
    QList<QWidget*> PassThroughFields;

    QDateTime FProcTime;
    // The import choice (what decides Get Deals) and Get Deals as the dialog opened.
    QStringList ImportChoice() const;
    QStringList FOpeningImportChoice;
    bool FOpeningFnIImport = true;
    // The daily-run time last told as not kept, so leaving the box and OK do not both say it.
    QTime FToldTime;
    void TellDailyTime();
    int FOpeningStationType = 0;
    QString FRemoteTC;
    QString FLastExtension;
    bool FBackupEdited = false;
    bool FUnlocked = false;
    int FEditedStationRow = -1;
    bool FFillingStations = false;
    QList<TImportCompany> FCompanies;
    QList<int> FLogoRows;
    bool FFiltering = false;
    bool FShown = false;
};
