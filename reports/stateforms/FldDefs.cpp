/*
 * Reads and writes the field definitions as fixed-size little-endian records. A file is a count
 * followed by the fields; each field is its own record, a count with its sub-fields, then a count
 * with its kids. Loading and saving must keep the same order and offsets. Reads go through
 * ReadExact and ReadCount, which throw EFldDefsRead on short or damaged data, and
 * TFldDefs::LoadFromStream then empties the list before passing the exception on.
 */
#include "reports/stateforms/FldDefs.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>

#include "platform/Latin1.h"

namespace {
// Writes a length byte and then the text, cut to the room. The bytes after the text are not
// touched, so the caller's buffer must start zero-filled.
void PutShort(char* at, const QByteArray& text) {
    const int n = int(qMin<qsizetype>(text.size(), TFldBas::ShortText));
    at[0] = char(n);
    std::memcpy(at + 1, text.constData(), size_t(n));
}
// The length is read as unsigned: a byte of 200 would be negative as a signed char and slip under
// the upper limit.
QByteArray GetShort(const char* at) {
    // A length byte past the field's room reads as the whole room.
    const int n = qMin<int>(quint8(at[0]), TFldBas::ShortText);
    return QByteArray(at + 1, n);
}
QByteArray Cut(const QString& text) { return TLatin1::FromText(text.left(TFldBas::ShortText)); }

QByteArray ReadExact(QIODevice& str, qint64 n) {
    const QByteArray bytes = str.read(n);
    if (bytes.size() != n)
        throw EFldDefsRead("Read error: the field definitions end early");
    return bytes;
}
qint32 ReadCount(QIODevice& str, qint64 itemSize) {
    const qint32 n = qFromLittleEndian<qint32>(ReadExact(str, 4).constData());
    // A count that the rest of the file cannot hold is damage, not a reason to loop.
    if (n < 0 || qint64(n) * itemSize > str.bytesAvailable())
        throw EFldDefsRead("Read error: damaged field-definition counts");
    return n;
}
void WriteCount(QIODevice& str, qint32 n) {
    char b[4];
    qToLittleEndian(n, b);
    str.write(b, 4);
}
}  // namespace

// The three texts start 33 bytes apart, a length byte and the text's room. The last one ends
// before 123, and the zero bytes up to 128 put the doubles on multiples of 8.
QByteArray TFldBas::ToBytes() const {
    QByteArray b(Size, '\0');
    char* p = b.data();
    qToLittleEndian(typ, p + 0);
    qToLittleEndian(pag, p + 4);
    qToLittleEndian(tab, p + 8);
    qToLittleEndian(refIdx, p + 12);
    qToLittleEndian(refJdx, p + 16);
    qToLittleEndian(lbx, p + 20);
    PutShort(p + 24, nam);
    PutShort(p + 57, cap);
    PutShort(p + 90, val);
    qToLittleEndian(siz, p + 128);
    qToLittleEndian(left, p + 136);
    qToLittleEndian(top, p + 144);
    qToLittleEndian(width, p + 152);
    qToLittleEndian(height, p + 160);
    return b;
}

// Mirrors ToBytes offset by offset and does not check the length; the caller must pass a whole
// record, as ReadExact ensures.
TFldBas TFldBas::FromBytes(const QByteArray& bytes) {
    TFldBas r;
    const char* p = bytes.constData();
    r.typ = qFromLittleEndian<qint32>(p + 0);
    r.pag = qFromLittleEndian<qint32>(p + 4);
    r.tab = qFromLittleEndian<qint32>(p + 8);
    r.refIdx = qFromLittleEndian<qint32>(p + 12);
    r.refJdx = qFromLittleEndian<qint32>(p + 16);
    r.lbx = qFromLittleEndian<qint32>(p + 20);
    r.nam = GetShort(p + 24);
    r.cap = GetShort(p + 57);
    r.val = GetShort(p + 90);
    r.siz = qFromLittleEndian<double>(p + 128);
    r.left = qFromLittleEndian<double>(p + 136);
    r.top = qFromLittleEndian<double>(p + 144);
    r.width = qFromLittleEndian<double>(p + 152);
    r.height = qFromLittleEndian<double>(p + 160);
    return r;
}

QString TSubFld::Nam() const { return TLatin1::ToText(FNam); }
QString TSubFld::Dsp() const { return TLatin1::ToText(FDsp); }
void TSubFld::SetNam(const QString& value) { FNam = Cut(value); }
void TSubFld::SetDsp(const QString& value) { FDsp = Cut(value); }
void TSubFld::LoadFromStream(QIODevice& str) {
    const QByteArray b = ReadExact(str, Size);
    FNam = GetShort(b.constData());
    FDsp = GetShort(b.constData() + 33);
}
void TSubFld::SaveToStream(QIODevice& str) const {
    QByteArray b(Size, '\0');
    PutShort(b.data(), FNam);
    PutShort(b.data() + 33, FDsp);
    str.write(b);
}

QString TKidFld::Nam() const { return TLatin1::ToText(R.nam); }
QString TKidFld::Cap() const { return TLatin1::ToText(R.cap); }
QString TKidFld::Val() const { return TLatin1::ToText(R.val); }
void TKidFld::SetNam(const QString& value) { R.nam = Cut(value); }
void TKidFld::SetCap(const QString& value) { R.cap = Cut(value); }
void TKidFld::SetVal(const QString& value) { R.val = Cut(value); }
void TKidFld::LoadFromStream(QIODevice& str) { R = TFldBas::FromBytes(ReadExact(str, TFldBas::Size)); }
void TKidFld::SaveToStream(QIODevice& str) const { str.write(R.ToBytes()); }

TFldDef::TFldDef()
    : FSubs(std::make_shared<std::vector<TSubFld>>()), FKids(std::make_shared<std::vector<TKidFld>>()) {}

void TFldDef::AddSubFld(const QString& nam, const QString& dsp) {
    TSubFld sub;
    sub.SetNam(nam);
    sub.SetDsp(dsp);
    FSubs->push_back(sub);
}

// Copies the record but shares both lists: a sub-field added to either field afterwards shows in
// both.
void TFldDef::CopyFld(const TFldDef& other) {
    R = other.R;
    FSubs = other.FSubs;
    FKids = other.FKids;
}

void TFldDef::LoadFromStream(QIODevice& str) {
    TKidFld::LoadFromStream(str);
    FSubs->clear();
    const qint32 s = ReadCount(str, TSubFld::Size);
    for (qint32 i = 0; i < s; ++i) {
        TSubFld sub;
        sub.LoadFromStream(str);
        FSubs->push_back(sub);
    }
    FKids->clear();
    // A kid is a bare record without lists of its own, so its size is fixed and the count can be
    // checked exactly.
    const qint32 k = ReadCount(str, TFldBas::Size);
    for (qint32 i = 0; i < k; ++i) {
        TKidFld kid;
        kid.LoadFromStream(str);
        FKids->push_back(kid);
    }
}

void TFldDef::SaveToStream(QIODevice& str) const {
    TKidFld::SaveToStream(str);
    WriteCount(str, qint32(FSubs->size()));
    for (const TSubFld& sub : *FSubs)
        sub.SaveToStream(str);
    WriteCount(str, qint32(FKids->size()));
    for (const TKidFld& kid : *FKids)
        kid.SaveToStream(str);
}

void TFldDefs::Sort() {
    // Orders by page, then tab. A field on page 0 with kids takes its first kid's place: with that
    // kid on page 2, tab 5, it sorts between tabs 4 and 6 of page 2.
    auto key = [](const TFldDef& d) {
        if (d.Pag() == 0 && d.KidNum() > 0)
            return std::make_pair(d.GetKidField(0).Pag(), d.GetKidField(0).Tab());
        return std::make_pair(d.Pag(), d.Tab());
    };
    // A stable sort keeps fields with the same page and tab in their present order.
    std::stable_sort(FDefs.begin(), FDefs.end(), [&](const TFldDef& a, const TFldDef& b) { return key(a) < key(b); });
}

void TFldDefs::LoadFromStream(QIODevice& str) {
    Clear();
    try {
        // The smallest field takes 176 bytes: its record and two empty counts.
        const qint32 n = ReadCount(str, TFldBas::Size + 8);
        for (qint32 i = 0; i < n; ++i)
            AddFldDef().LoadFromStream(str);
    } catch (...) {
        // Drops the fields read before the failure, so the caller gets the exception and an empty
        // list, not part of a file.
        Clear();
        throw;
    }
}

void TFldDefs::SaveToStream(QIODevice& str) const {
    WriteCount(str, qint32(FDefs.size()));
    for (const TFldDef& def : FDefs)
        def.SaveToStream(str);
}
