#pragma once
#include <QDialog>

class TfraDocImageOptions;

// "Document Image Option": the scanner options frame in a modal window; its save button saves
// the settings and closes the window.
class TfrmDocImageOptions : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDocImageOptions(QWidget* parent = nullptr);
    void fraDocImageOptions1btnSaveScanSettingClick();
    TfraDocImageOptions* fraDocImageOptions1 = nullptr;
};
