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
// folder "Logging" of the import folder, the owner identifiers the result names masked, and
// every other value that could be one (MaskPossibleIdentifiers), wherever it stands. Deal
// XML is parsed without network access, external entities or DTD loading; the stylesheet may
// not write files or reach the network.
//
// Execute is false when the file is missing or unreadable, larger than MaxDealFileBytes, the
// translator fails ("Error translating"), the transformation fails or its result cannot be
// scanned; the reason goes to "ImpError.log". Field and post errors go there too, with the control
// number; the deal's other fields are still stored. The logging folder and its copies are
// owner-only.
class TXMLImport : public TDealFileOptions {
public:
    // A deal file, its translation and the transformation's result are a few kilobytes a deal;
    // a text past this is refused before it is parsed.
    static constexpr qint64 MaxDealFileBytes = 16 * 1024 * 1024;
    // Deal XML nested deeper than this (elements, attributes and entity references counted alike)
    // is refused before the transformation.
    static constexpr int MaxNesting = 64;

    // Copies the settings of config; companyId is the current company's id.
    TXMLImport(const TDealImportConfig& config, int companyId);

    bool ClearLoggingDir = false;
    int NoOfFiles = 0;
    QString SelectedControls;
    // The deal file's content to use in place of reading ImportFileName (a normalised copy);
    // taken by the next Execute, so that the import holds one copy of the text at a time.
    std::optional<QByteArray> SourceData;

    bool Execute();
    // Shows the selection list over Table's rows; the choice is left in SelectedControls.
    void ShowSelectionList(QWidget* parent = nullptr);
    void getAllControls();
    void LogError(const QString& message) const;

    // --- the steps, public for tests ------------------------------------------------------
    // Blanks the field delimiter inside each field of 8-bit lines (each line begins outside quotes).
    static void BlankQuotedDelimiters(QByteArray& line, char fieldDelimiter, char recordDelimiter, bool fieldsQuoted);
    // Month-day-year digits to text with slashes ("12172026" -> "12/17/2026").
    static QString DateToText(const QString& digits);
    // The XSLT step on a text; nothing when the stylesheet or the document cannot be read, the
    // document is larger than MaxDealFileBytes, nested deeper than MaxNesting or its entity
    // references would expand past 16 MB, the transformation fails or its result is over 16 MB;
    // error then names the reason. document() may read only files inside readFolder (by default
    // the stylesheet's folder). The text is let go once it is parsed: handed over with std::move,
    // a file at the bound is not held beside the trees of the document and the result.
    static std::optional<QByteArray> TransformXSLT(QByteArray xml, const QString& stylesheetPath,
                                                  QString* error = nullptr, const QString& readFolder = {});
    // Scans an XSLT result and posts one row per REGT element; false when it is not XML.
    bool ScanXML(const QByteArray& xml, QString* error = nullptr);
    // The values (of three characters and more) of every column the deal tables keep
    // enciphered, in a transformation result, as delivered and as stored; the logging copies
    // show them as asterisks. Nothing when the result is not well-formed XML (its values cannot
    // all be known).
    static std::optional<QStringList> OwnerIdentifiers(const QByteArray& result);
    // A logging copy whose owner identifiers are not known: every run of three or more letters
    // and digits that holds a digit becomes asterisks. In XML (markup) that holds for text,
    // attribute values, comments, CDATA sections and processing instructions, while element and
    // attribute names only lose runs of three or more digits, so the copy still shows the
    // file's structure.
    static QByteArray MaskPossibleIdentifiers(const QByteArray& content, bool markup);
    // Removes every character of the short or long punctuation set.
    static QString RemoveShortSet(const QString& value);
    static QString RemoveLongSet(const QString& value);

    // The translator library's path beside the program.
    QString TranslatorPath() const;

private:
    bool PrepareImportFile(QByteArray& data);
    std::optional<QByteArray> TranslateToXML(QByteArray input);
    bool ExecuteFile();
    void KeepLoggingCopy(const QString& name, const QByteArray& content, bool markup) const;
    void WriteLoggingCopies(const std::optional<QStringList>& identifiers) const;
    void WriteLoggingCopy(const QString& name, const QByteArray& content) const;
    void ClearLoggingFolder() const;
    QString LoggingFolder() const;
    QString BaseName() const;
    void PostTagRow();
    void StoreFieldValue(const QString& value, const QString& fieldName);
    QString TagValue(const QString& name) const;

    TDealImportConfig Config;
    int CompanyId = 0;
    struct TPendingCopy {
        QString Name;
        QByteArray Content;
        bool Markup = false;  // XML, masked outside its tags when the identifiers are unknown
    };
    mutable QList<TPendingCopy> PendingCopies;  // logging copies of this file
    std::optional<QStringList> Identifiers;                       // owner identifiers of this file, once known
    QList<std::pair<QString, QString>> TagList;
};
