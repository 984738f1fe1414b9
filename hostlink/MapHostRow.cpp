/*
 * Keeps a host row in memory, with Names, Data and Memo as parallel lists and Index mapping a
 * lower-cased name to its position, the slot. Columns are only added, so a slot stays valid once
 * given. Key changes with the column set, which tells the record builder and parser to resolve
 * their slots again.
 */
#include "hostlink/MapHostRow.h"

#include <atomic>
#include <cstring>
#include <typeinfo>

namespace {
// Counts from 1, because 0 means a row without slots; the shared counter keeps separately built
// rows from drawing the same key.
quint64 NewKey() {
    static std::atomic<quint64> last{0};
    return ++last;
}
} // namespace

TMapHostRow::TMapHostRow() : Key(NewKey()) {}

TMapHostRow::TMapHostRow(const QStringList& fields, const QStringList& memoFields) : Key(NewKey()) {
    for (const QString& f : fields)
        AddField(f, memoFields.contains(f, Qt::CaseInsensitive));
}

void TMapHostRow::AddField(const QString& name, bool memo) {
    const QString key = name.toLower();
    auto it = Index.constFind(key);
    if (it == Index.constEnd()) {
        // The slot is the size before the append: the third column gets slot 2.
        Index.insert(key, int(Data.size()));
        Names << name;
        Data.append(QString());
        Memo.append(memo);
        Key = NewKey();
    } else if (memo && !Memo[*it]) {
        // A column can become a memo but does not turn back when added again without the flag.
        Memo[*it] = true;
        Key = NewKey();
    }
}

// Columns and Key stay, so resolved slots remain usable.
void TMapHostRow::Clear() {
    for (QString& value : Data)
        value.clear();
}

bool TMapHostRow::HasField(const QString& name) const { return Index.contains(name.toLower()); }

QString TMapHostRow::GetText(const QString& name) const {
    const int slot = Index.value(name.toLower(), -1);
    return slot < 0 ? QString() : Data.at(slot);
}

void TMapHostRow::SetText(const QString& name, const QString& value) {
    const int slot = Index.value(name.toLower(), -1);
    if (slot >= 0)
        Data[slot] = value;
}

bool TMapHostRow::IsMemo(const QString& name) const {
    const int slot = Index.value(name.toLower(), -1);
    return slot >= 0 && Memo.at(slot);
}

QMap<QString, QString> TMapHostRow::Values() const {
    QMap<QString, QString> values;
    for (qsizetype i = 0; i < Names.size(); ++i)
        values.insert(Names.at(i), Data.at(i));
    return values;
}

// A derived class may override the by-name routines, which slot access would bypass, so it reports
// 0 and is handled by name.
quint64 TMapHostRow::LayoutKey() const { return typeid(*this) == typeid(TMapHostRow) ? Key : 0; }

void TMapHostRow::SetTextAt(int slot, QStringView value) {
    // Overwrites in place: a reply stored into the same row again needs no new buffers.
    QString& stored = Data[slot];
    if (value.isEmpty()) {
        stored.clear();
        return;
    }
    if (stored.size() != value.size())
        stored.resize(value.size());
    // data() detaches first, so strings sharing the old buffer keep their text.
    std::memcpy(stored.data(), value.data(), size_t(value.size()) * sizeof(QChar));
}
