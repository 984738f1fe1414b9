#pragma once
#include <QDialog>

class QPlainTextEdit;

// The "Data" dialog: one read-only memo that shows a text to the user, modally. The library
// keeps one instance from its first use until it is unloaded (or the application ends first).
class TfrmShowDlg : public QDialog {
    Q_OBJECT
public:
    explicit TfrmShowDlg(QWidget* parent = nullptr);

    QPlainTextEdit* Memo() const { return FMemo; }

    // Puts text into the shared instance's memo and shows it modally.
    static void ShowDataText(const QString& text);
    // The shared instance (created on first use); nullptr when there is no application.
    static TfrmShowDlg* Instance();
    // Frees the shared instance; called when the library is unloaded.
    static void FreeInstance();

private:
    QPlainTextEdit* FMemo;
};
