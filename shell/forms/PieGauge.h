#pragma once
#include <QColor>
#include <QWidget>

// A round gauge showing a percentage as a slice of ForeColor on BackColor.
class TPieGauge : public QWidget {
    Q_OBJECT
public:
    TPieGauge(const QColor& fore, const QColor& back, QWidget* parent = nullptr);
    int Progress() const { return FProgress; }
    // Clamped to 0..100.
    void SetProgress(int percent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor FFore, FBack;
    int FProgress = 0;
};
