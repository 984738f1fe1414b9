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
    size_t at = qHashBits(column.data(), size_t(bytes), size_t(encoding)) % Places;
    for (;; at = (at + 1) % Places) {
        const TEntry& entry = Entries[at];
        if (entry.Encoding == 0)
            break;
        if (entry.Encoding == encoding && entry.Bytes.size() == bytes &&
            std::memcmp(entry.Bytes.constData(), column.data(), size_t(bytes)) == 0)
            return entry.Index >= 0 ? &dataSet.Fields(entry.Index) : nullptr;
    }
    TField* field = dataSet.FindField(column);
    if (Used >= Places / 2)
        return field;  // enough names for any save; the rest are looked up each time
    TEntry& entry = Entries[at];
    entry.Bytes = QByteArray(static_cast<const char*>(column.data()), bytes);
    entry.Encoding = encoding;
    entry.Index = field ? field->Index() : -1;
    ++Used;
    return field;
}

void TRegColumnCache::Forget(TDataSet& dataSet) {
    Entries.fill(TEntry());
    Used = 0;
    Owner = &dataSet;
    Stamp = dataSet.FieldsStamp();
}
