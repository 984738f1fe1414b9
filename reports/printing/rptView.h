#pragma once
#include <QPointer>
#include <QString>

class QWidget;
class TfrmPreview;

// Shows a saved report file in the preview window, for looking only: no printing, printer
// set-up or copies (the window's Save and Load still work). The printer fields are kept for the
// caller and do not change what is shown. A missing or unreadable file shows
// "Unable to load : " + file name and opens no window.
class TrptView {
public:
    void SetFilename(const QString& fileName) { FFilename = fileName; }
    const QString& Filename() const { return FFilename; }

    QString sAppName;
    QString sPrinterName;
    int PrinterIndex = -1;
    int PaperIndex = 0;

    // Opens the window on the file and returns it shown (nullptr when the file cannot be shown).
    TfrmPreview* Open(QWidget* parent = nullptr);
    // Open, then return when the window has closed.
    void Preview(QWidget* parent = nullptr);

private:
    QString FFilename;
};
