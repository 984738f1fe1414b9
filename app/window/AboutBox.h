#pragma once
#include <QDialog>
#include <QStringList>
#include <QTimer>

#include "shell/StringResources.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

// "About Eastmoor Quor": the product's version and build, notice and release texts from the
// edition's string library, and the lines of "PoweredBy.txt" of the program folder scrolling
// upward when that file exists. The main window also shows it, without its OK button, as the
// splash screen while it starts. Missing strings leave their labels empty (the string loader
// tells the user).
class TAboutBox : public QDialog {
    Q_OBJECT
public:
    TAboutBox(TModuleHandle library, const QString& programFolder, QWidget* parent = nullptr);

    QLabel* lblProductName = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblCopyright = nullptr;
    QLabel* ReleaseType = nullptr;
    QPlainTextEdit* jvsPoweredBy = nullptr;
    QPushButton* OkBtn = nullptr;

    // Splash use: no OK button, shown without waiting and painted at once.
    void ShowAsSplash();

private:
    void AfterConstruction(const QString& programFolder);
    void FormCreate(TModuleHandle library);
    void ScrollStep();

    QStringList PoweredBy;
    QTimer ScrollTimer;
};
