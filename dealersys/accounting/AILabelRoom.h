#pragma once
#include <QFontMetrics>
#include <QLabel>

// The posting-template editors set a label bold while its field is still to be keyed. Each label
// keeps the room of its bold text from the start, so the boxes beside it do not move under the
// pointer as the clerk keys.
inline void KeepRoomForBold(QLabel* label) {
    QFont bold = label->font();
    bold.setBold(true);
    label->setMinimumWidth(QFontMetrics(bold).boundingRect(QRect(), 0, label->text()).width() + 2);
}
