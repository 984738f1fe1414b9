/*
 * Steers a typed digit to one part of a date or time box before Qt handles the key. keyPressEvent
 * calls SelectPartForDigit first, which changes nothing but the selection, and then the base
 * class, which enters the digit. The helper is static and keeps no state between keys.
 */
#include "shell/forms/DatePicker.h"

#include <QKeyEvent>
#include <QLineEdit>

TDatePicker::TDatePicker(QWidget* parent) : QDateEdit(parent) {}

TDatePicker::TDatePicker(const QDate& date, QWidget* parent) : QDateEdit(date, parent) {}

void TDatePicker::SelectPartForDigit(QDateTimeEdit* box, const QKeyEvent* key, bool endStartsOver) {
    if (key->text().size() != 1 || !key->text().at(0).isDigit())
        return;
    auto* edit = box->findChild<QLineEdit*>();
    if (!edit || edit->hasSelectedText())
        return;
    // The runs of digits shown, and of one letter in the format: one each per part.
    auto runs = [](const QString& text, bool digits) {
        QList<QPair<int, int>> found; // start, length
        for (int i = 0; i < text.size();) {
            const bool in = digits ? text.at(i).isDigit() : text.at(i).isLetter();
            if (!in) {
                ++i;
                continue;
            }
            const int start = i;
            while (i < text.size() && (digits ? text.at(i).isDigit() : text.at(i) == text.at(start)))
                ++i;
            found << qMakePair(start, i - start);
        }
        return found;
    };
    const auto shown = runs(edit->text(), true);
    const auto format = runs(box->displayFormat(), false);
    // Parts are paired by index, so the counts must agree: "dd MMM yyyy" showing a month name
    // gives two digit runs against three letter runs, and the box is left alone.
    if (shown.isEmpty() || shown.size() != format.size() || shown.size() != box->sectionCount())
        return;
    const int cursor = edit->cursorPosition();
    int part = int(shown.size()) - 1;
    // A cursor right behind a run still belongs to it: in "05/12/2024" position 2 gives part 0,
    // position 3 part 1.
    for (int i = 0; i < shown.size(); ++i)
        if (cursor <= shown[i].first + shown[i].second) {
            part = i;
            break;
        }
    if (shown[part].second < format[part].second)
        return;
    // Behind a whole date the digits start a new one.
    if (endStartsOver && cursor >= edit->text().size())
        part = 0;
    box->setCurrentSectionIndex(part);
    box->setSelectedSection(box->currentSection());
}

void TDatePicker::keyPressEvent(QKeyEvent* event) {
    SelectPartForDigit(this, event, true);
    QDateEdit::keyPressEvent(event);
}
