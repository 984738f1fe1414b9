/*
 * Copies each key and value into its pair's own buffers, so a pair does not depend on the strings
 * it was made from, and appends the pairs in call order.
 */
#include "reports/stateforms/KVList.h"

TKVPair::TKVPair(const QString& key, const QString& value) {
    Store(m_Key, key);
    Store(m_Val, value);
}

void TKVPair::Store(TText& text, const QString& value) {
    // Taken up to its first zero character, at most MaxText characters.
    qsizetype n = value.indexOf(QChar(0));
    if (n < 0)
        n = value.size();
    n = qMin<qsizetype>(n, MaxText);
    for (qsizetype i = 0; i < n; ++i)
        text.m_Txt[i] = value.at(i).unicode();
    // The buffer has MaxText + 1 units, so a text cut to 512 characters still has room for this
    // zero.
    text.m_Txt[n] = 0;
    text.m_Len = qint32(n);
}

int TKVList::AddPair(const QString& key, const QString& value) {
    m_List.push_back(std::make_unique<TKVPair>(key, value));
    return Count() - 1;
}

void TKVList::Clear() {
    while (!m_List.empty())
        m_List.pop_back();
}
