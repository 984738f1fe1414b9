#pragma once
#include <QString>
#include <memory>
#include <vector>

// One form-field name/value pair; each text is held in a fixed buffer of 512 characters and
// cut to that length.
class TKVPair {
public:
    static constexpr int MaxText = 512;
    TKVPair(const QString& key, const QString& value);
    QString Key() const { return QString(reinterpret_cast<const QChar*>(m_Key.m_Txt), m_Key.m_Len); }
    QString Value() const { return QString(reinterpret_cast<const QChar*>(m_Val.m_Txt), m_Val.m_Len); }

private:
    struct TText {
        qint32 m_Len = 0;
        char16_t m_Txt[MaxText + 1] = {};
    };
    static void Store(TText& text, const QString& value);
    TText m_Key, m_Val;
};

// The ordered list of name/value pairs the value builder makes and the form fill consumes.
// Keys need not be unique; order is the order of AddPair.
class TKVList {
public:
    int AddPair(const QString& key, const QString& value);
    const TKVPair& GetItem(int idx) const { return *m_List.at(size_t(idx)); }
    const TKVPair& Pairs(int idx) const { return GetItem(idx); }
    int Count() const { return int(m_List.size()); }
    void Clear();

private:
    std::vector<std::unique_ptr<TKVPair>> m_List;
};
