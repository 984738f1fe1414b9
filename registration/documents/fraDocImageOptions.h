#pragma once
#include <QWidget>
#include <memory>

class QCheckBox;
class QComboBox;
class QGraphicsScene;
class QGraphicsView;
class QPlainTextEdit;
class QPushButton;
class QButtonGroup;
class TProfileIniFile;
class TSaneScanner;

// " Options " of document scanning: the device, our scan dialog, both sides, where new pages go,
// resolution and quality, the device's information and a test scan. Stored in DOCIMAGESCAN.INI
// section "SCANNER". Hosted by TfrmDocImageOptions and by the program's options dialog.
class TfraDocImageOptions : public QWidget {
    Q_OBJECT
public:
    explicit TfraDocImageOptions(QWidget* parent = nullptr);
    ~TfraDocImageOptions() override;

    // Opens DOCIMAGESCAN.INI (path) and fills the frame.
    void LoadScanSetting(const QString& iniPath);
    void btnSaveScanSettingClick();
    void cbScannerListChange();
    void LoadScannerData();
    void LoadScannerOptions();
    void bbTestScanClick();
    // Selects device n of the list; throws "Could not set the device" when it cannot be opened.
    void SetScanDevice(int index);

    QComboBox* cbScannerList = nullptr;
    QCheckBox *cbScanDiaVisible = nullptr, *cbScanBothSide = nullptr;
    QButtonGroup* rgImageInsert = nullptr;
    QComboBox *ComboBoxResolution = nullptr, *ComboBoxQuality = nullptr;
    QPlainTextEdit* memInfo = nullptr;
    QGraphicsView* IEVImageViewer = nullptr;
    QPushButton *bbTestScan = nullptr, *btnSaveScanSetting = nullptr;
    std::unique_ptr<TProfileIniFile> aScannerIniFile;

private:
    void FillInfo();
    void LoadPageOptions();
    std::unique_ptr<TSaneScanner> Scanner;
    QGraphicsScene* PreviewScene = nullptr;
};
