/*
 * Builds a small dialog with a percentage gauge above an empty text line, each with a caption on
 * its left. Nothing here moves them: callers set ggData and lblPack through the public pointers,
 * and Qt frees both with the dialog that is their parent.
 */
#include "database/upkeep/FormRebuildStatus.h"

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>

TFormRebuildStatus::TFormRebuildStatus(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormRebuildStatus"));
    setWindowTitle(QStringLiteral("TUtility Rebuild"));
    ggData = new QProgressBar(this);
    ggData->setObjectName(QStringLiteral("ggData"));
    // With the range at 0 to 100, a value of 40 also reads as 40%.
    ggData->setRange(0, 100);
    ggData->setValue(0);
    ggData->setTextVisible(true);
    ggData->setStyleSheet(QStringLiteral("QProgressBar { background: palette(button); text-align: center; }"
                                         "QProgressBar::chunk { background: blue; }"));
    lblPack = new QLabel(this);
    lblPack->setObjectName(QStringLiteral("lblPack"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Data"), this), 0, 0);
    grid->addWidget(ggData, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Pack"), this), 1, 0);
    grid->addWidget(lblPack, 1, 1);
    setMinimumWidth(320);
}
