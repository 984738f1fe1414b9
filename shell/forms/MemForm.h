#pragma once
#include <QString>
#include <QTimer>
#include <QWidget>

class QLabel;
class QMenu;
class QSystemTrayIcon;
class TPieGauge;

// The memory meter: a small stay-on-top window with a notification-area icon that shows free
// memory and free swap, read every second from /proc/meminfo. The icon is GREEN while at least
// 6% of the memory is free, else RED when 20% or less of the swap is free, else YELLOW. Its menu
// offers "Details..." (show the window), "Close" (close the meter) and "About...". Closing the
// window only hides it; destroying it removes the icon.
class TMemForm : public QWidget {
    Q_OBJECT
public:
    struct TMemoryStatus {
        quint64 AvailPhys = 0, TotalPhys = 0, AvailSwap = 0, TotalSwap = 0; // bytes
    };

    explicit TMemForm(QWidget* parent = nullptr);
    ~TMemForm() override;

    // Reads /proc/meminfo (or the given text); zeros when it cannot be read.
    static TMemoryStatus ReadMemoryStatus(const QString& meminfo = QString());
    // available / (total / 100), 0 when the total is below 100 bytes.
    static int Percent(quint64 available, quint64 total);
    static QString IconName(int ramPercent, int swapPercent);

    // Takes one reading into the gauges, labels, caption and icon.
    void UpdateReading(const TMemoryStatus& status);
    QString IconNameShown() const { return FIconName; }
    QLabel* RamLabel() const { return FRamLabel; }
    QLabel* SwapLabel() const { return FSwapLabel; }
    QMenu* PopupMenu() const { return FMenu; }
    void SetMemInfoPath(const QString& path) { FMemInfoPath = path; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Tick();
    void ShowDetails();

    QLabel* FRamLabel;
    QLabel* FSwapLabel;
    TPieGauge* FRamGauge;
    TPieGauge* FVirtualGauge;
    QTimer FTimer;
    QMenu* FMenu;
    QSystemTrayIcon* FTray = nullptr;
    QString FIconName;
    QString FMemInfoPath = "/proc/meminfo";
};
