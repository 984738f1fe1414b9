#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

#include "dealersys/import/DealFileOptions.h"
#include "dealersys/import/DealImportServices.h"

class QProgressBar;
class QWidget;
class TDataSet;

// The XML route of the deal import: one deal file is unscrambled when asked, normalised and
// translated to XML by the optional translator library (or taken as XML already), transformed
// by the configured XSLT stylesheet and scanned; every REGT element of the result becomes one
// row of Table (the company's import table), its columns named by the child elements.
//
// Works on copies: the deal file itself is never moved, overwritten or deleted here (the
// driver deletes it after its rows are stored). The intermediate texts stay in memory; with
// ImportXMLLogging the prepared input, the translated XML and the XSLT result are kept in the
// folder "Logging" of the import folder, the owner identifiers the result names masked. Deal
// XML is parsed without network access, external entities or DTD loading; the stylesheet may
// not write files or reach the network.
//
// Execute is false when the file is missing or unreadable, the translator fails ("Error
// translating"), the transformation fails or its result cannot be scanned. Field and post
// errors go to "ImpError.log" with the control number; the deal's other fields are still stored.
class TXMLImport : public TDealFileOptions {
public:
    // Copies the settings of config; companyId is the current company's id.
    TXMLImport(const TDealImportConfig& config, int companyId);

    bool ClearLoggingDir = false;
    int NoOfFiles = 0;
    QString SelectedControls;
    // The deal file's content to use in place of reading ImportFileName (a normalised copy).
    std::optional<QByteArray> SourceData;

    bool Execute();
    // Shows the selection list over Table's rows; the choice is left in SelectedControls.
    void ShowSelectionList(QWidget* parent = nullptr);
    void getAllControls();
    void LogError(const QString& message) const;

    // --- the steps, public for tests ------------------------------------------------------
    // Blanks the field delimiter inside each field of one 8-bit line.
    static void BlankQuotedDelimiters(QByteArray& line, char fieldDelimiter, char recordDelimiter, bool fieldsQuoted);
    // Month-day-year digits to text with slashes ("12172026" -> "12/17/2026").
    static QString DateToText(const QString& digits);
    // The XSLT step on a text; nothing when the stylesheet or the document cannot be read, the
    // document's entity references would expand past 16 MB, the transformation fails or its
    // result is over 16 MB. document() may read only files inside readFolder (by default the
    // stylesheet's folder).
    static std::optional<QByteArray> TransformXSLT(const QByteArray& xml, const QString& stylesheetPath,
                                                  QString* error = nullptr, const QString& readFolder = {});
    // Scans an XSLT result and posts one row per REGT element; false when it is not XML.
    bool ScanXML(const QByteArray& xml, QString* error = nullptr);
    // The owner identifiers (Own1ID, Own2Id, Lease1Id, Lease2Id values of three characters and
    // more) of a transformation result; the logging copies show them as asterisks.
    static QStringList OwnerIdentifiers(const QByteArray& result);
    // Removes every character of the short or long punctuation set.
    static QString RemoveShortSet(const QString& value);
    static QString RemoveLongSet(const QString& value);

    // The translator library's path beside the program.
    QString TranslatorPath() const;

private:
    bool PrepareImportFile(QByteArray& data);
    std::optional<QByteArray> TranslateToXML(const QByteArray& input);
    bool ExecuteFile();
    void KeepLoggingCopy(const QString& name, const QByteArray& content) const;
    void WriteLoggingCopies(const QStringList& identifiers) const;
    void WriteLoggingCopy(const QString& name, const QByteArray& content) const;
    void ClearLoggingFolder() const;
    QString LoggingFolder() const;
    QString BaseName() const;
    void PostTagRow();
    void StoreFieldValue(const QString& value, const QString& fieldName);
    QString TagValue(const QString& name) const;

    TDealImportConfig Config;
    int CompanyId = 0;
    mutable QList<std::pair<QString, QByteArray>> PendingCopies;  // logging copies of this file
    QStringList Identifiers;                                      // owner identifiers of this file
    QList<std::pair<QString, QString>> TagList;
};
