#pragma once
#include <QString>

class TMarlowIniFile;

// The ten web-link addresses of the program (help menu, registration list and entry form),
// read once at start-up from section "URL" of the link-URL store (the ini beside the program)
// and kept for the run; the file is never written. A missing file or key gives the built-in
// default; a key present with an empty value gives an empty link (the command then does
// nothing).
class TLinkURLs {
public:
    TLinkURLs();

    // Reads the ten keys in table order from store (section "URL", as text).
    void LoadLinkURLs(TMarlowIniFile& store);

    QString GetSupportLinkURL() const { return Support; }
    QString GetContactLinkURL() const { return Contact; }
    QString GetRemoteLinkURL() const { return Remote; }
    QString GetReleaseLinkURL() const { return Release; }
    QString GetWebhelpLinkURL() const { return Webhelp; }
    QString GetStateLinkURL() const { return State; }
    QString GetNMVTISLinkURL() const { return NMVTIS; }
    QString GetQZInsLinkURL() const { return QZIns; }
    QString GetQZDMVAddrLinkURL() const { return QZDMVAddr; }
    QString GetDMVFormLinkURL() const { return DMVForm; }

    // The address with "&Token=" and the token appended; empty for an empty link.
    static QString WithToken(const QString& link, const QString& token);

    // The state's forms page (the "DMVForm" default; the link file does not change it).
    static QString DMVFormsPageURL();
    // The maker's live-chat address for the user (the name form of the logon, words joined by
    // "+") and the customer number; every inserted value is trimmed and percent-encoded.
    static QString LiveChatURL(const QString& stateCode, const QString& formattedUserName, const QString& cmf);

    // The built-in default of a key ("Support", ..., "DMVForm"); empty for another name.
    static QString DefaultOf(const QString& key);

    // The program's copy, filled by the main window at start-up.
    static TLinkURLs& Instance();

private:
    QString Support, Contact, Remote, Release, Webhelp, State, NMVTIS, QZIns, QZDMVAddr, DMVForm;
};
