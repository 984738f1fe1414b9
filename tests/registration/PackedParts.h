#pragma once
#include <QMap>
#include <QString>
#include <QStringList>
#include <vector>

#include "registration/entry/RegEntryBinding.h"

// The packed parts the binding reads, taken from a map of control names to the text each shows
// (a control not in the map shows nothing): what the form's widgets give, for test doubles.
inline std::vector<QStringList> PackedPartsOf(const QMap<QString, QString>& parts) {
    std::vector<QStringList> packed;
    for (const TRegPack& pack : TRegEntryBinding::Packs()) {
        QStringList shown;
        for (const char* name : pack.Controls)
            shown << parts.value(QString::fromLatin1(name));
        packed.push_back(shown);
    }
    return packed;
}
