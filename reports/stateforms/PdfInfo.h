#pragma once
#include <QByteArray>
#include <QString>
#include <stdexcept>

enum TPdfHow { EH_ByCMF, EH_ByID };

// The pool of one form fill's parameter object is full.
class EPdfInfoRange : public std::range_error {
public:
    using std::range_error::range_error;
};

// The parameters of one form fill: company and deal, their tables, the form files and the
// debug and reader flags. The 16 texts live in one fixed pool of 4096 8-bit characters; setting
// a field appends its text (old texts are never reclaimed), and a text that does not fit raises
// EPdfInfoRange (the characters written so far stay, the field keeps its old value).
class TPdfInfo {
public:
    static constexpr int PoolSize = 4096;
    enum TFieldIndex {
        fiCompanyID, fiCompanyCMF, fiCompanyDBN, fiCompanySRC, fiQueryTBLS, fiQueryDBN, fiQuerySRC, fiControl,
        fiDealType, fiAcroFlag, fiAcroPath, fiDebugFlag, fiFrmLfn, fiFldLfn, fiRptDefLfn, fiPdfLfn, fiCount
    };

    TPdfInfo() { Reset(); }
    void Reset() {
        m_Idx = 1;
        m_Len = 0;
    }
    int Used() const { return m_Len; }

    TPdfHow CompanyHow = EH_ByCMF;

    QString Get(TFieldIndex field) const;
    void Set(TFieldIndex field, const QString& value);

#define PW_PDFINFO_FIELD(Name)                                          \
    QString Name() const { return Get(fi##Name); }                      \
    void Set##Name(const QString& value) { Set(fi##Name, value); }
    PW_PDFINFO_FIELD(CompanyID)
    PW_PDFINFO_FIELD(CompanyCMF)
    PW_PDFINFO_FIELD(CompanyDBN)
    PW_PDFINFO_FIELD(CompanySRC)
    PW_PDFINFO_FIELD(QueryTBLS)
    PW_PDFINFO_FIELD(QueryDBN)
    PW_PDFINFO_FIELD(QuerySRC)
    PW_PDFINFO_FIELD(Control)
    PW_PDFINFO_FIELD(DealType)
    PW_PDFINFO_FIELD(AcroFlag)
    PW_PDFINFO_FIELD(AcroPath)
    PW_PDFINFO_FIELD(DebugFlag)
    PW_PDFINFO_FIELD(FrmLfn)
    PW_PDFINFO_FIELD(FldLfn)
    PW_PDFINFO_FIELD(RptDefLfn)
    PW_PDFINFO_FIELD(PdfLfn)
#undef PW_PDFINFO_FIELD

    // All values, one labelled line each, as the debug box shows them.
    QString InfoText() const;
    void ShowInfo() const;

private:
    struct TPdfFld {
        int start = 0;
        int len = 0;
    };
    char m_Str[PoolSize + 1] = {};
    int m_Idx = 1;
    int m_Len = 0;
    TPdfFld m_Flds[fiCount];
};
