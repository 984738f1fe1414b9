#pragma once
#include <QObject>
#include <QString>
#include <memory>

#include "shell/StringResources.h"

class QWidget;
class TAboutBox;

// The About box as the splash screen while the station starts. It stays on top of the desktop,
// so a modal window shown meanwhile (a message box, a prompt, the damaged-database choice)
// would open under it, out of the clerk's reach: the splash goes away for good as soon as any
// modal window shows. User-interface thread only.
class TStartupSplash : public QObject {
    Q_OBJECT
public:
    TStartupSplash();
    ~TStartupSplash() override;

    // Shows the About box without its OK button and paints it at once.
    void Show(TModuleHandle library, const QString& programFolder);
    // Takes the splash down (the main window is up, or a modal window shows).
    void Close();
    // The splash window while it is up; nullptr otherwise.
    QWidget* Window() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<TAboutBox> Splash;
};
