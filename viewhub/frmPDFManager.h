#pragma once
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include "viewhub/PdfDocument.h"

class QAction;
class QLabel;
class QListWidget;
class QPrinter;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TPdfFindDialog;
class TPdfPageView;

// The PDF manager window ("Marlow - PDF"): the PDF view with page thumbnails and bookmarks at
// the left, navigation, zoom, find, form editing, "Save As..." and printing through the
// desktop's printers, and a status bar with page, zoom and whether the document was changed.
// The file named by PDFFilename is loaded when the window is first shown; a file that cannot be
// loaded gives "Error encountered loading PDF file: " + the reason and an empty window.
// Links inside the document are opened only when they are web addresses (http, https).
class TfrmPDFManager : public QMainWindow {
    Q_OBJECT
    Q_PROPERTY(QString PDFFilename READ PDFFilename WRITE SetPDFFilename)
public:
    explicit TfrmPDFManager(QWidget* parent = nullptr);
    ~TfrmPDFManager() override;

    QString PDFFilename() const { return FPDFFilename; }
    void SetPDFFilename(const QString& fileName) { FPDFFilename = fileName; }

    // Shows a window for fileName, modally and maximised; returns when it is closed.
    static void OpenPDF(const QString& fileName);

    TPdfPageView* View() const { return FView; }
    TPdfDocument& Document() { return FDocument; }
    QListWidget* Thumbnails() const { return FThumbnails; }
    QTreeWidget* BookmarkTree() const { return FBookmarks; }
    TPdfFindDialog* FindDialog() const;
    QString StatusPanel(int index) const;

    // Finds the next place of text after the marked one and shows it; false (with a message) when
    // the document does not contain it.
    bool FindText(const QString& text, bool caseSensitive);
    // Prints the document as it stands, edited form values included.
    void PrintDocument();
    void SaveAs();
    bool SaveToFile(const QString& fileName);
    // Panel 1 shows hint when given, else the page; panels 2 and 3 the zoom and "Changed".
    void RefreshStatusBar(const QString& hint = QString());

signals:
    void Closed();

protected:
    // Runs the print dialog for printer; false when the user cancels. printed is the copy
    // that will be printed.
    virtual bool ChoosePrinter(QPrinter& printer, const TPdfDocument& printed);
    // Runs the save dialog; empty when the user cancels.
    virtual QString ChooseSaveFileName();

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    QAction* MakeAction(const QString& name, const QString& text, const QString& hint);
    void BuildActions();
    void BuildMenus();
    void LoadDocument();
    void LoadBookmarks();
    void LoadThumbnails();
    void RenderNextThumbnails();
    void BookmarkClicked(QTreeWidgetItem* item);
    void LinkClicked(const TPdfLink& link, const QPoint& position);
    void ViewChanged();
    void ShowFindDialog();

    QString FPDFFilename;
    bool FLoaded = false;
    TPdfDocument FDocument;
    TPdfPageView* FView;
    QTabWidget* FPageControl;
    QListWidget* FThumbnails;
    QTreeWidget* FBookmarks;
    QLabel* FPanels[3];
    QPointer<TPdfFindDialog> FFindDialog;
    TPdfHit FLastHit;
    QTimer FThumbnailTimer;
    int FNextThumbnail = 0;
    bool FSyncingThumbnails = false;
};
