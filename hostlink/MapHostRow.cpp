#include "hostlink/MapHostRow.h"

TMapHostRow::TMapHostRow(const QStringList& fields, const QStringList& memoFields) {
    for (const QString& f : fields)
        AddField(f, memoFields.contains(f, Qt::CaseInsensitive));
}

void TMapHostRow::AddField(const QString& name, bool memo) {
    const QString key = name.toLower();
    if (!Data.contains(key)) {
        Names << name;
        Data.insert(key, QString());
    }
    if (memo)
        Memo.insert(key);
}

void TMapHostRow::Clear() {
    for (auto it = Data.begin(); it != Data.end(); ++it)
        it.value().clear();
}

bool TMapHostRow::HasField(const QString& name) const { return Data.contains(name.toLower()); }

QString TMapHostRow::GetText(const QString& name) const { return Data.value(name.toLower()); }

void TMapHostRow::SetText(const QString& name, const QString& value) {
    const QString key = name.toLower();
    if (Data.contains(key))
        Data[key] = value;
}

bool TMapHostRow::IsMemo(const QString& name) const { return Memo.contains(name.toLower()); }

QMap<QString, QString> TMapHostRow::Values() const {
    QMap<QString, QString> values;
    for (const QString& n : Names)
        values.insert(n, Data.value(n.toLower()));
    return values;
}
