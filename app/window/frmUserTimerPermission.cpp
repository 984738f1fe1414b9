/*
 * Counts down to the automatic sending of offline records and returns the clerk's decision as the
 * dialog's result. The timer starts in the constructor, so the time runs from creation, not from
 * showing. Each tick refreshes text and bar, and the last one accepts; a button can end it sooner.
 */
#include "app/window/frmUserTimerPermission.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

// With only the title hint set, the title bar has no close button. Escape still rejects, the same
// as Later.
TfrmUserTimerPermission::TfrmUserTimerPermission(int totalSeconds, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("frmUserTimerPermission"));
    setWindowTitle(QStringLiteral("Auto Offline Records Sync"));
    FTotalTime = totalSeconds;
    // Kept in milliseconds in an int, so the total may be at most 2147483 seconds.
    FTimeLimit = FTotalTime * 1000;

    lblMessage = new QLabel(MessageText(FTotalTime), this);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblMessage->setWordWrap(true);
    cxTimerProgressBar = new QProgressBar(this);
    cxTimerProgressBar->setObjectName(QStringLiteral("cxTimerProgressBar"));
    // At least 1, because a progress bar with the range 0 to 0 turns into a busy indicator.
    cxTimerProgressBar->setRange(0, qMax(1, FTotalTime));
    cxTimerProgressBar->setValue(0);
    cxTimerProgressBar->setFormat(QStringLiteral("Starting.."));
    Button1 = new QPushButton(QStringLiteral("&Later"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    btnContinue = new QPushButton(QStringLiteral("C&ontinue"), this);
    btnContinue->setObjectName(QStringLiteral("btnContinue"));
    btnContinue->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(btnContinue);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblMessage);
    layout->addWidget(cxTimerProgressBar);
    layout->addLayout(buttons);
    resize(420, 140);

    connect(Button1, &QPushButton::clicked, this, &TfrmUserTimerPermission::Button1Click);
    connect(btnContinue, &QPushButton::clicked, this, &TfrmUserTimerPermission::btnContinueClick);
    TimerConfirm.setInterval(1000);
    connect(&TimerConfirm, &QTimer::timeout, this, &TfrmUserTimerPermission::TimerConfirmTimer);
    TimerConfirm.start();
}

// Hands back the total, not the time left, however the dialog ended. Nothing may escape a
// destructor, so errors stop here.
TfrmUserTimerPermission::~TfrmUserTimerPermission() {
    try {
        if (WriteBack)
            WriteBack(FTotalTime);
    } catch (...) {
        // The setting keeps its old value.
    }
}

QString TfrmUserTimerPermission::MessageText(int seconds) {
    return QStringLiteral("Please click later to stop Auto Offline Records Sync, which starts in %1 seconds.").arg(seconds);
}

// The text is set before the subtraction and the bar after it. With a total of 3, the first tick
// shows 3 seconds and bar 1, the second 2 seconds and bar 2; the third shows 1 second, brings the
// limit to 0 and accepts. A total of 0 accepts on the first tick.
void TfrmUserTimerPermission::TimerConfirmTimer() {
    lblMessage->setText(MessageText(FTimeLimit / 1000));
    FTimeLimit -= TimerConfirm.interval();
    cxTimerProgressBar->setFormat(QStringLiteral("%v"));
    cxTimerProgressBar->setValue(qMin(cxTimerProgressBar->maximum(), (FTotalTime * 1000 - FTimeLimit) / 1000));
    if (FTimeLimit < 1000) {
        // Stopped first, since the object can outlive done and would go on ticking.
        TimerConfirm.stop();
        done(Accepted);
    }
}
