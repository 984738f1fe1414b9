#pragma once
#include <QLabel>
#include <QPointer>

// The caption label beside an input. A click gives the labelled control the focus (when it is
// enabled) and then emits Click; hiding or showing the label does the same to the control
// (LinkVisibility, on by default) and so does enabling or disabling it (LinkEnabled). The
// caption also follows its control: it is hidden, shown, enabled and disabled with it, as the
// forms drive their inputs.
class TFocusLabel : public QLabel {
    Q_OBJECT
public:
    explicit TFocusLabel(QWidget* parent = nullptr);
    TFocusLabel(const QString& caption, QWidget* parent = nullptr);

    QWidget* FocusControl() const { return FControl; }
    void SetFocusControl(QWidget* control);
    bool LinkEnabled() const { return FLinkEnabled; }
    void SetLinkEnabled(bool value) { FLinkEnabled = value; }
    bool LinkVisibility() const { return FLinkVisibility; }
    void SetLinkVisibility(bool value) { FLinkVisibility = value; }

    void setVisible(bool visible) override;

signals:
    void Click();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> FControl;
    bool FLinkEnabled = false;
    bool FLinkVisibility = true;
    bool FFollowing = false;
};
