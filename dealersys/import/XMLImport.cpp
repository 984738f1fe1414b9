#include "dealersys/import/XMLImport.h"

#include "dealersys/import/ImportRun.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <QStringView>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include <QHash>
#include <QSet>
#include <algorithm>
#include <libxml/entities.h>
#include <libxml/parser.h>
#include <libxml/xmlmemory.h>
#include <malloc.h>
#include <libxml/xmlreader.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xslt.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include "database/crypto/DealFileScrambler.h"
#include "database/crypto/InitEnc.h"
#include "database/engine/DataSet.h"
#include "dealersys/import/GetDeals.h"
#include "dealersys/import/ImportSelection.h"
#include "dealersys/import/MarlowImport.h"
#include "dealersys/import/dlgImportXML.h"
#include "external/Tessel/TesselApi.h"
#include "platform/DynamicLibrary.h"
#include "platform/Messages.h"
#include "platform/PrivateFiles.h"
#include "shell/LocaleFormats.h"

namespace {

const char ShortSet[] = {33, 64, 35, 36, 37, 94, 42, 40, 41, 91, 93, 123, 125, 34, 59, 58, 60, 62, 63, 96, 126, 45, 95, 43, 61, 124, 47, 92};
const char LongExtra[] = {38, 39, 44, 46};

QString Remove(const QString& value, bool longSet) {
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        const ushort u = c.unicode();
        bool drop = false;
        for (char s : ShortSet)
            drop = drop || u == ushort(s);
        if (longSet)
            for (char s : LongExtra)
                drop = drop || u == ushort(s);
        if (!drop)
            out += c;
    }
    return out;
}

// libxml2 and libxslt report through these while a deal file is handled: kept quiet, the
// caller reports the failure.
void Silent(void*, const char*, ...) {}

struct TQuietXml {
    TQuietXml() {
        xmlSetGenericErrorFunc(nullptr, Silent);
        xsltSetGenericErrorFunc(nullptr, Silent);
    }
    ~TQuietXml() {
        xmlSetGenericErrorFunc(nullptr, nullptr);
        xsltSetGenericErrorFunc(nullptr, nullptr);
    }
};

// A deal file and the transformation's result are a few kilobytes a deal; entity references
// that would expand either past this are a hostile file, refused before anything expands them.
constexpr qint64 MaxExpandedBytes = TXMLImport::MaxDealFileBytes;

// What counting the expansion of a document found: the expanded size of each entity met, and
// whether the document nests deeper than the import takes.
struct TExpansion {
    QHash<const void*, qint64> Entities;
    bool TooDeep = false;
};

// The text a node stands for once every entity reference in it is expanded (as xsl:value-of
// would), counted without expanding; stops counting past the limit or the nesting bound.
qint64 ExpandedSize(xmlNodePtr node, xmlDocPtr doc, TExpansion& expansion, int depth) {
    if (depth > TXMLImport::MaxNesting) {
        expansion.TooDeep = true;
        return MaxExpandedBytes + 1;
    }
    QHash<const void*, qint64>& entities = expansion.Entities;
    qint64 total = 0;
    for (xmlNodePtr n = node; n && total <= MaxExpandedBytes; n = n->next) {
        switch (n->type) {
        case XML_TEXT_NODE:
        case XML_CDATA_SECTION_NODE:
            total += n->content ? qint64(xmlStrlen(n->content)) : 0;
            break;
        case XML_ENTITY_REF_NODE: {
            xmlEntityPtr entity = xmlGetDocEntity(doc, n->name);
            if (!entity)
                break;
            auto found = entities.constFind(entity);
            if (found == entities.constEnd()) {
                entities.insert(entity, MaxExpandedBytes + 1);  // a loop counts as too much
                const qint64 size = entity->children
                                        ? ExpandedSize(entity->children, doc, expansion, depth + 1)
                                        : (entity->content ? qint64(xmlStrlen(entity->content)) : 0);
                found = entities.insert(entity, size);
            }
            total += *found;
            break;
        }
        case XML_ELEMENT_NODE:
            for (xmlAttrPtr a = n->properties; a && total <= MaxExpandedBytes; a = a->next)
                total += ExpandedSize(a->children, doc, expansion, depth + 1);
            total += ExpandedSize(n->children, doc, expansion, depth + 1);
            break;
        default:
            break;
        }
    }
    return std::min(total, MaxExpandedBytes + 1);
}

// Neighbouring texts of a node joined into one, built once.
template <class TParent>
void JoinTexts(TParent* parent) {
    for (xmlNodePtr n = parent->children; n; n = n->next) {
        if (n->type != XML_TEXT_NODE || !n->next || n->next->type != XML_TEXT_NODE)
            continue;
        QByteArray text(n->content ? reinterpret_cast<const char*>(n->content) : "");
        while (n->next && n->next->type == XML_TEXT_NODE) {
            xmlNodePtr joined = n->next;
            if (joined->content)
                text += reinterpret_cast<const char*>(joined->content);
            xmlUnlinkNode(joined);
            xmlFreeNode(joined);
        }
        xmlNodeSetContentLen(n, reinterpret_cast<const xmlChar*>(text.constData()), int(text.size()));
    }
}

// Internal entity references replaced by copies of what they stand for, and the texts around them
// joined: libxml2 rebuilds a value read through thousands of references with a copy per reference,
// which made the transformation of a deal well inside the size limit run for minutes. Called after
// ExpandedSize has bounded the expansion (loops and over-deep nesting are refused there).
template <class TParent>
void ExpandReferences(TParent* parent, xmlDocPtr doc) {
    for (xmlNodePtr n = parent->children; n;) {
        if (n->type == XML_ELEMENT_NODE) {
            for (xmlAttrPtr a = n->properties; a; a = a->next)
                ExpandReferences(a, doc);
            ExpandReferences(n, doc);
        }
        xmlEntityPtr entity = n->type == XML_ENTITY_REF_NODE ? xmlGetDocEntity(doc, n->name) : nullptr;
        // An entity libxml2 kept only as text (one used in attributes) is taken when it is plain text.
        const bool plain = entity && !entity->children && entity->content &&
                           !xmlStrchr(entity->content, '&') && !xmlStrchr(entity->content, '<');
        if (!entity || entity->etype != XML_INTERNAL_GENERAL_ENTITY || (!entity->children && !plain)) {
            n = n->next;
            continue;
        }
        // Spliced in by hand: libxml2's own insertion joins texts with a copy each time.
        xmlNodePtr first = plain ? xmlNewDocText(doc, entity->content) : xmlDocCopyNodeList(doc, entity->children);
        xmlNodePtr last = first;
        for (xmlNodePtr c = first; c; c = c->next) {
            c->parent = reinterpret_cast<xmlNodePtr>(parent);
            last = c;
        }
        xmlNodePtr prev = n->prev;
        xmlNodePtr next = n->next;
        if (first) {
            first->prev = prev;
            last->next = next;
        }
        (prev ? prev->next : parent->children) = first ? first : next;
        (next ? next->prev : parent->last) = first ? last : prev;
        n->prev = n->next = n->parent = nullptr;
        xmlFreeNode(n);
        n = first ? first : next;  // the copies may hold references of their own
    }
    JoinTexts(parent);
}

// What libxml2 allocates while one transformation runs, counted, and the transformation stopped
// once that passes its budget: the result is built whole as a tree before it can be measured,
// and a stylesheet can make it many times the size of the deal file. The allocator stays the C
// library's (the hooks only count), so memory passes freely between counted and uncounted code.
class TTransformBudget {
public:
    // A tree takes several times the bytes of its text: this much is a result far past the bound.
    static constexpr qint64 Bytes = 8 * TXMLImport::MaxDealFileBytes;

    explicit TTransformBudget(xsltTransformContextPtr context) {
        if (Active || xmlMemGet(&Free, &Malloc, &Realloc, &Strdup) != 0)
            return;
        Context = context;
        Used = 0;
        Exceeded = false;
        Active = this;
        xmlMemSetup(CountedFree, CountedMalloc, CountedRealloc, CountedStrdup);
    }
    ~TTransformBudget() {
        if (Active != this)
            return;
        xmlMemSetup(Free, Malloc, Realloc, Strdup);
        Active = nullptr;
    }
    TTransformBudget(const TTransformBudget&) = delete;
    TTransformBudget& operator=(const TTransformBudget&) = delete;

    bool Stopped() const { return Exceeded; }

private:
    static void Count(qint64 bytes) {
        Active->Used += bytes;
        if (Active->Used > Bytes && !Active->Exceeded) {
            Active->Exceeded = true;
            Active->Context->state = XSLT_STATE_STOPPED;
        }
    }
    static void* CountedMalloc(size_t size) {
        void* p = Active->Malloc(size);
        if (p)
            Count(qint64(malloc_usable_size(p)));
        return p;
    }
    static void* CountedRealloc(void* old, size_t size) {
        const qint64 before = old ? qint64(malloc_usable_size(old)) : 0;
        void* p = Active->Realloc(old, size);
        if (p)
            Count(qint64(malloc_usable_size(p)) - before);
        return p;
    }
    static void CountedFree(void* p) {
        if (p)
            Active->Used -= qint64(malloc_usable_size(p));
        Active->Free(p);
    }
    static char* CountedStrdup(const char* text) {
        char* p = Active->Strdup(text);
        if (p)
            Count(qint64(malloc_usable_size(p)));
        return p;
    }

    static inline TTransformBudget* Active = nullptr;
    xmlFreeFunc Free = nullptr;
    xmlMallocFunc Malloc = nullptr;
    xmlReallocFunc Realloc = nullptr;
    xmlStrdupFunc Strdup = nullptr;
    xsltTransformContextPtr Context = nullptr;
    qint64 Used = 0;
    bool Exceeded = false;
};

// The folder a stylesheet's document() may read from, for the running transformation.
thread_local QString ReadFolder;

int CheckRead(xsltSecurityPrefsPtr, xsltTransformContextPtr, const char* path) {
    if (!path || ReadFolder.isEmpty())
        return 0;
    const QString file = QFileInfo(QString::fromUtf8(path)).canonicalFilePath();
    const QString folder = QFileInfo(ReadFolder).canonicalFilePath();
    return !file.isEmpty() && !folder.isEmpty() && file.startsWith(folder + QLatin1Char('/')) ? 1 : 0;
}

QString DirFile(const QString& dir, const QString& name) {
    return dir.isEmpty() || dir.endsWith(QLatin1Char('/')) ? dir + name : dir + QLatin1Char('/') + name;
}

class ETranslator : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

QString TooLarge(const char* what) {
    return QStringLiteral("The %1 was refused: it is larger than %2 MB")
        .arg(QLatin1String(what))
        .arg(TXMLImport::MaxDealFileBytes / (1024 * 1024));
}

bool IsWordChar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || uchar(c) >= 0x80;
}

} // namespace

TXMLImport::TXMLImport(const TDealImportConfig& config, int companyId) : Config(config), CompanyId(companyId) {}

QString TXMLImport::RemoveShortSet(const QString& value) { return Remove(value, false); }
QString TXMLImport::RemoveLongSet(const QString& value) { return Remove(value, true); }

QString TXMLImport::TranslatorPath() const { return TfGetDeals::TranslatorPath(Config.ProgramFolder); }

QString TXMLImport::BaseName() const { return QFileInfo(ImportFileName).completeBaseName(); }

QString TXMLImport::LoggingFolder() const { return DirFile(Config.ImportDir, QStringLiteral("Logging")); }

void TXMLImport::LogError(const QString& message) const {
    TMarlowImport logger;
    logger.ImportFileName = ImportFileName;
    logger.LogError(message);
}

void TXMLImport::BlankQuotedDelimiters(QByteArray& line, char fieldDelimiter, char recordDelimiter, bool fieldsQuoted) {
    bool inQuotes = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '\n') {  // each line begins outside quotes
            inQuotes = false;
            continue;
        }
        if (fieldsQuoted && c == '"') {
            inQuotes = !inQuotes;
            continue;
        }
        if (inQuotes && c == fieldDelimiter)
            line[i] = ' ';
        else if (!inQuotes && c == recordDelimiter)
            continue;
    }
}

QString TXMLImport::DateToText(const QString& digits) {
    if (digits.size() <= 6)
        return digits.mid(0, 2) + QLatin1Char('/') + digits.mid(2, 2) + QLatin1Char('/') + digits.mid(4, 4);
    const qsizetype n = digits.size();
    const QString head = digits.left(n - 6).right(2);
    return head + QLatin1Char('/') + digits.mid(n - 6, 2) + QLatin1Char('/') + digits.right(4);
}

void TXMLImport::ClearLoggingFolder() const {
    QDir dir(LoggingFolder());
    if (!Config.ImportXMLLogging && dir.exists())
        dir.removeRecursively();
}

void TXMLImport::KeepLoggingCopy(const QString& name, const QByteArray& content, bool markup) const {
    if (Config.ImportXMLLogging)
        PendingCopies << TPendingCopy{name, content, markup};
}

std::optional<QStringList> TXMLImport::OwnerIdentifiers(const QByteArray& result) {
    // Every column the deal tables keep enciphered: owners' numbers, licences, dates, amounts.
    static const QStringList columns = [] {
        QStringList names;
        for (const QStringList* family : {&TInitEnc::RegistrationFields(), &TInitEnc::CompanionFields()})
            for (const QString& entry : *family)
                names << TInitEnc::EntryName(entry);
        return names;
    }();
    QStringList values;
    QSet<QString> seen;  // a year's file holds thousands of them
    auto add = [&values, &seen](const QString& value) {
        if (value.size() >= 3 && !seen.contains(value)) {
            seen.insert(value);
            values << value;
        }
    };
    TQuietXml quiet;
    xmlTextReaderPtr reader =
        xmlReaderForMemory(result.constData(), int(result.size()), "result.xml", nullptr, XML_PARSE_NONET);
    if (!reader)
        return std::nullopt;
    bool inIdentifier = false;
    int rc;
    while ((rc = xmlTextReaderRead(reader)) == 1) {
        const int type = xmlTextReaderNodeType(reader);
        if (type == XML_READER_TYPE_ELEMENT) {
            const QString name = QString::fromUtf8(reinterpret_cast<const char*>(xmlTextReaderConstLocalName(reader)));
            inIdentifier = !xmlTextReaderIsEmptyElement(reader) && columns.contains(name, Qt::CaseInsensitive);
        } else if (type == XML_READER_TYPE_END_ELEMENT) {
            inIdentifier = false;
        } else if (inIdentifier && (type == XML_READER_TYPE_TEXT || type == XML_READER_TYPE_CDATA)) {
            const QString value =
                QString::fromUtf8(reinterpret_cast<const char*>(xmlTextReaderConstValue(reader))).trimmed();
            // As delivered, and as the import stores it (punctuation removed).
            add(value);
            add(RemoveShortSet(value));
            add(RemoveLongSet(value));
        }
    }
    xmlFreeTextReader(reader);
    if (rc != 0)
        return std::nullopt;
    // Longer ones first, so a value inside another is not left half shown.
    std::sort(values.begin(), values.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    return values;
}

QByteArray TXMLImport::MaskPossibleIdentifiers(const QByteArray& content, bool markup) {
    QByteArray out = content;
    // Text, attribute values, comments, CDATA sections and processing instructions: every word
    // of three or more letters and digits that holds a digit. Names inside a tag: every run of
    // three or more digits, so an identifier in broken markup is not left readable either.
    enum class TWhere { Text, Tag, Quoted, Comment, CData, Instruction };
    TWhere where = TWhere::Text;
    char quote = 0;
    bool declaration = false;
    qsizetype start = -1; // the word or digit run being read
    bool digit = false;
    auto endWord = [&](qsizetype end) {
        if (start >= 0 && digit && end - start >= 3)
            out.replace(start, end - start, QByteArray(end - start, '*'));
        start = -1;
        digit = false;
    };
    auto at = [&](qsizetype i, const char* text) { return out.mid(i, qsizetype(std::strlen(text))) == text; };
    for (qsizetype i = 0; i < out.size(); ++i) {
        const char c = out.at(i);
        if (markup) {
            if (where == TWhere::Text && c == '<') {
                endWord(i);
                if (at(i, "<!--")) {
                    where = TWhere::Comment;
                    i += 3;
                } else if (at(i, "<![CDATA[")) {
                    where = TWhere::CData;
                    i += 8;
                } else if (at(i, "<?")) {
                    where = TWhere::Instruction;
                    // The XML declaration names the version and encoding, never an owner.
                    declaration = at(i, "<?xml ") || at(i, "<?xml\t") || at(i, "<?xml\r") || at(i, "<?xml\n");
                    i += 1;
                } else {
                    where = TWhere::Tag;
                }
                continue;
            }
            const char* close = where == TWhere::Comment       ? "-->"
                                : where == TWhere::CData       ? "]]>"
                                : where == TWhere::Instruction ? "?>"
                                                               : nullptr;
            if (close && at(i, close)) {
                endWord(i);
                where = TWhere::Text;
                declaration = false;
                i += qsizetype(std::strlen(close)) - 1;
                continue;
            }
            if (where == TWhere::Tag) {
                const bool isDigit = c >= '0' && c <= '9';
                if (!isDigit)
                    endWord(i);
                if (c == '>') {
                    where = TWhere::Text;
                } else if (c == '"' || c == '\'') {
                    where = TWhere::Quoted;
                    quote = c;
                } else if (isDigit) {
                    if (start < 0)
                        start = i;
                    digit = true;
                }
                continue;
            }
            if (where == TWhere::Quoted && c == quote) {
                endWord(i);
                where = TWhere::Tag;
                continue;
            }
            if (declaration)
                continue;
        }
        // A dash between digits keeps a number one word: 123-45-6789 is masked whole, not
        // around "45".
        const auto isDigitAt = [&out](qsizetype k) { return k >= 0 && k < out.size() && out.at(k) >= '0' && out.at(k) <= '9'; };
        const bool innerDash = c == '-' && start >= 0 && isDigitAt(i - 1) && isDigitAt(i + 1);
        if (!IsWordChar(c) && !innerDash) {
            endWord(i);
            continue;
        }
        if (start < 0)
            start = i;
        digit = digit || (c >= '0' && c <= '9');
    }
    endWord(out.size());
    return out;
}

void TXMLImport::WriteLoggingCopies(const std::optional<QStringList>& identifiers) const {
    for (const TPendingCopy& copy : PendingCopies) {
        QByteArray masked = copy.Content;
        if (identifiers) {
            for (const QString& id : *identifiers)
                for (const QByteArray& form : {id.toUtf8(), id.toLatin1()})
                    masked.replace(form, QByteArray(form.size(), '*'));
        }
        // The stylesheet maps only some of a file's values: an owner number in a field, an
        // attribute or a comment it does not map is masked as in a refused file's copies.
        masked = MaskPossibleIdentifiers(masked, copy.Markup);
        WriteLoggingCopy(copy.Name, masked);
    }
    PendingCopies.clear();
}

void TXMLImport::WriteLoggingCopy(const QString& name, const QByteArray& content) const {
    // The copies hold the deals' personal data: kept from other users of the machine.
    if (!TPrivateFiles::MakeFolder(LoggingFolder()))
        return;
    QByteArray text = content;
    const qsizetype eol = text.indexOf('\n');
    QByteArray first = eol < 0 ? text : text.left(eol);
    const QByteArray rest = eol < 0 ? QByteArray() : text.mid(eol);
    // encoding="UTF-16" becomes encoding="UTF-8" in the first line, any case.
    for (qsizetype at = first.toLower().indexOf("encoding=\"utf-16\""); at >= 0;
         at = first.toLower().indexOf("encoding=\"utf-16\"", at + 1))
        first.replace(at, 17, "encoding=\"UTF-8\"");
    TPrivateFiles::Write(DirFile(LoggingFolder(), name), first + rest);
}

bool TXMLImport::Execute() {
    // The logging copies are written once the file's owner identifiers are known, without them;
    // a file that fails before they are known is logged with every possible identifier masked.
    PendingCopies.clear();
    Identifiers.reset();
    bool ok = false;
    try {
        ok = ExecuteFile();
    } catch (const std::exception& e) {
        LogError(QString::fromUtf8(e.what()));
        WriteLoggingCopies(Identifiers);
        throw;
    }
    WriteLoggingCopies(Identifiers);
    return ok;
}

bool TXMLImport::ExecuteFile() {
    if (ProgressBar)
        ProgressBar->setValue(ProgressBar->minimum());
    QByteArray data;
    if (SourceData) {
        data = std::move(*SourceData);
        SourceData.reset();
    } else {
        if (!QFileInfo::exists(ImportFileName)) {
            LogError(QStringLiteral("Import file not found: ") + ImportFileName);
            return false;
        }
        QFile in(ImportFileName);
        if (!in.open(QIODevice::ReadOnly)) {
            LogError(QStringLiteral("Unable to open import file: ") + ImportFileName);
            return false;
        }
        // Measured before it is read, and read no further than the bound (it may grow meanwhile).
        if (in.size() > MaxDealFileBytes) {
            LogError(TooLarge("deal file"));
            return false;
        }
        data = in.read(MaxDealFileBytes + 1);
    }
    if (data.size() > MaxDealFileBytes) {
        LogError(TooLarge("deal file"));
        return false;
    }
    if (!Table) {
        LogError(QStringLiteral("Unable to open destination table: (none)"));
        return false;
    }
    const bool wasOpen = Table->Active();
    try {
        if (!wasOpen)
            Table->Open();
    } catch (const std::exception&) {
        LogError(QStringLiteral("Unable to open destination table: ") + Table->DisplayName());
        return false;
    }
    struct TRestore {
        TDataSet* Table;
        bool WasOpen;
        ~TRestore() {
            try {
                if (!WasOpen)
                    Table->Close();
            } catch (const std::exception&) {
            }
        }
    } restore{Table, wasOpen};

    if (ClearLoggingDir)
        ClearLoggingFolder();
    if (!PrepareImportFile(data))
        return false;

    // One text of the deal file at a time: the file goes once it is translated, and the XML once
    // it is parsed (the logging copies keep their own).
    QByteArray xml;
    if (!Config.ImportXMLFile.isEmpty()) {
        auto translated = TranslateToXML(std::exchange(data, QByteArray()));
        if (!translated)
            return false;
        xml = std::move(*translated);
    } else {
        xml = std::exchange(data, QByteArray());
    }
    if (CompanyId <= 0)
        return false;
    QString error;
    const auto result = TransformXSLT(std::move(xml), Config.ImportXSLTFile, &error, Config.ImportDir);
    if (!result) {
        LogError(QStringLiteral("XSLT: ") + error);
        return false;
    }
    Identifiers = OwnerIdentifiers(*result);
    KeepLoggingCopy(BaseName() + QStringLiteral("XSLT.xml"), *result, true);
    if (!ScanXML(*result, &error)) {
        LogError(QStringLiteral("XML: ") + error);
        return false;
    }
    return true;
}

bool TXMLImport::PrepareImportFile(QByteArray& data) {
    if (Encrypted)
        TDealFileScrambler().Scramble(data, QFileInfo(ImportFileName).fileName(), CryptKeyUpper);
    if (!Config.ImportXMLFile.isEmpty()) {
        // In place, line by line: a list of the file's lines could take many times its size.
        BlankQuotedDelimiters(data, FieldDelimiter, RecordDelimiter, FieldsQuoted);
        data.replace("\"", "");
    }
    // Without a translator the deal file is XML already.
    KeepLoggingCopy(QFileInfo(ImportFileName).fileName(), data, Config.ImportXMLFile.isEmpty());
    return true;
}

std::optional<QByteArray> TXMLImport::TranslateToXML(QByteArray input) {
    if (CompanyId <= 0)
        return QByteArray();
    TDynamicLibrary library;
    if (!library.Load(TranslatorPath()))
        throw ETranslator(library.ErrorText().toStdString());
    auto setDefinition = reinterpret_cast<TTesselSetDefinitionProc>(library.Symbol(TESSEL_SET_DEFINITION_EXPORT));
    auto setInput = reinterpret_cast<TTesselSetInputProc>(library.Symbol(TESSEL_SET_INPUT_EXPORT));
    auto run = reinterpret_cast<TTesselRunProc>(library.Symbol(TESSEL_RUN_EXPORT));
    auto getResult = reinterpret_cast<TTesselGetResultProc>(library.Symbol(TESSEL_GET_RESULT_EXPORT));
    if (!setDefinition || !setInput || !run || !getResult)
        throw ETranslator("The translator library lacks one of its calls");
    const QString definition = Config.ImportXMLFile;
    if (setDefinition(reinterpret_cast<const char16_t*>(definition.utf16())) < 0)
        throw ETranslator("The translator refused its definition file");
    // Each text goes as soon as the next one is made: the translator keeps its own copy of the
    // input, and a file at the bound is a few times its size in each form.
    QString text = QString::fromLatin1(std::exchange(input, QByteArray()));
    const int32_t taken = setInput(reinterpret_cast<const char16_t*>(text.utf16()));
    text = QString();
    if (taken < 0)
        throw ETranslator("The translator refused the input");
    if (run(1) < 0)
        throw ETranslator("The translator failed");
    char16_t* out = nullptr;
    if (getResult(&out) < 0 || !out) {
        std::free(out);
        TMessages::Instance().MessageDlg(QStringLiteral("Error translating"), TMsgKind::Error, TMsgButtons::Ok);
        LogError(QStringLiteral("Error translating"));
        return std::nullopt;
    }
    // Measured before it is copied: an outsized translation is refused, not held twice more.
    const size_t length = std::char_traits<char16_t>::length(out);
    if (length > size_t(MaxDealFileBytes)) {
        std::free(out);
        LogError(TooLarge("translated deal file"));
        return std::nullopt;
    }
    QByteArray xml = QStringView(out, qsizetype(length)).toUtf8();
    std::free(out);
    // The translator answers in UTF-16; the text handed on is UTF-8.
    const qsizetype eol = xml.indexOf('\n');
    QByteArray first = eol < 0 ? xml : xml.left(eol);
    const qsizetype at = first.toLower().indexOf("encoding=\"utf-16\"");
    if (at >= 0)
        xml.replace(at, 17, "encoding=\"UTF-8\"");
    KeepLoggingCopy(BaseName() + QStringLiteral(".xml"), xml, true);
    return xml;
}

std::optional<QByteArray> TXMLImport::TransformXSLT(QByteArray xml, const QString& stylesheetPath, QString* error,
                                                    const QString& readFolder) {
    TQuietXml quiet;
    ReadFolder = readFolder.isEmpty() ? QFileInfo(stylesheetPath).absolutePath() : readFolder;
    const int options = XML_PARSE_NONET | XML_PARSE_NOCDATA;
    QFile sheetFile(stylesheetPath);
    if (!sheetFile.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Unable to read the stylesheet ") + stylesheetPath;
        return std::nullopt;
    }
    const QByteArray sheetText = sheetFile.readAll();
    xmlDocPtr sheetDoc = xmlReadMemory(sheetText.constData(), int(sheetText.size()),
                                       QFileInfo(stylesheetPath).absoluteFilePath().toUtf8().constData(), nullptr, options);
    if (!sheetDoc) {
        if (error)
            *error = QStringLiteral("The stylesheet is not XML");
        return std::nullopt;
    }
    xsltStylesheetPtr sheet = xsltParseStylesheetDoc(sheetDoc);
    if (!sheet) {
        xmlFreeDoc(sheetDoc);
        if (error)
            *error = QStringLiteral("The stylesheet is not XSLT");
        return std::nullopt;
    }
    std::optional<QByteArray> result;
    if (xml.size() > MaxDealFileBytes) {
        if (error)
            *error = TooLarge("deal XML");
        xsltFreeStylesheet(sheet);
        return result;
    }
    xmlResetLastError();
    xmlDocPtr doc = xmlReadMemory(xml.constData(), int(xml.size()), "deal.xml", nullptr, options);
    xml = QByteArray();
    TExpansion expansion;
    if (!doc) {
        if (error) {
            *error = QStringLiteral("The translated deal is not XML");
            if (const xmlError* e = xmlGetLastError(); e && e->message)
                *error += QStringLiteral(": ") + QString::fromUtf8(e->message).trimmed();
        }
    } else if (ExpandedSize(doc->children, doc, expansion, 0) > MaxExpandedBytes) {
        if (error)
            *error = expansion.TooDeep
                         ? QStringLiteral("The deal file was refused: it is nested more than %1 levels deep").arg(MaxNesting)
                         : QStringLiteral("The deal file was refused: its entity references expand to more than %1 MB")
                               .arg(MaxExpandedBytes / (1024 * 1024));
        xmlFreeDoc(doc);
    } else {
        ExpandReferences(reinterpret_cast<xmlNodePtr>(doc), doc);
        xsltSecurityPrefsPtr prefs = xsltNewSecurityPrefs();
        xsltSetSecurityPrefs(prefs, XSLT_SECPREF_READ_FILE, CheckRead);
        xsltSetSecurityPrefs(prefs, XSLT_SECPREF_WRITE_FILE, xsltSecurityForbid);
        xsltSetSecurityPrefs(prefs, XSLT_SECPREF_CREATE_DIRECTORY, xsltSecurityForbid);
        xsltSetSecurityPrefs(prefs, XSLT_SECPREF_READ_NETWORK, xsltSecurityForbid);
        xsltSetSecurityPrefs(prefs, XSLT_SECPREF_WRITE_NETWORK, xsltSecurityForbid);
        xsltTransformContextPtr ctxt = xsltNewTransformContext(sheet, doc);
        xmlDocPtr out = nullptr;
        bool tooLarge = false;
        if (ctxt && xsltSetCtxtSecurityPrefs(prefs, ctxt) == 0) {
            {
                TTransformBudget budget(ctxt);
                out = xsltApplyStylesheetUser(sheet, doc, nullptr, nullptr, nullptr, ctxt);
                tooLarge = budget.Stopped();
            }
            if (out && ctxt->state != XSLT_STATE_OK) {
                xmlFreeDoc(out);
                out = nullptr;
            }
        }
        // The result is a tree of its own: the document's tree goes before the result's text is
        // made, so the two trees and the text are never held together.
        if (ctxt)
            xsltFreeTransformContext(ctxt);
        ctxt = nullptr;
        xmlFreeDoc(doc);
        doc = nullptr;
        if (out) {
            xmlChar* buffer = nullptr;
            int length = 0;
            if (xsltSaveResultToString(&buffer, &length, out, sheet) == 0)
                result = buffer ? QByteArray(reinterpret_cast<const char*>(buffer), length) : QByteArray();
            xmlFree(buffer);
            xmlFreeDoc(out);
        }
        if (result && result->size() > MaxExpandedBytes) {
            result.reset();
            tooLarge = true;
        }
        if (!result && error)
            *error = tooLarge ? QStringLiteral("The transformed deal was refused: it is larger than %1 MB")
                                    .arg(MaxExpandedBytes / (1024 * 1024))
                              : QStringLiteral("The transformation failed");
        xsltFreeSecurityPrefs(prefs);
    }
    xsltFreeStylesheet(sheet);
    return result;
}

bool TXMLImport::ScanXML(const QByteArray& xml, QString* error) {
    TagList.clear();
    if (xml.isEmpty())
        return true;
    TQuietXml quiet;
    // The deals are collected first and posted only when the whole text is well-formed.
    QList<QList<std::pair<QString, QString>>> deals;
    xmlTextReaderPtr reader = xmlReaderForMemory(xml.constData(), int(xml.size()), "result.xml", nullptr, XML_PARSE_NONET);
    if (!reader) {
        TMessages::Instance().MessageDlg(QStringLiteral("XML Scanner could not initialized "), TMsgKind::Error, TMsgButtons::Ok);
        if (error)
            *error = QStringLiteral("The scanner could not be made");
        return false;
    }
    QStringList names;
    QList<std::pair<QString, QString>> tags;
    auto setTag = [&tags](const QString& name, const QString& value) {
        for (qsizetype i = 0; i < tags.size(); ++i)
            if (tags[i].first == name) {
                if (value.isEmpty())
                    tags.removeAt(i);
                else
                    tags[i].second = value;
                return;
            }
        if (!value.isEmpty())
            tags << std::pair{name, value};
    };
    auto endElement = [&](const QString& name) {
        if (name == QLatin1String("REGT")) {
            deals << tags;
            tags.clear();
        }
    };
    int rc;
    while ((rc = xmlTextReaderRead(reader)) == 1) {
        const int type = xmlTextReaderNodeType(reader);
        if (type == XML_READER_TYPE_ELEMENT) {
            const QString name = QString::fromUtf8(reinterpret_cast<const char*>(xmlTextReaderConstLocalName(reader)));
            if (xmlTextReaderIsEmptyElement(reader))
                endElement(name);
            else
                names << name;
        } else if (type == XML_READER_TYPE_END_ELEMENT) {
            if (!names.isEmpty())
                endElement(names.takeLast());
        } else if (type == XML_READER_TYPE_TEXT || type == XML_READER_TYPE_CDATA) {
            if (!names.isEmpty())
                setTag(names.last(), QString::fromUtf8(reinterpret_cast<const char*>(xmlTextReaderConstValue(reader))));
        }
    }
    xmlFreeTextReader(reader);
    if (rc != 0) {
        if (error)
            *error = QStringLiteral("The transformed deal file is not well-formed XML");
        return false;
    }
    int number = 0;
    for (const auto& deal : deals) {
        TagList = deal;
        ++number;
        if (TagList.isEmpty()) {
            TMessages::Instance().MessageDlg(QStringLiteral("No XML values"), TMsgKind::Error, TMsgButtons::Ok);
            LogError(QStringLiteral("No XML values"));
        } else if (!TagValue(QStringLiteral("Control")).trimmed().isEmpty()) {
            PostTagRow();
        } else {
            // Named in the run's summary by its place in the file, not a box of its own.
            TImportRun::Refused(QStringLiteral("%1, deal %2").arg(QFileInfo(ImportFileName).fileName()).arg(number),
                                QStringLiteral("the control number is empty; it is not imported"));
        }
        TagList.clear();
    }
    return true;
}

QString TXMLImport::TagValue(const QString& name) const {
    for (const auto& [n, v] : TagList)
        if (n == name)
            return v;
    return QString();
}

void TXMLImport::PostTagRow() {
    QString control;
    for (const auto& [n, v] : TagList)
        if (n.compare(QLatin1String("Control"), Qt::CaseInsensitive) == 0)
            control = RemoveShortSet(v);
    if (Config.ImportDialogSetting && !control.isEmpty() && Table->Locate(QStringLiteral("Control"), control))
        Table->Delete();
    Table->Append();
    if (OnNewRecord)
        OnNewRecord(*Table);
    for (const auto& [name, value] : TagList) {
        try {
            StoreFieldValue(RemoveShortSet(value), name);
        } catch (const std::exception& e) {
            LogError(QStringLiteral("Control: ") + control + QLatin1Char(' ') + QString::fromUtf8(e.what()));
        }
    }
    bool cancel = false;
    if (OnBeforePost)
        OnBeforePost(*Table, cancel);
    if (cancel) {
        Table->Cancel();
        return;
    }
    try {
        Table->Post();
    } catch (const std::exception& e) {
        LogError(QStringLiteral("Control: ") + control + QLatin1Char(' ') + QString::fromUtf8(e.what()));
        Table->Cancel();
    }
}

void TXMLImport::StoreFieldValue(const QString& value, const QString& fieldName) {
    QString v = value;
    QString name = fieldName;
    if (OnChangeFieldValue)
        OnChangeFieldValue(v, name, QChar());
    TField* field = Table->FindField(name);
    if (!field) {
        LogError(QStringLiteral("Control: %1 Field '%2' not found").arg(TagValue(QStringLiteral("Control")), name));
        return;
    }
    switch (field->DataType()) {
    case TFieldType::Short:
    case TFieldType::Integer:
        if (v.compare(QLatin1String("NaN"), Qt::CaseInsensitive) != 0)
            field->SetAsInteger(v.trimmed().toLongLong());
        break;
    case TFieldType::Float: {
        bool ok = false;
        const double d = v.trimmed().toDouble(&ok);
        field->SetAsFloat(ok ? d : 0.0);
        break;
    }
    case TFieldType::Money: {
        bool ok = false;
        const double d = v.trimmed().toDouble(&ok);
        field->SetAsMoney(ok ? qRound64(d * 100) : 0);
        break;
    }
    case TFieldType::Date:
    case TFieldType::Time:
    case TFieldType::DateTime: {
        const auto date = TLocaleFormats::StrToDate(DateToText(v));
        if (date)
            field->SetAsDate(*date);
        else
            field->Clear();
        break;
    }
    default:
        field->SetAsString(RemoveLongSet(v));
    }
    if (TField* company = Table->FindField(QStringLiteral("CompanyID")))
        if (company->AsString().isEmpty())
            company->SetAsString(QString::number(CompanyId));
}

void TXMLImport::ShowSelectionList(QWidget* parent) {
    const QStringList columns = Config.ImportDialogSelection.split(QLatin1Char(','));
    if (!Table->Active())
        Table->Open();
    TdlgImportXML dialog(SelectedControls, parent);
    dialog.Fill(TImportSelection::RowTexts(*Table, columns));
    dialog.exec();
}

void TXMLImport::getAllControls() {
    const QString first = Config.ImportDialogSelection.section(QLatin1Char(','), 0, 0);
    SelectedControls.clear();
    for (Table->First(); !Table->Eof(); Table->Next())
        if (TField* f = Table->FindField(first))
            SelectedControls += f->AsString() + QLatin1Char(',');
}
