#pragma once
#include <QAnyStringView>
#include <QByteArray>
#include <array>

class TDataSet;
class TField;

// The fields of one dataset found by column name, kept while the dataset keeps its layout (its
// FieldsStamp): a save writes the same columns of every deal, and finding each by name again
// was most of what writing an unchanged value cost. A name is remembered by its characters
// (their hash picks the place, the characters themselves are checked), so a name built anew
// finds its own field.
class TRegColumnCache {
public:
    // As TDataSet::FindField: nullptr when the dataset has no such column.
    TField* Find(TDataSet& dataSet, QAnyStringView column);

private:
    void Forget(TDataSet& dataSet);

    struct TEntry {
        QByteArray Bytes;  // the name's characters as given, in its encoding
        int Encoding = 0;  // 0: a free place
        int Index = -1;
    };
    static constexpr size_t Places = 512;
    // Where a name last found its place, by where its characters lie: most names are the same
    // literals on every save, and this skips hashing them. The characters are still checked.
    static constexpr size_t Hints = 256;
    std::array<quint16, Hints> Hint{};
    TDataSet* Owner = nullptr;
    quint64 Stamp = 0;
    size_t Used = 0;
    std::array<TEntry, Places> Entries;
};
