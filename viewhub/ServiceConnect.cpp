/*
 * Builds the signed token, shows its parts on request and opens the address with the token
 * appended, stopping at the first failure with the reason in FError.
 */
#include "viewhub/ServiceConnect.h"

#include "platform/ShellOpen.h"
#include "viewhub/ServiceToken.h"
#include "viewhub/frmShowDlg.h"

TServiceConnect::TServiceConnect(TShowText show) : FShow(std::move(show)) {
    // Calling an empty std::function throws, so the default is filled in here and the calls below
    // need no check.
    if (!FShow)
        FShow = [](const QString& text) { TfrmShowDlg::ShowDataText(text); };
}

bool TServiceConnect::LaunchServiceConnect(const TServiceParams& params) {
    FError.clear();
    const QString url = params.Value(QStringLiteral("URL"));
    TServiceToken::TParts parts;
    if (!TServiceToken::BuildServiceToken(params, parts, FError))
        return false;
    if (params.Value(QStringLiteral("SHOWTOKEN")).compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0) {
        FShow(QString::fromUtf8(parts.HeaderJson));
        FShow(QString::fromUtf8(parts.ClaimsJson));
        FShow(QString::fromLatin1(parts.Token));
    }
    if (!TShellOpen::OpenWebAddress(url + QString::fromLatin1(parts.Token))) {
        FError = QStringLiteral("Unable to open the service address.");
        return false;
    }
    return true;
}
