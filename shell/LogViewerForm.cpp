/*
 * Shows one program log in a modal window and deletes it on request. ShowLogViewer turns a kind
 * into a path with LogViewerFile, stops with a message when neither the log nor its "~" companion
 * exists, then fills a TLogViewerForm and runs it. The dialog just reports which button closed it;
 * the deleting happens after exec returns. SetFileName has to come before ShowNewestRun, which
 * searches the text already loaded. RunBlock keeps the line that was found, because the scrolling
 * is repeated when the window appears.
 */
#include "shell/LogViewerForm.h"
#include "shell/Helpers.h"

#include "platform/Messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QVBoxLayout>

namespace {
// The path as given when it exists, else an existing file of the same folder whose name
// differs only in case.
QString Existing(const QString& path) {
    if (QFile::exists(path))
        return path;
    // Just the last part of the path is matched loosely; the folder must be spelled exactly. With
    // no match the given path comes back, so callers still have to test whether the file exists.
    const QFileInfo info(path);
    const QDir dir = info.dir();
    for (const QString& name : dir.entryList(QDir::Files))
        if (name.compare(info.fileName(), Qt::CaseInsensitive) == 0)
            return dir.filePath(name);
    return path;
}
} // namespace

TLogViewerForm::TLogViewerForm(QWidget* owner) : QDialog(owner) {
    LogViewMemo = new QPlainTextEdit(this);
    LogViewMemo->setObjectName(QStringLiteral("LogViewMemo"));
    LogViewMemo->setReadOnly(true);
    LogViewMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    LogViewMemo->setFont(QFont(QStringLiteral("Courier New"), 9));
    ExitBtn = new QPushButton(QStringLiteral("E&xit"), this);
    ExitBtn->setObjectName(QStringLiteral("ExitBtn"));
    ExitBtn->setToolTip(QStringLiteral("Close window"));
    ClearBtn = new QPushButton(QStringLiteral("&Clear Log"), this);
    ClearBtn->setObjectName(QStringLiteral("ClearBtn"));
    ClearBtn->setToolTip(QStringLiteral("Delete log information and close window"));
    connect(ExitBtn, &QPushButton::clicked, this, &QDialog::reject);
    // Escape and the window's own close button end in reject as well, so they leave the log files
    // alone.
    connect(ClearBtn, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ClearBtn);
    buttons->addWidget(ExitBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LogViewMemo, 1);
    layout->addLayout(buttons);
    resize(760, 520);
}

void TLogViewerForm::SetFileName(const QString& fileName) {
    File = fileName;
    // The log and the lines still waiting in its companion file to be merged into it.
    QByteArray bytes;
    // The log goes first so that the waiting lines follow it. A file that cannot be opened adds
    // nothing, which lets either one be absent.
    for (const QString& path : {fileName, Existing(fileName + QLatin1Char('~'))}) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            bytes += file.readAll();
    }
    QString text = QString::fromLatin1(bytes);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    LogViewMemo->setPlainText(text);
}

void TLogViewerForm::ShowNewestRun(const QString& runHeader) {
    // Forgets an earlier search, so a header that is not found leaves no old position behind.
    RunBlock = -1;
    // Walks from the end upwards, so the first hit is the newest run.
    for (QTextBlock block = LogViewMemo->document()->lastBlock(); block.isValid(); block = block.previous())
        if (block.text().contains(runHeader)) {
            RunBlock = block.blockNumber();
            break;
        }
    ScrollToRun();
}

void TLogViewerForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The scroll range is known only once the memo has its size.
    ScrollToRun();
}

void TLogViewerForm::ScrollToRun() {
    // Negative means no run was chosen; the memo then keeps its position at the top.
    if (RunBlock < 0)
        return;
    // The cursor is placed first because moving it can scroll the memo too; the scroll bar set
    // afterwards decides. Block numbers count from 0 like the bar's values, and the bar limits a
    // value beyond its maximum, so a run close to the end may start below the top.
    QTextCursor at(LogViewMemo->document()->findBlockByNumber(RunBlock));
    LogViewMemo->setTextCursor(at);
    // Without wrapping, the memo scrolls by lines: the run's first line goes to the top.
    LogViewMemo->verticalScrollBar()->setValue(RunBlock);
}

QString LogViewerFile(int kind, const TLogViewerContext& context) {
    const QString logs = AddBackslash(context.LogPath);
    switch (kind) {
    // The restore log lies under the company's folder, the other kinds in the application's log
    // folder.
    case 1: return Existing(AddBackslash(context.CompanyPath) + QStringLiteral("Logs/Restore.Log"));
    case 2: return Existing(logs + QStringLiteral("Rebuild.Log"));
    case 3: return Existing(logs + QStringLiteral("OvrNight.Log"));
    case 4:
        return Existing(logs + (context.EnhancedExceptionHandling ? QStringLiteral("Verbose_Error.Log") : QStringLiteral("Error.Log")));
    default: return QString();
    }
}

QString LogViewerCaption(int kind) {
    switch (kind) {
    case 1: return QStringLiteral("Restore Log");
    case 2: return QStringLiteral("Rebuild Log");
    case 3: return QStringLiteral("Daily Log");
    case 4: return QStringLiteral("Error Log");
    default: return QString();
    }
}

void ShowLogViewer(int kind, const TLogViewerContext& context) {
    // Handled before the range check below, since this kind has no file and is shown by the
    // callback, if one is set.
    if (kind == 5) {
        if (context.HublinkViewLog)
            context.HublinkViewLog();
        return;
    }
    if (kind < 1 || kind > 4)
        return;
    const QString file = LogViewerFile(kind, context);
    const QString companion = Existing(file + QLatin1Char('~'));
    // The companion alone is enough to open the viewer, as its lines are shown too.
    if (!QFile::exists(file) && !QFile::exists(companion)) {
        TMessages::Instance().MessageDlg(QStringLiteral("No log information available"), TMsgKind::Information,
                                         TMsgButtons::Ok);
        return;
    }
    TLogViewerForm viewer(context.Owner);
    viewer.SetFileName(file);
    viewer.setWindowTitle(LogViewerCaption(kind));
    if (kind == 2)
        viewer.ShowNewestRun(RebuildRunHeader);
    if (viewer.exec() == QDialog::Accepted) {
        // Both files go, otherwise the companion's waiting lines would show up again at the next
        // opening.
        QFile::remove(file);
        QFile::remove(companion);
    }
}
