#include "registration/entry/RegColumnCache.h"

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
    if (Owner != &dataSet || Stamp != dataSet.FieldsStamp()) {
        Entries.fill(TEntry());
        Owner = &dataSet;
        Stamp = dataSet.FieldsStamp();
    }
    if (Stamp == 0 || column.isEmpty())
        return dataSet.FindField(column);
    const quintptr at = quintptr(column.data());
    TEntry& entry = Entries[((at >> 3) * 0x9E3779B97F4A7C15ull >> 40) % Places];
    const qsizetype bytes = column.size_bytes();
    if (entry.Data == column.data() && entry.Encoding == EncodingOf(column) && entry.Bytes.size() == bytes &&
        std::memcmp(entry.Bytes.constData(), column.data(), size_t(bytes)) == 0)
        return entry.Index >= 0 ? &dataSet.Fields(entry.Index) : nullptr;
    TField* field = dataSet.FindField(column);
    entry.Data = column.data();
    entry.Bytes = QByteArray(static_cast<const char*>(column.data()), bytes);
    entry.Encoding = EncodingOf(column);
    entry.Index = field ? field->Index() : -1;
    return field;
}
