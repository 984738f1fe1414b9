/*
 * Builds the scanner and image options form and moves its choices between the widgets and one
 * section of an ini file. LoadScanSetting comes first: it opens the ini file, fills the device
 * list, and opens the stored device if it is present. Choosing another device goes through
 * cbScannerListChange, which reopens the scanner and refreshes the duplex box and the info text.
 * Nothing is written until the save button is clicked, while the test button scans one page into
 * the preview. Scanner and aScannerIniFile are shared by these methods and may both be null.
 */
#include "registration/documents/fraDocImageOptions.h"

#include <cmath>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>
#include <stdexcept>

#include "platform/Messages.h"
#include "platform/SaneScanner.h"
#include "registration/documents/DocImageSetting.h"
#include "shell/ProfileIniFile.h"

namespace {
// Each read and write of the ini file in this form uses this one section.
const QString Section = TDocImageSetting::Section;
}

TfraDocImageOptions::TfraDocImageOptions(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("fraDocImageOptions"));
    auto* outer = new QHBoxLayout(this);
    auto* options = new QGroupBox(QStringLiteral(" Options "), this);
    auto* form = new QFormLayout(options);
    cbScannerList = new QComboBox(options);
    cbScannerList->setObjectName(QStringLiteral("cbScannerList"));
    form->addRow(QStringLiteral("Source:"), cbScannerList);
    cbScanDiaVisible = new QCheckBox(QStringLiteral("Scanner dialog visible"), options);
    cbScanDiaVisible->setObjectName(QStringLiteral("cbScanDiaVisible"));
    cbScanBothSide = new QCheckBox(QStringLiteral("Scan both sides"), options);
    cbScanBothSide->setObjectName(QStringLiteral("cbScanBothSide"));
    form->addRow(cbScanDiaVisible);
    form->addRow(cbScanBothSide);
    auto* places = new QGroupBox(QStringLiteral("New Image Place"), options);
    places->setObjectName(QStringLiteral("rgImageInsert"));
    auto* placeLayout = new QVBoxLayout(places);
    rgImageInsert = new QButtonGroup(this);
    const char* const items[] = {"Before Current Image", "After Current Image", "Replace Current Image", "At the Top",
                                 "At the Bottom"};
    // The button ids 0 to 4 are what is saved as INSERTIMAGEPLACE, so reordering these texts would
    // change the meaning of files already saved.
    for (int i = 0; i < 5; ++i) {
        auto* radio = new QRadioButton(QString::fromLatin1(items[i]), places);
        rgImageInsert->addButton(radio, i);
        placeLayout->addWidget(radio);
    }
    form->addRow(places);
    auto* quality = new QGroupBox(QStringLiteral("Image Quality Settings:"), options);
    auto* qualityForm = new QFormLayout(quality);
    ComboBoxResolution = new QComboBox(quality);
    ComboBoxResolution->setObjectName(QStringLiteral("ComboBoxResolution"));
    // The position is saved, not the number: "300 DPI" is stored as 1. New entries belong at the
    // end, and the upper bound 3 used when reading DPI must grow with them.
    ComboBoxResolution->addItems({"200 DPI", "300 DPI", "400 DPI", "500 DPI"});
    ComboBoxQuality = new QComboBox(quality);
    ComboBoxQuality->setObjectName(QStringLiteral("ComboBoxQuality"));
    // Stored by position as well, so "90" is saved as 2.
    ComboBoxQuality->addItems({"70", "80", "90", "100"});
    qualityForm->addRow(QStringLiteral("Resolution: "), ComboBoxResolution);
    qualityForm->addRow(QStringLiteral("Quality:"), ComboBoxQuality);
    qualityForm->addRow(new QLabel(QStringLiteral("Pixel type: Color"), quality));
    form->addRow(quality);
    outer->addWidget(options);

    auto* right = new QVBoxLayout;
    memInfo = new QPlainTextEdit(this);
    memInfo->setObjectName(QStringLiteral("memInfo"));
    memInfo->setReadOnly(true);
    PreviewScene = new QGraphicsScene(this);
    IEVImageViewer = new QGraphicsView(PreviewScene, this);
    IEVImageViewer->setObjectName(QStringLiteral("IEVImageViewer"));
    bbTestScan = new QPushButton(QStringLiteral("Test Scanner"), this);
    bbTestScan->setObjectName(QStringLiteral("bbTestScan"));
    btnSaveScanSetting = new QPushButton(QStringLiteral("Save Scanner Settings"), this);
    btnSaveScanSetting->setObjectName(QStringLiteral("btnSaveScanSetting"));
    right->addWidget(memInfo);
    right->addWidget(IEVImageViewer, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(bbTestScan);
    buttons->addWidget(btnSaveScanSetting);
    right->addLayout(buttons);
    outer->addLayout(right, 1);

    // activated fires only when the user picks an entry, not on setCurrentIndex, so
    // LoadScanSetting has to call cbScannerListChange itself. The exception of SetScanDevice is
    // caught here because it must not pass through Qt's event handling.
    connect(cbScannerList, &QComboBox::activated, this, [this] {
        try {
            cbScannerListChange();
        } catch (const std::exception& e) {
            TMessages::Instance().MessageDlg(QString::fromUtf8(e.what()), TMsgKind::Error, TMsgButtons::Ok);
        }
    });
    connect(bbTestScan, &QPushButton::clicked, this, &TfraDocImageOptions::bbTestScanClick);
    connect(btnSaveScanSetting, &QPushButton::clicked, this, &TfraDocImageOptions::btnSaveScanSettingClick);
}

TfraDocImageOptions::~TfraDocImageOptions() = default;

// Can be called again with another path, since it refills the list and the page options from
// scratch. An empty path leaves no ini file: the defaults are shown, no device is selected and
// saving does nothing.
void TfraDocImageOptions::LoadScanSetting(const QString& iniPath) {
    aScannerIniFile = iniPath.isEmpty() ? nullptr : std::make_unique<TProfileIniFile>(iniPath);
    cbScanDiaVisible->setChecked(false);
    // Done before any device is looked at, so these choices are right even when the stored scanner
    // is not connected.
    LoadPageOptions();
    cbScannerList->clear();
    for (const TSaneScanner::TDevice& device : TSaneScanner::Devices())
        cbScannerList->addItem(device.Name);
    bool found = false;
    const QString stored = aScannerIniFile && aScannerIniFile->SectionExists(Section)
                               ? aScannerIniFile->ReadString(Section, QStringLiteral("NAME"))
                               : QString();
    if (!stored.isEmpty()) {
        for (int i = 0; i < cbScannerList->count(); ++i)
            if (cbScannerList->itemText(i).compare(stored, Qt::CaseInsensitive) == 0) {
                cbScannerList->setCurrentIndex(i);
                found = true;
                break;
            }
    }
    // A combo box selects its first entry when filled; without this reset a device nobody chose
    // would look like the stored one.
    if (!found)
        cbScannerList->setCurrentIndex(-1);
    // Covers the case without a stored device, where nothing below runs and the duplex box must be
    // disabled.
    LoadScannerData();
    if (found) {
        try {
            // Opens the device; the call inside cbScannerListChange then finds it open and returns
            // at once.
            SetScanDevice(cbScannerList->currentIndex());
            cbScannerListChange();
        } catch (const std::exception& e) {
            TMessages::Instance().MessageDlg(QString::fromUtf8(e.what()), TMsgKind::Error, TMsgButtons::Ok);
        }
        // Runs even when the device could not be opened, so the stored check boxes still show. It
        // also covers a stored name that differs from the listed one only in case: the search
        // above accepts it, but cbScannerListChange compares exactly.
        LoadScannerOptions();
    }
}

// On return Scanner is non-null and open on the device at index; otherwise this throws. A bad
// index leaves the current scanner alone, while a failed opening leaves Scanner null, so other
// methods must check it before use.
void TfraDocImageOptions::SetScanDevice(int index) {
    if (index < 0 || index >= cbScannerList->count())
        throw std::runtime_error("Could not set the device");
    // Keeps a device that is already open instead of opening it a second time.
    if (Scanner && Scanner->IsOpen() && Scanner->DeviceName() == cbScannerList->itemText(index))
        return;
    // The assignment destroys the previous scanner object before the new one opens its device.
    Scanner = std::make_unique<TSaneScanner>();
    if (!Scanner->Open(cbScannerList->itemText(index))) {
        Scanner.reset();
        throw std::runtime_error("Could not set the device");
    }
}

void TfraDocImageOptions::LoadScannerData() {
    // Duplex only from a device whose sources offer it.
    cbScanBothSide->setEnabled(cbScannerList->currentIndex() >= 0 && Scanner && Scanner->IsOpen() &&
                               Scanner->SupportsDuplex());
}

// Where new pages go, the resolution and the quality serve pages added from files as well, so
// they are shown (and saved) whether or not a device is chosen; a page written back with the
// defaults would lose the stored choice.
void TfraDocImageOptions::LoadPageOptions() {
    // Without an ini file or a stored value: "At the Bottom", 200 DPI and quality 70.
    int place = 4, dpi = 0, quality = 0;
    if (aScannerIniFile) {
        // Stored numbers are forced into range, so 9 becomes 4 and -2 becomes 0. button(place)
        // below would return null for an id outside 0 to 4.
        place = qBound(0, aScannerIniFile->ReadInteger(Section, QStringLiteral("INSERTIMAGEPLACE"), 4), 4);
        dpi = qBound(0, aScannerIniFile->ReadInteger(Section, QStringLiteral("DPI"), 0), 3);
        quality = qBound(0, aScannerIniFile->ReadInteger(Section, QStringLiteral("QUALITY"), 0), 3);
    }
    rgImageInsert->button(place)->setChecked(true);
    ComboBoxResolution->setCurrentIndex(dpi);
    ComboBoxQuality->setCurrentIndex(quality);
}

void TfraDocImageOptions::LoadScannerOptions() {
    if (!aScannerIniFile)
        return;
    LoadPageOptions();
    // Only the exact text "1" checks a box; a missing key or another value clears it.
    cbScanBothSide->setChecked(aScannerIniFile->ReadString(Section, QStringLiteral("DUPLEXSCAN")) == u"1");
    cbScanDiaVisible->setChecked(aScannerIniFile->ReadString(Section, QStringLiteral("SHOWSCANNERDIALOG")) == u"1");
}

// SetScanDevice goes first and may throw, in which case the duplex box, the options and the info
// text stay as they were. Callers must catch.
void TfraDocImageOptions::cbScannerListChange() {
    SetScanDevice(cbScannerList->currentIndex());
    LoadScannerData();
    // The stored check boxes belong to the saved device; for another one the boxes keep their
    // present state.
    if (aScannerIniFile && aScannerIniFile->ReadString(Section, QStringLiteral("NAME")) == cbScannerList->currentText())
        LoadScannerOptions();
    FillInfo();
}

// Describes the open scanner as text, one property a line; without an open scanner the field is
// left empty.
void TfraDocImageOptions::FillInfo() {
    memInfo->clear();
    if (!Scanner || !Scanner->IsOpen())
        return;
    QString type;
    // The type is looked up by name in the device list; a device no longer listed gives an empty
    // type and so "Unknown".
    for (const TSaneScanner::TDevice& device : TSaneScanner::Devices())
        if (device.Name == Scanner->DeviceName())
            type = device.Type;
    const QString deviceType = type.contains(QLatin1String("scanner"), Qt::CaseInsensitive) ? QStringLiteral("Scanner")
                               : type.contains(QLatin1String("camera"), Qt::CaseInsensitive) ? QStringLiteral("Camera")
                                                                                              : QStringLiteral("Unknown");
    const auto yesNo = [](bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); };
    QStringList lines;
    lines << QStringLiteral("Device Name: ") + Scanner->DeviceName() << QStringLiteral("API: SANE")
          << QStringLiteral("Device Type: ") + deviceType
          << QStringLiteral("Bit Depth: ") + QString::number(Scanner->BitDepth());
    double width = 0, height = 0;
    if (Scanner->PhysicalSize(width, height)) {
        // Pixels are inches times the current resolution: 8.5 x 11 inches at 200 DPI gives 1700 x
        // 2200 px. Both this line and the paper size are left out when the device reports no size.
        const int dpi = Scanner->Resolution();
        lines << QStringLiteral("Physical Size: %1\" x %2\" (%3 x %4 px)")
                     .arg(width, 0, 'f', 2)
                     .arg(height, 0, 'f', 2)
                     .arg(int(std::lround(width * dpi)))
                     .arg(int(std::lround(height * dpi)))
              << QStringLiteral("Max Paper Size: ") + TSaneScanner::MaxPaperSize(width, height);
    }
    const auto number = [this](const char* option) {
        return QString::number(Scanner->NumberOption(QString::fromLatin1(option)), 'f', 2);
    };
    lines << QStringLiteral("Feeder Loaded: ") + yesNo(Scanner->FeederSelected())
          << QStringLiteral("Paper Detectable: ") + yesNo(Scanner->PaperDetectable())
          << QStringLiteral("Duplex Supported: ") + yesNo(Scanner->SupportsDuplex())
          << QStringLiteral("Contrast: ") + number("contrast") << QStringLiteral("Brightness: ") + number("brightness")
          << QStringLiteral("Threshold: ") + number("threshold");
    memInfo->setPlainText(lines.join(u'\n'));
    // Puts the cursor back at the start so that the first lines are in view.
    memInfo->moveCursor(QTextCursor::Start);
}

void TfraDocImageOptions::btnSaveScanSettingClick() {
    if (!aScannerIniFile)
        return;
    // Without a selected device these three keys are left untouched, so saving page options while
    // the scanner is unplugged does not lose its stored name.
    if (cbScannerList->count() > 0 && cbScannerList->currentIndex() >= 0) {
        aScannerIniFile->WriteString(Section, QStringLiteral("NAME"), cbScannerList->currentText());
        aScannerIniFile->WriteString(Section, QStringLiteral("DUPLEXSCAN"), cbScanBothSide->isChecked() ? "1" : "0");
        aScannerIniFile->WriteString(Section, QStringLiteral("SHOWSCANNERDIALOG"), cbScanDiaVisible->isChecked() ? "1" : "0");
    }
    // checkedId is -1 when no button is checked; such a value is saved as 0, as is an empty
    // selection in the two boxes below.
    aScannerIniFile->WriteString(Section, QStringLiteral("INSERTIMAGEPLACE"), QString::number(qMax(0, rgImageInsert->checkedId())));
    aScannerIniFile->WriteInteger(Section, QStringLiteral("DPI"), qMax(0, ComboBoxResolution->currentIndex()));
    aScannerIniFile->WriteInteger(Section, QStringLiteral("QUALITY"), qMax(0, ComboBoxQuality->currentIndex()));
}

// Scans one page with the selected device and shows it. The steps depend on their order: open the
// device, set resolution and mode, pick the source, scan, cancel, and only then restore the
// source.
void TfraDocImageOptions::bbTestScanClick() {
    try {
        SetScanDevice(cbScannerList->currentIndex());
    } catch (const std::exception& e) {
        TMessages::Instance().MessageDlg(QString::fromUtf8(e.what()), TMsgKind::Error, TMsgButtons::Ok);
        return;
    }
    // The resolution comes from the ini file, not from the box on the form, so a change there
    // affects the test only after saving.
    const int dpi = TDocImageSetting::DpiOfIndex(
        aScannerIniFile ? qBound(0, aScannerIniFile->ReadInteger(Section, QStringLiteral("DPI"), 0), 3) : 0);
    Scanner->SetResolution(dpi);
    // Takes the first mode the device offers in this order; a device with none of the three keeps
    // its current mode.
    for (const QString& mode : {QStringLiteral("Color"), QStringLiteral("Lineart"), QStringLiteral("Gray")})
        if (Scanner->Modes().contains(mode)) {
            Scanner->SetMode(mode);
            break;
        }
    // A device keeps its source from one opening to the next: the test's feeder is given back,
    // or every later Scan would read the feeder of a flatbed.
    const QString source = Scanner->Source();
    // Brings the feeder in line with the check box, but only on a device with duplex. The next
    // step then moves a device still on its flatbed to the feeder, single-sided.
    if (Scanner->SupportsDuplex() && Scanner->DuplexSelected() != cbScanBothSide->isChecked())
        Scanner->SelectFeeder(cbScanBothSide->isChecked());
    if (Scanner->SupportsFeeder() && !Scanner->FeederSelected())
        Scanner->SelectFeeder(false);
    QImage page;
    int pageDpi = dpi;
    const TSaneScanner::TScanResult result = Scanner->ScanPage(page, pageDpi);
    // Runs whatever the result was, so that a failed test does not leave a scan open either.
    Scanner->Cancel();
    // Set back only if the test changed it and the device had named a source before.
    if (!source.isEmpty() && Scanner->Source() != source)
        Scanner->SetSource(source);
    // Cleared before the result is checked, so a failed test leaves an empty preview and not the
    // page of an earlier one.
    PreviewScene->clear();
    if (result != TSaneScanner::srPage) {
        // An empty feeder gets a text of its own; other failures show what the scanner reports.
        TMessages::Instance().MessageDlg(result == TSaneScanner::srNoMoreDocuments ? QStringLiteral("No document in the feeder")
                                                                                   : Scanner->ErrorText(),
                                         TMsgKind::Error, TMsgButtons::Ok);
        return;
    }
    // The scene owns the item; clear() deletes it at the next test, so the pointer must not be
    // kept.
    auto* item = PreviewScene->addPixmap(QPixmap::fromImage(page));
    IEVImageViewer->fitInView(item, Qt::KeepAspectRatio);
}
