#pragma once
#include <QMargins>
#include <QObject>
#include <QRect>

class QWidget;

// Keeps windows on the screen they open on: a window (its frame included) is never wider or
// taller than the screen's free area, and never opens with a part of its frame beyond it, so
// its buttons stay where the clerk can reach them. A window that cannot shrink that far (its
// layout wants more) is at least placed with its top-left corner, where the title and the
// first boxes are, on the screen.
class TScreenFit : public QObject {
    Q_OBJECT
public:
    // The frame rectangle for a window whose frame would be `frame`, no smaller than `least`
    // (the frame size at the layout's minimum), moved and shrunk into `available`. An invalid
    // `available` (no screen) leaves it as it is.
    static QRect Fitted(const QRect& frame, const QSize& least, const QRect& available);
    // The window's frame margins; while the window manager has not framed it yet (as at its first
    // showing), those of another framed window of the program, so that what is fitted at the
    // show already allows for the title bar.
    static QMargins FrameMargins(const QWidget* window);
    // Shrinks the top-level window to the free area of its screen and, when it has been placed
    // (moved) already, moves it into that area.
    static void Fit(QWidget* window);
    // Fits every top-level window of the program as it is shown, and once more when it is first
    // activated (the frame is known then); installed once on the application.
    static void InstallForApplication();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit TScreenFit(QObject* parent) : QObject(parent) {}
};
