#pragma once
#include <QDialog>
#include <QString>
#include <functional>

class QPlainTextEdit;
class QPushButton;

// Modal viewer of one log: the file in a memo, "E&xit" (closes, keeps the file) and
// "&Clear Log" (closes with OK; ShowLogViewer then deletes the file).
class TLogViewerForm : public QDialog {
    Q_OBJECT
public:
    explicit TLogViewerForm(QWidget* owner = nullptr);

    QString FileName() const { return File; }
    // Loads the file into LogViewMemo.
    void SetFileName(const QString& fileName);
    // Opens the view at the newest run of the log: the last line holding runHeader is the first
    // line shown (the whole log stays to scroll back to). Nothing when no line holds it.
    void ShowNewestRun(const QString& runHeader);

    QPlainTextEdit* LogViewMemo = nullptr;
    QPushButton* ExitBtn = nullptr;
    QPushButton* ClearBtn = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ScrollToRun();

    QString File;
    int RunBlock = -1;
};

// The first line of each run in the Rebuild log, followed by what was rebuilt.
inline const QString RebuildRunHeader = QStringLiteral("Rebuild All of ");

// What ShowLogViewer needs of the program.
struct TLogViewerContext {
    QString LogPath;      // the application's log folder
    QString CompanyPath;  // the current company's folder
    bool EnhancedExceptionHandling = false;
    std::function<void()> HublinkViewLog; // the communications library's own viewer
    QWidget* Owner = nullptr;
};

// Log kinds of the View Logs menu: 0 backup, 1 restore, 2 rebuild, 3 daily, 4 errors,
// 5 communications, 6 updates.
// The file of a kind (empty for kinds without a file). An existing file whose name differs
// only in case is found too, since the writers and the viewer spell some names differently.
QString LogViewerFile(int kind, const TLogViewerContext& context);
QString LogViewerCaption(int kind);
// Opens the log of the kind: kinds 0 and 6 do nothing, 5 calls HublinkViewLog; a missing file
// says "No log information available"; Clear Log deletes the file.
void ShowLogViewer(int kind, const TLogViewerContext& context);
