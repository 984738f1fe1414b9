#pragma once
#include <QToolBar>

// The tool bar that carries TMarlowToolBtn buttons; it paints no background of its own so the
// buttons' gradients make up the bar.
class TMarlowToolBar : public QToolBar {
    Q_OBJECT
public:
    explicit TMarlowToolBar(QWidget* parent = nullptr);

    // Adds an action named name, owned by owner (the form, so it is found among the form's
    // children); hint is "tool tip|status tip", keys a key sequence in portable text.
    QAction* AddHintedAction(QObject* owner, const char* name, const QString& caption, const QString& hint,
                             const char* keys);

protected:
    void paintEvent(QPaintEvent* event) override;
};
