#pragma once
#include <QDialog>
#include <QTimer>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

// "Auto Offline Records Sync": counts down the seconds before the offline deals are sent.
// Closes with OK when the time is up or on "C&ontinue", with Cancel on "&Later". The total
// time comes from OfflineSyncIdleTimeAfterInvokeInSeconds and is handed back to WriteBack when
// the form goes. User-interface thread only.
class TfrmUserTimerPermission : public QDialog {
    Q_OBJECT
public:
    explicit TfrmUserTimerPermission(int totalSeconds, QWidget* parent = nullptr);
    ~TfrmUserTimerPermission() override;

    static QString MessageText(int seconds);

    // Called with the total time when the form is destroyed (errors ignored).
    std::function<void(int)> WriteBack;

    // One tick of TimerConfirm (1 s).
    void TimerConfirmTimer();
    void btnContinueClick() { done(Accepted); }
    void Button1Click() { done(Rejected); }

    int FTotalTime = 0;
    int FTimeLimit = 0;
    QLabel* lblMessage = nullptr;
    QProgressBar* cxTimerProgressBar = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* btnContinue = nullptr;
    QTimer TimerConfirm;
};
