#pragma once
#include <QIcon>
#include <QPointer>
#include <QWidget>
#include <memory>

#include "reports/engine/ReportPrinterSettings.h"

class QLabel;
class QMdiSubWindow;
class QScrollArea;
class QSpinBox;
class QToolButton;
class TReport;
class TReportPages;

// The program's report preview window ("Preview"): page navigation, zoom to width / 100 % / fit
// and a zoom percentage, printer set-up, print with copies, save, load a saved report, close.
// It shows a report just prepared (SetReport) or a saved report file (LoadReport); with
// SetCanPrint(false) (a saved file viewed on its own) printing, set-up and copies are hidden.
// The window closes when it loses activation (another window of the program is clicked) except
// while it prints or shows one of its own dialogs, and refuses to close while printing.
// Failures (a file that cannot be loaded or saved, a printer that cannot be opened) are shown
// as messages; nothing is reported as done when it was not.
class TfrmPreview : public QWidget {
    Q_OBJECT
public:
    explicit TfrmPreview(QWidget* parent = nullptr);
    ~TfrmPreview() override;

    void SetReport(TReport* report, std::shared_ptr<TReportPages> pages);
    // Shows a saved report file; false (message shown, window unchanged) when it cannot be read.
    bool LoadReport(const QString& fileName);
    void SetCanPrint(bool canPrint) { bCanPrint = canPrint; }
    bool CanPrint() const { return bCanPrint; }
    bool IsBusy() const { return isBusy; }
    TReport* Report() const { return pQuickreport; }

    int PageCount() const;
    // The page shown, 1 for the first.
    int PageNumber() const { return CurrentPage; }
    void ShowPage(int pageNumber);
    int Zoom() const { return ZoomPercent; }
    void ZoomTo(int percent);
    void DoZoomToWidth();
    void DoZoomTo100();
    void DoZoomToFit();

    // The Save button's work after its dialog: filter 0 is the saved-report format (".qrp" added
    // when the name has no dot), filter 1 PDF export. False, with a message, when writing failed.
    bool SaveTo(const QString& fileName, int filterIndex);
    static QString SavedFileName(const QString& chosen, int filterIndex);
    // The Load button's work after its dialog.
    bool LoadFile(const QString& fileName);
    // The Print button's work.
    bool PrintReport();

    static QStringList SaveFilters();
    // The picture of the Print button: a printer.
    static QIcon PrinterIcon();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Init();
    void UpdateCaption(const QString& title);
    void RenderPage();
    void ApplyCanPrint();
    void PrinterSetupClicked();
    void SaveClicked();
    void LoadClicked();
    void ShowMessage(const QString& text);
    QToolButton* AddButton(const QString& name, const QString& hint, int icon);

    QToolButton *sbFirstPage, *sbPreviousPage, *sbNextPage, *sbLastPage;
    QToolButton *ZoomToWidth, *ZoomTo100, *ZoomToFit;
    QToolButton *PrintSetup, *Print, *Load, *Save, *btnExit;
    QLabel *lblCopies, *lblZoom, *lblPage;
    QSpinBox *seCopies, *seZoom, *sePage;
    QScrollArea* QRPreview;
    QLabel* PageView;

    bool isBusy = false;
    TReport* pQuickreport = nullptr;
    bool bPleaseInit = false;
    bool bCanPrint = true;
    bool InOwnDialog = false;
    bool WasActivated = false;
    // Where the user was when the preview opened; closing goes back there, not to whichever
    // window the frame picks.
    QPointer<QWidget> ReturnFocus;
    QPointer<QMdiSubWindow> ReturnWindow;
    bool FitMode = false, WidthMode = false;
    std::shared_ptr<TReportPages> Pages;
    TReportPrinterSettings PrintSettings;
    int CurrentPage = 1;
    int ZoomPercent = 100;
};
