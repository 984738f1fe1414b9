#include "app/options/DocTypeList.h"

#include <algorithm>

#include "platform/Messages.h"
#include "shell/ProfileIniFile.h"

void TDocTypeList::Load(TProfileIniFile& ini) {
    FEntries.clear();
    for (const QString& key : ini.ReadSection(Section)) {
        const QStringList fields = ini.ReadString(Section, key, QStringLiteral("1,1")).split(QLatin1Char(','));
        TEntry entry;
        entry.Name = key;
        entry.Values.Enabled = fields.value(0);
        entry.Values.Pages = fields.value(1);
        entry.Values.Code = fields.value(2);
        FEntries << entry;
    }
    std::sort(FEntries.begin(), FEntries.end(), [](const TEntry& a, const TEntry& b) {
        return QString::compare(a.Name, b.Name, Qt::CaseInsensitive) < 0;
    });
}

void TDocTypeList::Save(TProfileIniFile& ini) const {
    for (const TEntry& entry : FEntries)
        ini.WriteString(Section, entry.Name,
                        entry.Values.Enabled + QLatin1Char(',') + entry.Values.Pages + QLatin1Char(',') + entry.Values.Code);
    TMessages::Instance().MessageDlg(SavedText, TMsgKind::Information, TMsgButtons::Ok);
}

void TDocTypeList::SetChecked(int index, bool on) {
    if (index >= 0 && index < FEntries.size())
        FEntries[index].Values.Enabled = on ? QStringLiteral("1") : QStringLiteral("0");
}

bool TDocTypeList::SetPages(int index, const QString& text) {
    if (text.trimmed().isEmpty() || index < 0 || index >= FEntries.size())
        return true;
    bool ok = false;
    const int pages = text.trimmed().toInt(&ok);
    if (!ok || pages > 10) {
        TMessages::Instance().MessageDlg(PagesLimitText, TMsgKind::Warning, TMsgButtons::Ok);
        return false;
    }
    FEntries[index].Values.Pages = QString::number(pages);
    return true;
}
