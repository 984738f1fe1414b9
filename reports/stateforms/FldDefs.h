#pragma once
#include <QIODevice>
#include <QString>
#include <memory>
#include <stdexcept>
#include <vector>

// A field-definition file that is shorter than its counts say.
class EFldDefsRead : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The fixed 168-byte record of a form field or a radio button (little-endian integers and
// doubles; texts are 33-byte short strings of 8-bit characters).
struct TFldBas {
    static constexpr int Size = 168;
    static constexpr int ShortText = 32;
    qint32 typ = 0, pag = 0, tab = 0, refIdx = 0, refJdx = 0, lbx = 0;
    QByteArray nam, cap, val;  // at most 32 bytes each
    double siz = 0, left = 0, top = 0, width = 0, height = 0;

    QByteArray ToBytes() const;
    static TFldBas FromBytes(const QByteArray& bytes);
};

struct TFldBnds {
    double Left = 0, Top = 0, Width = 0, Height = 0;
};

class TSubFld {
public:
    static constexpr int Size = 66;
    QString Nam() const;
    QString Dsp() const;
    void SetNam(const QString& value);
    void SetDsp(const QString& value);
    void LoadFromStream(QIODevice& str);
    void SaveToStream(QIODevice& str) const;

private:
    QByteArray FNam, FDsp;
};

// A radio button of a group (and the base of a field definition).
class TKidFld {
public:
    virtual ~TKidFld() = default;
    qint32 Typ() const { return R.typ; }
    void SetTyp(qint32 v) { R.typ = v; }
    qint32 Pag() const { return R.pag; }
    void SetPag(qint32 v) { R.pag = v; }
    qint32 Tab() const { return R.tab; }
    void SetTab(qint32 v) { R.tab = v; }
    qint32 RefIdx() const { return R.refIdx; }
    qint32 RefJdx() const { return R.refJdx; }
    void SetRef(qint32 idx, qint32 jdx) {
        R.refIdx = idx;
        R.refJdx = jdx;
    }
    qint32 Lbx() const { return R.lbx; }
    void SetLbx(qint32 v) { R.lbx = v; }
    double Siz() const { return R.siz; }
    void SetSiz(double v) { R.siz = v; }
    TFldBnds Bounds() const { return TFldBnds{R.left, R.top, R.width, R.height}; }
    void SetBounds(const TFldBnds& b) {
        R.left = b.Left;
        R.top = b.Top;
        R.width = b.Width;
        R.height = b.Height;
    }
    QString Nam() const;
    QString Cap() const;
    QString Val() const;
    void SetNam(const QString& value);
    void SetCap(const QString& value);
    void SetVal(const QString& value);
    virtual void LoadFromStream(QIODevice& str);
    virtual void SaveToStream(QIODevice& str) const;
    const TFldBas& Record() const { return R; }

protected:
    TFldBas R;
};

// One field of a form: its record, sub-fields and (for a radio group) its buttons.
class TFldDef : public TKidFld {
public:
    TFldDef();
    int SbfNum() const { return int(FSubs->size()); }
    const TSubFld& GetSubField(int idx) const { return FSubs->at(size_t(idx)); }
    void AddSubFld(const QString& nam, const QString& dsp);
    int KidNum() const { return int(FKids->size()); }
    const TKidFld& GetKidField(int idx) const { return FKids->at(size_t(idx)); }
    void AddKidFld(const TKidFld& kid) { FKids->push_back(kid); }
    // Copies the record and shares the other's sub-field and kid lists.
    void CopyFld(const TFldDef& other);
    void LoadFromStream(QIODevice& str) override;
    void SaveToStream(QIODevice& str) const override;

private:
    std::shared_ptr<std::vector<TSubFld>> FSubs;
    std::shared_ptr<std::vector<TKidFld>> FKids;
};

// All fields of a form's ".flds" file, in file order. Loading checks every count against the
// bytes left and throws EFldDefsRead on a short or damaged file (the list is then empty).
class TFldDefs {
public:
    int Count() const { return int(FDefs.size()); }
    TFldDef& AddFldDef() {
        FDefs.emplace_back();
        return FDefs.back();
    }
    const TFldDef& GetFldDef(int idx) const { return FDefs.at(size_t(idx)); }
    void SetFldDef(int idx, const TFldDef& fld) { FDefs.at(size_t(idx)).CopyFld(fld); }
    void Clear() { FDefs.clear(); }
    // By page, then tab; a page-0 field with kids goes by its first kid.
    void Sort();
    void LoadFromStream(QIODevice& str);
    void SaveToStream(QIODevice& str) const;

private:
    std::vector<TFldDef> FDefs;
};
