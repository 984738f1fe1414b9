#pragma once
#include <QByteArray>
#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class TdmdKWS;

// The web-suite deal recovery: fetches each listed deal from the dealer system's XML interface
// (searching the configured groups), then its dealer, buyer, co-buyer, lienholder and lessor
// records, and writes one scrambled KPX deal file per deal into the deal-import folder, named
// after the deal number, for the KPX plug-in to import.
//
// Request values are XML-escaped; the password never reaches a file in clear. A deal number
// with other than letters, digits, "#" or "&" never becomes a file name. A deal counts as
// recovered only when its complete deal file was written (to a temporary name, then renamed).
class TKWSRecover {
public:
    enum TQuery { qGet, qGetSet };

    // The socket to the dealer system (the communications library's socket calls).
    struct TLink {
        std::function<bool(const QString& address, const QString& port)> Open;
        // Sends a request and reads the reply up to the end-of-text byte; nothing on time-out.
        std::function<std::optional<QByteArray>(const QByteArray& request, int timeoutSeconds)> Exchange;
        std::function<void()> Close;
    };
    struct TFolders {
        QString DataRoot;      // replies and the last request
        QString WSXMLPath;     // "Hublink32" folder under the data root
        QString ImportDir;     // where deal files go
        QString ImportExt;     // "KPX"
        QString ImportFolder;  // the program's IMPORT folder (definition files)
    };
    using TTags = QMap<QString, QString>;

    TKWSRecover(TdmdKWS& module, TFolders folders, TLink link, std::function<void(const QString&)> errorLog = {});

    // Recovers every listed deal (the action "&Send").
    void Send();

    // --- the steps, public for tests and fuzzing -----------------------------------------
    static QByteArray BuildRequest(TQuery kind, const QString& object, const QString& group, const QString& selection,
                                   const QString& product, const QString& server, const QString& password);
    static QByteArray DealRequest(const QString& dealNumber, const QString& group, const QString& product,
                                  const QString& server, const QString& password);
    static QString XmlEscape(const QString& text);
    // The request with the text between <Password> and </Password> masked.
    static QByteArray MaskPassword(const QByteArray& request);
    // Scans a reply into tags (prefix + element name); false when it is not well-formed XML.
    static bool ScanReply(const QByteArray& reply, const QString& prefix, TTags& tags);
    // "LAST SUFFIX, FIRST MIDDLE" into last name (with suffix), first and middle name.
    static void SplitName(const QString& name, QString& last, QString& first, QString& middle);
    // A value converted by its type letter, its commas and line ends blanked; nothing when the
    // conversion fails.
    static std::optional<QString> ConvertValue(QChar type, const QString& value);
    // Whether a deal number may name a file.
    static bool SafeDealNumber(const QString& dealNumber);
    // The deal line of the tags by a definition file's content; nothing when a value fails, or
    // when a value exceeds its column's import bound or the line the KPX plug-in's record
    // window (then with the reason in *refusal).
    static std::optional<QByteArray> DealLine(const QByteArray& definition, TTags tags, const QDate& today,
                                              QString* refusal = nullptr);
    // The longest deal line the KPX plug-in reads as one record.
    static constexpr qsizetype MaxDealLine = 8192;

    static inline const QString StatusRecovering = QStringLiteral("Recovering registration deal");
    static inline const QString StatusRecovered = QStringLiteral("Registration deal successfully recovered");
    static inline const QString StatusNoGroups = QStringLiteral("KPX groups must be setup prior to recovering deals");
    static inline const QString StatusNotFound = QStringLiteral("Registration deal was not found in any KPX group");
    static inline const QString StatusProblem = QStringLiteral("Problem during recovery processing");

private:
    std::optional<QByteArray> Exchange(const QByteArray& request, int timeout);
    void SaveReply(const QString& path, const QByteArray& reply) const;
    bool WriteDealFile(const QString& dealNumber, const TTags& tags);
    void Error(const QString& text) const;

    TdmdKWS& Module;
    TFolders Folders;
    TLink Link;
    std::function<void(const QString&)> ErrorLog;
};
