#pragma once
#include <QFrame>
#include <QIcon>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <functional>

class QLabel;

// The one hover-help popup of the program (235 by 135 pixels, light blue to grey). Forms call
// SwitchHover(form, control, true) when the mouse enters a tool button or other control and
// SwitchHover(nullptr, nullptr, false) when it leaves or the form closes. About a second after
// entering, the popup shows on the form beside the control: the caption with its shortcut on
// top, the help text (the long part of the control's or action's tool tip) with the image of the
// "ImageIndex" property from the image list, or else the control's or action's own icon; after
// five more seconds it hides itself. The
// setting "HoverHelp" is read through EnabledSource at each call (on until the program plugs in
// its settings).
class THoverHelp : public QFrame {
    Q_OBJECT
public:
    explicit THoverHelp(QWidget* parent = nullptr);
    ~THoverHelp() override;

    // The program's popup, created on first use.
    static THoverHelp& Instance();

    void SwitchHover(QWidget* form, QWidget* sender, bool on);
    // Switches the popup on while the mouse is over control and off when it leaves, for
    // controls that do not call SwitchHover themselves (the buttons of a tool bar).
    void Watch(QWidget* form, QWidget* control);
    // Replaces the popup's images.
    void SetImageList(const QList<QIcon>& images);
    void SetEnabledSource(std::function<bool()> source) { FEnabledSource = std::move(source); }

    // State the tests and forms can read.
    QString ShortCutText() const;
    QString HelpText() const;
    QString HintText() const;
    int ImageIndex() const { return FImageIndex; }
    // The picture the popup shows: the image list's entry of the control's ImageIndex, else
    // the icon of the control or of its action (null when there is none).
    QIcon Image() const;
    QString Key() const { return FKey; }
    QWidget* Described() const { return FControl; }
    bool TimersActive() const { return FEnterTimer.isActive() || FHideTimer.isActive(); }
    // Where the popup goes for control on form, in the form's coordinates.
    QPoint Placement(QWidget* form, QWidget* control) const;
    // Fires the one-second timer at once (as if the second had passed).
    void ShowNow();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A click where the popup stands is the clerk's click on the form under it: the popup goes
    // and the click is passed on (where the window system still gives it to the popup).
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void PassOn(QMouseEvent* event);
    bool Describe(QWidget* sender);
    static QString NamePath(const QObject* object);

    QLabel* FShortCut;
    QLabel* FIcon;
    QLabel* FHelp;
    QLabel* FHint;
    QList<QIcon> FImages;
    QIcon FImage;
    QTimer FEnterTimer;
    QTimer FHideTimer;
    QPointer<QWidget> FForm;
    QPointer<QWidget> FControl;
    int FImageIndex = -1;
    QString FKey;
    std::function<bool()> FEnabledSource;
};
