#pragma once
#include <QString>

#include <memory>

class TFormRebuildStatus;

struct TRebuildCBData {
    // Below zero: no percentage, sMsg is a message for the pack line.
    int iPercentDone = 0;
    QString sMsg;
};

// Owner of the "TUtility Rebuild" window: CreateShow makes and shows it (gauge at zero, texts
// empty), HideDestroy hides and frees it; Update does nothing while there is no window.
class TRebuildDlg {
public:
    TRebuildDlg();
    ~TRebuildDlg();
    TRebuildDlg(const TRebuildDlg&) = delete;
    TRebuildDlg& operator=(const TRebuildDlg&) = delete;

    void CreateShow();
    void HideDestroy();
    void Update(const TRebuildCBData& data);

    TFormRebuildStatus* Form() const { return FForm.get(); }

private:
    std::unique_ptr<TFormRebuildStatus> FForm;
};
