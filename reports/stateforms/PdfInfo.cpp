/*
 * Keeps the texts of one form fill as zero-terminated Latin-1 strings in a shared character pool,
 * with a start and length per field. Set appends at m_Idx, Get converts back, and InfoText lists
 * the values through Get.
 */
#include "reports/stateforms/PdfInfo.h"

#include "platform/Latin1.h"
#include "platform/Messages.h"

QString TPdfInfo::Get(TFieldIndex field) const {
    const TPdfFld& fld = m_Flds[field];
    // The pool is used from index 1, so a start of 0 means never set. An empty text also comes
    // back as an empty string.
    if (fld.start <= 0 || fld.len <= 0)
        return QString();
    return TLatin1::ToText(QByteArray(&m_Str[fld.start]));
}

void TPdfInfo::Set(TFieldIndex field, const QString& value) {
    const QByteArray bytes = TLatin1::FromText(value);
    const int n = int(bytes.size());
    // On a fresh object "AB" fills positions 1 to 3 including its terminator, after which m_Idx is
    // 4 and m_Len 3. m_Idx moves only on success, so after an exception the next text overwrites
    // the partial one.
    const int start = m_Idx;
    for (int i = 0; i <= n; ++i) {
        const int pos = start + i;
        if (pos > PoolSize)
            throw EPdfInfoRange("Range check error: the form parameter pool is full");
        m_Str[pos] = i < n ? bytes[i] : '\0';
    }
    m_Flds[field] = TPdfFld{start, n};
    m_Idx += n + 1;
    m_Len += n + 1;
}

QString TPdfInfo::InfoText() const {
    const QString cr = QStringLiteral("\r");
    QString text;
    auto line = [&](const char* label, TFieldIndex field) { text += QLatin1String(label) + Get(field) + cr; };
    line("CompanyID  = ", fiCompanyID);
    line("CompanyCMF = ", fiCompanyCMF);
    line("CompanyDBN = ", fiCompanyDBN);
    line("CompanySRC = ", fiCompanySRC);
    line("QueryTBLS  = ", fiQueryTBLS);
    line("QueryDBN   = ", fiQueryDBN);
    line("QuerySRC   = ", fiQuerySRC);
    text += cr;
    line("Control    = ", fiControl);
    line("DealType   = ", fiDealType);
    text += cr;
    line("AcroFlag   = ", fiAcroFlag);
    line("AcroPath   = ", fiAcroPath);
    line("DebugFlag  = ", fiDebugFlag);
    text += cr;
    line("FormLfn    = ", fiFrmLfn);
    line("FieldsLfn  = ", fiFldLfn);
    line("RptDefLfn  = ", fiRptDefLfn);
    line("PdfLfn     = ", fiPdfLfn);
    return text;
}

void TPdfInfo::ShowInfo() const {
    TMessages::Instance().ShowMessage(InfoText());
}
