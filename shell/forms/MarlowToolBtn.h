#pragma once
#include <QColor>
#include <QFont>
#include <QToolButton>

// The gradient button of the entry and list forms' tool bars: a top-to-bottom gradient chosen
// by state (disabled, hot, pressed, down, normal), the image centred in the upper part, the
// caption centred below it (in HotFont while hot), and an optional one-pixel separator line
// along the bottom edge (the top edge when AlignBottom). Emits MouseEnter and MouseLeave, which
// forms connect to the hover help. Clicks and actions are the tool button's.
class TMarlowToolBtn : public QToolButton {
    Q_OBJECT
public:
    struct TColorPair {
        QColor From, To;
    };

    explicit TMarlowToolBtn(QWidget* parent = nullptr);

    bool DropArrow() const { return FDropArrow; }
    void SetDropArrow(bool value) { FDropArrow = value; }
    TColorPair ButtonColors() const { return FButton; }
    void SetButtonColors(const QColor& from, const QColor& to);
    TColorPair HotColors() const { return FHot; }
    void SetHotColors(const QColor& from, const QColor& to);
    TColorPair SelectedColors() const { return FSelected; }
    void SetSelectedColors(const QColor& from, const QColor& to);
    // An invalid colour draws no separator.
    QColor SeparatorColor() const { return FSeparator; }
    void SetSeparatorColor(const QColor& color);
    QFont HotFont() const { return FHotFont; }
    void SetHotFont(const QFont& font) { FHotFont = font; }
    bool HotTrack() const { return FHotTrack; }
    void SetHotTrack(bool value) { FHotTrack = value; }
    bool Down() const { return isChecked(); }
    void SetDown(bool value);
    bool AlignBottom() const { return FAlignBottom; }
    void SetAlignBottom(bool value);
    bool IsHot() const { return FHotNow; }

    // The gradient colours (top, bottom) for the button's present state.
    TColorPair GradientColors() const;

signals:
    void MouseEnter();
    void MouseLeave();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool FDropArrow = false;
    TColorPair FButton, FHot, FSelected;
    QColor FSeparator;
    QFont FHotFont;
    bool FHotTrack = true;
    bool FAlignBottom = false;
    bool FHotNow = false;
};
