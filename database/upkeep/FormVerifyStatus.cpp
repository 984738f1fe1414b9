/*
 * Builds a dialog that shows how far a table check has come: three gauges for the table itself, a
 * framed group of four for its secondary indexes, and a status line. The constructor only creates
 * and places the widgets; callers drive them through the public pointers. Each widget has a
 * parent, so Qt frees it with the dialog.
 */
#include "database/upkeep/FormVerifyStatus.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>

namespace {
// Gives all seven gauges the same look and a range in percent, starting at 0. The parent owns the
// result, so no caller deletes it.
QProgressBar* Gauge(QWidget* parent, const char* name) {
    auto* g = new QProgressBar(parent);
    g->setObjectName(QLatin1String(name));
    g->setRange(0, 100);
    g->setValue(0);
    g->setTextVisible(true);
    g->setStyleSheet(QStringLiteral("QProgressBar { background: palette(button); text-align: center; }"
                                    "QProgressBar::chunk { background: blue; }"));
    return g;
}
} // namespace

TFormVerifyStatus::TFormVerifyStatus(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormVerifyStatus"));
    setWindowTitle(QStringLiteral("TUtility Verify"));
    ggHeader = Gauge(this, "ggHeader");
    ggIndex = Gauge(this, "ggIndex");
    ggData = Gauge(this, "ggData");
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Header"), this), 0, 0);
    // The gauge spans columns 1 to 3, leaving column 0 to the captions.
    grid->addWidget(ggHeader, 0, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Index"), this), 1, 0);
    grid->addWidget(ggIndex, 1, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Data"), this), 2, 0);
    grid->addWidget(ggData, 2, 1, 1, 3);

    auto* secondary = new QGroupBox(QStringLiteral("Secondary Index"), this);
    auto* sx = new QGridLayout(secondary);
    ggSXHeader = Gauge(secondary, "ggSXHeader");
    ggSXIndex = Gauge(secondary, "ggSXIndex");
    ggSXData = Gauge(secondary, "ggSXData");
    ggSXIntegrity = Gauge(secondary, "ggSXIntegrity");
    sx->addWidget(new QLabel(QStringLiteral("Header"), secondary), 0, 0);
    sx->addWidget(ggSXHeader, 0, 1, 1, 3);
    sx->addWidget(new QLabel(QStringLiteral("Index"), secondary), 1, 0);
    sx->addWidget(ggSXIndex, 1, 1, 1, 3);
    sx->addWidget(new QLabel(QStringLiteral("Data"), secondary), 2, 0);
    sx->addWidget(ggSXData, 2, 1, 1, 3);
    sx->addWidget(new QLabel(QStringLiteral("Integrity"), secondary), 3, 0);
    sx->addWidget(ggSXIntegrity, 3, 1, 1, 3);
    lblCurrentIndex = new QLabel(secondary);
    lblCurrentIndex->setObjectName(QStringLiteral("lblCurrentIndex"));
    lblTotalIndex = new QLabel(secondary);
    lblTotalIndex->setObjectName(QStringLiteral("lblTotalIndex"));
    // This row is why the gauges above span three columns: it splits the same width into number,
    // "of" and total, so that it reads like "2 of 5".
    sx->addWidget(lblCurrentIndex, 4, 1, Qt::AlignRight);
    sx->addWidget(new QLabel(QStringLiteral("of"), secondary), 4, 2, Qt::AlignCenter);
    sx->addWidget(lblTotalIndex, 4, 3, Qt::AlignLeft);
    grid->addWidget(secondary, 3, 0, 1, 4);

    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    grid->addWidget(lblStatus, 4, 0, 1, 4);
    setMinimumWidth(380);
}
