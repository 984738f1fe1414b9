#pragma once
#include <QDialog>
#include <QTimer>
#include <functional>

class QLabel;
class QProgressBar;

// A small borderless window that stays on top with a title and a moving bar while a long
// procedure runs on the user-interface thread. When shown it runs ShowModalExecute once (also
// when it is activated again while the procedure runs, for instance after a message box of the
// procedure closes), then closes itself with OK 100 ms later. The bar moves whenever the
// procedure lets pending events run.
class TfrmGenProgressGif : public QDialog {
    Q_OBJECT
public:
    explicit TfrmGenProgressGif(QWidget* parent = nullptr);

    std::function<void(TfrmGenProgressGif&)> ShowModalExecute;

    void SetTitle(const QString& title);
    void FormActivate();
    void TmrCloseMeTimer() { done(Accepted); }
    // How many times the procedure ran in this window's life.
    int Runs() const { return FRuns; }

    QLabel* lblTitle = nullptr;
    QProgressBar* Bar = nullptr;
    QTimer TmrCloseMe;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool FExecuted = false;
    int FRuns = 0;
};
