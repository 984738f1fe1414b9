#pragma once
#include <QString>

#include <memory>

class TFormVerifyStatus;

// Stages of a table verify as the progress display knows them.
enum class TUVerifyProcess {
    TUVerifyHeader,
    TUVerifyIndex,
    TUVerifyData,
    TUVerifySXHeader,
    TUVerifySXIndex,
    TUVerifySXData,
    TUVerifySXIntegrity,
    TUVerifyTableName,
    TURebuild
};

struct TVerifyCBData {
    int PercentDone = 0;
    QString TableName;
    TUVerifyProcess Process = TUVerifyProcess::TUVerifyTableName;
    int CurrentIndex = 0;
    int TotalIndex = 0;
};

// Owner of the "TUtility Verify" window: CreateShow makes and shows it (gauges at zero, texts
// empty), HideDestroy hides and frees it; Update does nothing while there is no window.
class TVerifyDlg {
public:
    TVerifyDlg();
    ~TVerifyDlg();
    TVerifyDlg(const TVerifyDlg&) = delete;
    TVerifyDlg& operator=(const TVerifyDlg&) = delete;

    void CreateShow();
    void HideDestroy();
    // Moves the gauge of the data's stage; the table-name stage writes the status text.
    void Update(const TVerifyCBData& data);

    TFormVerifyStatus* Form() const { return FForm.get(); }

private:
    std::unique_ptr<TFormVerifyStatus> FForm;
};
