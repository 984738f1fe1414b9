#include "registration/entry/RegColumnCache.h"

#include <QHashFunctions>
#include <cstring>
#include <type_traits>

#include "database/engine/DataSet.h"
#include "database/engine/Field.h"

namespace {
int EncodingOf(QAnyStringView name) {
    return name.visit([](auto view) {
        using TView = decltype(view);
        return std::is_same_v<TView, QLatin1StringView> ? 1 : std::is_same_v<TView, QUtf8StringView> ? 2 : 3;
    });
}
} // namespace

TField* TRegColumnCache::Find(TDataSet& dataSet, QAnyStringView column) {
    // Field positions hold only for the layout they were found in (a restructure reorders them).
    if (Owner != &dataSet || Stamp != dataSet.FieldsStamp())
        Forget(dataSet);
    if (Stamp == 0 || column.isEmpty())
        return dataSet.FindField(column);
    // Keyed by the characters, not by where they lie: the save builds many names afresh each
    // time. A taken place sends the name on to the next, so no two names keep ousting each other.
    const qsizetype bytes = column.size_bytes();
    const int encoding = EncodingOf(column);
    auto same = [&](const TEntry& entry) {
        return entry.Encoding == encoding && entry.Bytes.size() == bytes &&
               std::memcmp(entry.Bytes.constData(), column.data(), size_t(bytes)) == 0;
    };
    quint16& hint = Hint[(reinterpret_cast<quintptr>(column.data()) >> 3) % Hints];
    if (const TEntry& hinted = Entries[hint]; same(hinted))
        return hinted.Index >= 0 ? &dataSet.Fields(hinted.Index) : nullptr;
    size_t at = qHashBits(column.data(), size_t(bytes), size_t(encoding)) % Places;
    for (;; at = (at + 1) % Places) {
        const TEntry& entry = Entries[at];
        if (entry.Encoding == 0)
            break;
        if (same(entry)) {
            hint = quint16(at);
            return entry.Index >= 0 ? &dataSet.Fields(entry.Index) : nullptr;
        }
    }
    TField* field = dataSet.FindField(column);
    if (Used >= Places / 2)
        return field;  // enough names for any save; the rest are looked up each time
    TEntry& entry = Entries[at];
    hint = quint16(at);
    entry.Bytes = QByteArray(static_cast<const char*>(column.data()), bytes);
    entry.Encoding = encoding;
    entry.Index = field ? field->Index() : -1;
    ++Used;
    return field;
}

void TRegColumnCache::Forget(TDataSet& dataSet) {
    Entries.fill(TEntry());
    Hint.fill(0);
    Used = 0;
    Owner = &dataSet;
    Stamp = dataSet.FieldsStamp();
}
