/*
 * Hides long numbers in texts by overwriting all but their last digits, and recognises the column
 * names that hold host messages. Mask and NeedsMask count unbroken digits the same way, so they
 * agree on what changes.
 */
#include "shell/MessageMask.h"

namespace {
// Matches ASCII digits alone, unlike QChar::isDigit.
bool IsDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}
} // namespace

bool TMessageMask::NeedsMask(QStringView text) {
    int run = 0;
    for (const QChar c : text) {
        run = IsDigit(c) ? run + 1 : 0;
        if (run >= MinDigits)
            return true;
    }
    return false;
}

QString TMessageMask::Mask(QStringView text) {
    QString out = text.toString();
    if (!NeedsMask(text))
        return out;
    qsizetype start = -1;
    auto endRun = [&](qsizetype end) {
        // "123456780" has 9 digits, so the first 5 are replaced, giving "*****6780".
        if (start >= 0 && end - start >= MinDigits)
            for (qsizetype i = start; i < end - Shown; ++i)
                out[i] = u'*';
        start = -1;
    };
    for (qsizetype i = 0; i < out.size(); ++i) {
        if (IsDigit(out.at(i))) {
            if (start < 0)
                start = i;
        } else {
            endRun(i);
        }
    }
    // Closes a run that reaches the end of the text.
    endRun(out.size());
    return out;
}

bool TMessageMask::IsMessageColumn(QStringView name) {
    if (name.size() < 4 || name.size() > 5 || name.left(3).compare(u"Msg", Qt::CaseInsensitive) != 0)
        return false;
    const QStringView number = name.mid(3);
    if (number == u"10")
        return true;
    // "Msg0" and "Msg01" are refused.
    return number.size() == 1 && number.at(0) >= u'1' && number.at(0) <= u'9';
}
