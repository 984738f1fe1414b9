#pragma once
#include <QToolBar>

// The tool bar that carries TMarlowToolBtn buttons; it paints no background of its own so the
// buttons' gradients make up the bar.
class TMarlowToolBar : public QToolBar {
    Q_OBJECT
public:
    explicit TMarlowToolBar(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
