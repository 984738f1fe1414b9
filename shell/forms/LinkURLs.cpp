#include "shell/forms/LinkURLs.h"

#include "shell/MarlowIniFile.h"

#include <QUrl>

namespace {
// Our own hosts and the state's; kept here so a station without the link file still works.
const QString SupportHost = QStringLiteral("https://support.marlow-dealer.example");
const QString WebHost = QStringLiteral("https://www.marlow-dealer.example");
const QString RemoteHost = QStringLiteral("https://remote.marlow-dealer.example");
const QString HelpHost = QStringLiteral("https://help.marlow-dealer.example");
const QString TitlingHost = QStringLiteral("https://titling.eastmoor.example");
const QString InsuranceHost = QStringLiteral("https://insurance.eastmoor.example");
const QString DmvHost = QStringLiteral("https://dmv.eastmoor.example");
// The maker's chat service and the name its customer-record system goes by there.
const QString ChatHost = QStringLiteral("https://chat.marlow-dealer.example");
const QString ChatCrmName = QStringLiteral("MarlowCRM");
// The state's forms page; the DMV Forms command always goes here, whatever the link file says.
const QString DmvFormsPage = DmvHost + QStringLiteral("/Forms-And-Manuals");

// A value for the query part: trimmed and percent-encoded, so no character of it can end the
// value or start another parameter.
QString QueryValue(const QString& value) { return QString::fromLatin1(QUrl::toPercentEncoding(value.trimmed())); }

struct TLinkDefault {
    const char* Key;
    QString Url;
};

const TLinkDefault* Defaults() {
    static const TLinkDefault table[] = {
        {"Support", SupportHost + QStringLiteral("/Welcome.aspx?stateID=40")},
        {"Contact", WebHost + QStringLiteral("/contactus.asp")},
        {"Remote", RemoteHost + QStringLiteral("/")},
        {"Release", HelpHost + QStringLiteral("/QZ/ReleaseNotes.pdf")},
        {"Webhelp", HelpHost + QStringLiteral("/QZ/")},
        {"State", TitlingHost + QStringLiteral("/")},
        {"NMVTIS", SupportHost + QStringLiteral("/Welcome.aspx?stateID=40")},
        {"QZIns", InsuranceHost + QStringLiteral("/Eng/Public/Queries/CoLicSrch.aspx")},
        {"QZDMVAddr", DmvHost + QStringLiteral("/Driver-Services/Drivers-License/Address-or-Name-Change")},
        {"DMVForm", DmvFormsPage},
        {nullptr, QString()},
    };
    return table;
}
} // namespace

TLinkURLs::TLinkURLs() {
    Support = DefaultOf(QStringLiteral("Support"));
    Contact = DefaultOf(QStringLiteral("Contact"));
    Remote = DefaultOf(QStringLiteral("Remote"));
    Release = DefaultOf(QStringLiteral("Release"));
    Webhelp = DefaultOf(QStringLiteral("Webhelp"));
    State = DefaultOf(QStringLiteral("State"));
    NMVTIS = DefaultOf(QStringLiteral("NMVTIS"));
    QZIns = DefaultOf(QStringLiteral("QZIns"));
    QZDMVAddr = DefaultOf(QStringLiteral("QZDMVAddr"));
    DMVForm = DefaultOf(QStringLiteral("DMVForm"));
}

QString TLinkURLs::DefaultOf(const QString& key) {
    for (const TLinkDefault* d = Defaults(); d->Key; ++d)
        if (key.compare(QLatin1String(d->Key), Qt::CaseInsensitive) == 0)
            return d->Url;
    return QString();
}

void TLinkURLs::LoadLinkURLs(TMarlowIniFile& store) {
    const QString section = QStringLiteral("URL");
    auto read = [&](const char* key) {
        const QString name = QLatin1String(key);
        return store.GetValue(name, itString, section, DefaultOf(name)).toString();
    };
    Support = read("Support");
    Contact = read("Contact");
    Remote = read("Remote");
    Release = read("Release");
    Webhelp = read("Webhelp");
    State = read("State");
    NMVTIS = read("NMVTIS");
    QZIns = read("QZIns");
    QZDMVAddr = read("QZDMVAddr");
    DMVForm = read("DMVForm");
}

QString TLinkURLs::WithToken(const QString& link, const QString& token) {
    if (link.isEmpty())
        return QString();
    return link + QStringLiteral("&Token=") + token;
}

QString TLinkURLs::DMVFormsPageURL() { return DmvFormsPage; }

QString TLinkURLs::LiveChatURL(const QString& stateCode, const QString& formattedUserName, const QString& cmf) {
    // The name form joins its words with "+", the query's own word gap; each word is encoded apart.
    QStringList words;
    for (const QString& word : formattedUserName.trimmed().split(QLatin1Char('+')))
        words << QueryValue(word);
    return ChatHost + QStringLiteral("/ChatNoQZ/servlet/AppMain?__lFILE=LaunchNoQZ.jsp&OriginalQueue=NA+DIV-Marlow+SPT-") +
           QueryValue(stateCode) + QStringLiteral("+1+EN+CH&custName=") + words.join(QLatin1Char('+')) +
           QStringLiteral("&ChatNotAvailableURI=InternalChatNotAvailable.html&CRM=") + QueryValue(ChatCrmName) +
           QStringLiteral("&customerCMF=") + QueryValue(cmf);
}

TLinkURLs& TLinkURLs::Instance() {
    static TLinkURLs links;
    return links;
}
