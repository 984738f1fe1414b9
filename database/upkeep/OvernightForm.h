#pragma once
#include <QDialog>
#include <QList>
#include <memory>

#include "database/upkeep/OvernightRun.h"

class QLabel;
class QPushButton;
class TLogFile;

// "Daily Maintenance": the company and task being worked on, one label per step (the current
// one bold), a mark per step and company, and Close, enabled when the run ends; the modal
// result is the run's result (1 or 2). The run starts queued after the form is shown and runs
// on the user-interface thread, letting pending events run between steps.
class TOvernightForm : public QDialog {
    Q_OBJECT
public:
    TOvernightForm(const TOvernightSettings& settings, const TOvernightServices& services, QWidget* parent = nullptr);
    ~TOvernightForm() override;

    int RunResult() const { return FResult; }
    TOvernightRun& Run() { return *FRun; }
    QLabel* TitleLabel() const { return FTitle; }
    QLabel* NotesLabel() const { return FNotes; }
    QLabel* StepLabel(int step) const { return FSteps.value(step); }
    // Mark image n (1..5) of a step; shown once the step of that company ends.
    QLabel* MarkImage(int step, int n) const { return FMarks.value(step * 5 + n - 1); }
    bool MarkFailed(int step, int n) const;
    QPushButton* CloseBtn() const { return FClose; }
    TLogFile& LogFile() { return *FLog; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void Execute();
    void CloseBtnClick();

    std::unique_ptr<TLogFile> FLog;
    std::unique_ptr<TOvernightRun> FRun;
    QLabel* FTitle = nullptr;
    QLabel* FCompany = nullptr;
    QLabel* FTask = nullptr;
    QLabel* FNotes = nullptr;
    QList<QLabel*> FSteps;
    QList<QLabel*> FMarks;
    QPushButton* FClose = nullptr;
    bool FStarted = false;
    bool FFinished = false;
    int FResult = 2;
};
