#pragma once
#include <QDialog>
#include <QPointer>
#include <QString>
#include <functional>

#include "shell/ExceptionInfo.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The enhanced exception dialog: the message above, an expandable report below (exception,
// call stack, system, modules, focused-control chain). Showing a report also appends it to the
// verbose error log of the log folder. Ctrl+C copies the report and beeps. While one report is
// on screen, a further exception goes to the standard error box instead.
class TExceptionDialog : public QDialog {
    Q_OBJECT
public:
    TExceptionDialog(const TExceptionInfo& info, const QWidget* focused, QWidget* parent = nullptr);

    QString ReportAsText() const { return Report; }
    bool DetailsVisible() const;
    void SetDetailsVisible(bool visible);
    void CopyReportToClipboard();
    QPushButton* DetailsButton() const { return DetailsBtn; }

    // Where reports are logged (the application's log folder); set by the composition root.
    static void SetLogFolder(const QString& folder);
    // The application handler of enhanced mode.
    static void ExceptionHandler(const TExceptionInfo& info);
    // Shows the report of info modally and logs it.
    static void ShowException(const TExceptionInfo& info);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildDetails();
    void WriteToLog() const;

    TExceptionInfo Info;
    QPointer<const QWidget> Focused;
    QString Report;
    QLabel* MessageLabel = nullptr;
    QPlainTextEdit* DetailsMemo = nullptr;
    QPushButton* OkBtn = nullptr;
    QPushButton* DetailsBtn = nullptr;
};
