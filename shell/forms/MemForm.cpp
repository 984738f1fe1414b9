/*
 * Shows free memory and swap as two gauges, two captions and a tray icon, refreshed once a second.
 * Tick reads the text at FMemInfoPath, ReadMemoryStatus turns it into byte counts, and
 * UpdateReading passes the percentages on to the gauges, title and icon. Closing the window only
 * hides it; the menu's Close entry deletes it.
 */
#include "shell/forms/MemForm.h"

#include <QCloseEvent>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QSystemTrayIcon>

#include "platform/Messages.h"
#include "shell/forms/PieGauge.h"

namespace {
QIcon Dot(const QString& name) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(name == "GREEN" ? QColor(Qt::green) : name == "RED" ? QColor(Qt::red) : QColor(Qt::yellow));
    painter.drawEllipse(1, 1, 14, 14);
    return QIcon(pixmap);
}

QString Kilobytes(quint64 bytes) {
    return QString("%1 K").arg(static_cast<double>(bytes) / 1024.0, 0, 'f', 0);
}
} // namespace

TMemForm::TMemForm(QWidget* parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint) {
    setWindowTitle("Memory");
    auto* layout = new QGridLayout(this);
    FRamLabel = new QLabel("RAM", this);
    FSwapLabel = new QLabel("Swap", this);
    FRamGauge = new TPieGauge(Qt::green, Qt::yellow, this);
    FVirtualGauge = new TPieGauge(Qt::green, Qt::red, this);
    layout->addWidget(FRamLabel, 0, 0);
    layout->addWidget(FRamGauge, 0, 1);
    layout->addWidget(FSwapLabel, 1, 0);
    layout->addWidget(FVirtualGauge, 1, 1);

    FMenu = new QMenu(this);
    QAction* details = FMenu->addAction("Details...", this, &TMemForm::ShowDetails);
    FMenu->setDefaultAction(details);
    // Deletion waits for the event loop, because the menu is a child of the form and is still
    // handling this click.
    FMenu->addAction("Close", this, [this] { deleteLater(); });
    FMenu->addSeparator();
    FMenu->addAction("About...", this, [] { TMessages::Instance().ShowMessage("Windows Memory Meter"); });

    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        FTray = new QSystemTrayIcon(Dot("GREEN"), this);
        FTray->setToolTip("Free memory");
        FTray->setContextMenu(FMenu);
        connect(FTray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::DoubleClick)
                ShowDetails();
        });
        FTray->show();
    }
    FTimer.setInterval(1000);
    connect(&FTimer, &QTimer::timeout, this, &TMemForm::Tick);
    FTimer.start();
    // Gives a first reading at once; the timer's own comes a second later.
    Tick();
    show();
}

TMemForm::~TMemForm() {
    if (FTray)
        FTray->hide();
}

// Empty meminfo means the system's /proc/meminfo is read instead. Fields whose line is absent keep
// their starting values.
TMemForm::TMemoryStatus TMemForm::ReadMemoryStatus(const QString& meminfo) {
    QString text = meminfo;
    if (text.isEmpty()) {
        QFile file("/proc/meminfo");
        if (file.open(QIODevice::ReadOnly))
            text = QString::fromLatin1(file.readAll());
    }
    TMemoryStatus status;
    for (const QString& line : text.split('\n')) {
        // Collapsing the padding makes "MemTotal:   2048 kB" split into "MemTotal:", "2048" and
        // "kB"; the number is in kilobytes, so 2048 becomes 2097152 bytes.
        const QStringList parts = line.simplified().split(' ');
        if (parts.size() < 2)
            continue;
        const quint64 bytes = parts[1].toULongLong() * 1024;
        if (parts[0] == "MemTotal:")
            status.TotalPhys = bytes;
        else if (parts[0] == "MemAvailable:")
            status.AvailPhys = bytes;
        else if (parts[0] == "SwapTotal:")
            status.TotalSwap = bytes;
        else if (parts[0] == "SwapFree:")
            status.AvailSwap = bytes;
    }
    return status;
}

// Counts how many whole hundredths of total are available: 2000 of 8000 is 2000 / 80 = 25. A total
// below 100, such as 0 on a machine without swap, gives 0 and avoids a division by zero.
int TMemForm::Percent(quint64 available, quint64 total) {
    const quint64 hundredth = total / 100;
    return hundredth == 0 ? 0 : static_cast<int>(available / hundredth);
}

// Swap matters only when free RAM is under 6 per cent: 5 and 20 give RED, 5 and 21 give YELLOW.
// With no swap at all the swap figure is 0, so low RAM shows RED.
QString TMemForm::IconName(int ramPercent, int swapPercent) {
    if (ramPercent >= 6)
        return "GREEN";
    return swapPercent <= 20 ? "RED" : "YELLOW";
}

void TMemForm::UpdateReading(const TMemoryStatus& status) {
    const int ram = Percent(status.AvailPhys, status.TotalPhys);
    const int swap = Percent(status.AvailSwap, status.TotalSwap);
    FRamGauge->SetProgress(ram);
    FVirtualGauge->SetProgress(swap);
    const QString caption = QString("Memory: = %1 - %2").arg(ram).arg(swap);
    setWindowTitle(caption);
    FRamLabel->setText(QString("RAM:\n%1\n(%2)").arg(Kilobytes(status.AvailPhys), Kilobytes(status.TotalPhys)));
    FSwapLabel->setText(QString("Swap:\n%1\n(%2)").arg(Kilobytes(status.AvailSwap), Kilobytes(status.TotalSwap)));
    FIconName = IconName(ram, swap);
    if (FTray) {
        FTray->setIcon(Dot(FIconName));
        FTray->setToolTip(caption);
    }
}

void TMemForm::Tick() {
    QString text;
    QFile file(FMemInfoPath);
    if (file.open(QIODevice::ReadOnly))
        text = QString::fromLatin1(file.readAll());
    // An empty string would make ReadMemoryStatus fall back to /proc/meminfo. The single space
    // stops that and holds no field, so an unreadable or empty file gives a reading without
    // values.
    UpdateReading(ReadMemoryStatus(text.isEmpty() ? QString(" ") : text));
}

void TMemForm::ShowDetails() {
    showNormal();
    raise();
    activateWindow();
}

void TMemForm::closeEvent(QCloseEvent* event) {
    // Refusing the close keeps the form alive, so the timer goes on updating the tray icon while
    // the window is hidden and ShowDetails can bring it back.
    event->ignore();
    hide();
}
