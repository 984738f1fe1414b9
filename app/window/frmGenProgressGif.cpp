/*
 * Runs a long procedure behind a small frameless window and then closes the window. Showing it
 * queues FormActivate, which calls ShowModalExecute and starts a short timer whose timeout ends
 * the dialog. The procedure must be set before that queued call runs. An exception from it goes to
 * the program's handler, and the window closes all the same.
 */
#include "app/window/frmGenProgressGif.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "shell/ExceptionHandling.h"

TfrmGenProgressGif::TfrmGenProgressGif(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("frmGenProgressGif"));
    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setAlignment(Qt::AlignCenter);
    QFont font = lblTitle->font();
    font.setBold(true);
    lblTitle->setFont(font);
    Bar = new QProgressBar(this);
    Bar->setObjectName(QStringLiteral("Bar"));
    // No range: the bar moves back and forth without a value.
    Bar->setRange(0, 0);
    Bar->setTextVisible(false);
    Bar->setMinimumHeight(24);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblTitle, 0, Qt::AlignTop);
    layout->addWidget(Bar, 1);
    setStyleSheet(QStringLiteral("TfrmGenProgressGif { border: 1px solid #1F3F7F; background: white; }"));
    resize(320, 90);
    TmrCloseMe.setInterval(100);
    TmrCloseMe.setSingleShot(true);
    connect(&TmrCloseMe, &QTimer::timeout, this, &TfrmGenProgressGif::TmrCloseMeTimer);
}

void TfrmGenProgressGif::SetTitle(const QString& title) { lblTitle->setText(title); }

void TfrmGenProgressGif::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Run once the window is on screen and its modal loop is running.
    QTimer::singleShot(0, this, &TfrmGenProgressGif::FormActivate);
}

// Clears the guard so that the same window can be shown again for another run. While the closing
// timer is pending the guard is kept, so hiding and showing in those 100 ms does not repeat the
// procedure.
void TfrmGenProgressGif::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    if (!TmrCloseMe.isActive())
        FExecuted = false;
}

// The window may have been hidden between the queueing and this call, hence the visibility test.
// The guard is set before the procedure starts, because the procedure can let events run that lead
// back here.
void TfrmGenProgressGif::FormActivate() {
    if (FExecuted || !isVisible())
        return;
    FExecuted = true;
    if (ShowModalExecute) {
        ++FRuns;
        try {
            ShowModalExecute(*this);
        } catch (...) {
            // Caught here because an exception must not travel through Qt's event loop.
            TExceptionHandling::HandleCurrent(QStringLiteral("TfrmGenProgressGif"));
        }
    }
    // Without a procedure the window would wait for ever.
    TmrCloseMe.start();
}
