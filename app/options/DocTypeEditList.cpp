/*
 * Holds the document types in memory between Load and Save, sorted by name. The setters take
 * positions in that sorted list and change only the copy, so nothing reaches the file until Save.
 */
#include "app/options/DocTypeEditList.h"

#include <algorithm>

#include "platform/Messages.h"
#include "shell/ProfileIniFile.h"

void TDocTypeEditList::Load(TProfileIniFile& ini) {
    FEntries = TDocTypeFile::Read(ini);
    std::sort(FEntries.begin(), FEntries.end(), [](const TEntry& a, const TEntry& b) {
        return QString::compare(a.Name, b.Name, Qt::CaseInsensitive) < 0;
    });
}

void TDocTypeEditList::Save(TProfileIniFile& ini) const {
    for (const TEntry& entry : FEntries)
        TDocTypeFile::Write(ini, entry);
    TMessages::Instance().MessageDlg(SavedText, TMsgKind::Information, TMsgButtons::Ok);
}

void TDocTypeEditList::SetChecked(int index, bool on) {
    if (index >= 0 && index < FEntries.size())
        FEntries[index].Values.Enabled = on ? QStringLiteral("1") : QStringLiteral("0");
}

bool TDocTypeEditList::SetPages(int index, const QString& text) {
    // Blank text and an index outside the list count as accepted, so the caller is not held up
    // with nothing to store.
    if (text.trimmed().isEmpty() || index < 0 || index >= FEntries.size())
        return true;
    bool ok = false;
    const int pages = text.trimmed().toInt(&ok);
    // Text that is no whole number, such as "abc" or "2.5", is refused with the same message as
    // 11.
    if (!ok || pages > 10) {
        TMessages::Instance().MessageDlg(PagesLimitText, TMsgKind::Warning, TMsgButtons::Ok);
        return false;
    }
    FEntries[index].Values.Pages = QString::number(pages);
    return true;
}
