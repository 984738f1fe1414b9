/*
 * Supplies the callbacks through which state-forms code asks for company data, folders and texts.
 * Instance sets the defaults on its first call and then returns the same object, so a callback
 * replaced there stays replaced for later callers.
 */
#include "reports/stateforms/StateFormsServices.h"

#include <QRegularExpression>

#include "database/crypto/EncQuery.h"

TStateFormsServices& TStateFormsServices::Instance() {
    static TStateFormsServices services = [] {
        TStateFormsServices s;
        s.CompanyId = [] { return QString(); };
        s.CompanyCMF = [] { return QString(); };
        s.DataPath = [] { return QString(); };
        s.CompanyPath = [] { return QString(); };
        s.TblsPath = [] { return QString(); };
        s.PrintUTAForm = [] { return false; };
        s.ReportQuery = []() -> TEncQuery& {
            static TEncQuery query;
            return query;
        };
        s.CountyName = [](int n) { return CountyText(n); };
        s.StateCode = [] { return QString(); };
        return s;
    }();
    return services;
}

QString TStateFormsServices::CountyText(int number, const QStringList& table) {
    if (number <= 0)
        return QString();
    static const QRegularExpression separator(QStringLiteral("[,=]"));
    for (const QString& item : table) {
        const qsizetype cut = item.indexOf(separator);
        bool ok = false;
        // For number 1, "01,Alder" is cut at 2, "01" reads as 1 and "Alder" is returned. Entries
        // without a separator, or starting with one, are skipped.
        if (cut > 0 && item.left(cut).trimmed().toInt(&ok) == number && ok)
            return item.mid(cut + 1).trimmed();
    }
    // 7 becomes "07"; 123 keeps its three digits.
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}
