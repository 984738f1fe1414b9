/*
 * Turns the first worksheet of a zipped workbook into a list of rows, each a map from column to
 * text. ReadFirstSheet drives the steps: ReadPart unpacks a part, FirstSheetPart follows the
 * workbook's relation id to the sheet's name, ParseSharedStrings builds the string table, and
 * ParseSheet resolves cells against it, so the table must be complete before the sheet is parsed.
 * The parsers walk the XML forward once and keep their place in flags. Whatever fails on the way
 * yields no rows at all, with one reason for the caller.
 */
#include "plugins/QZ_XLS/XlsxSheetReader.h"

#include <QFile>

#include <cmath>

#include <libxml/xmlreader.h>
#include <zip.h>

namespace {

// Entity substitution and DTD loading happen only when their own options are set, so their absence
// here matters. The parser's messages are silenced; a failure shows in the reader's return code
// instead.
const int ParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
// Bounds the unpacked size of one part. It also keeps every part's size within int, which the
// casts for xmlReaderForMemory depend on.
constexpr zip_uint64_t MaxPart = 16 * 1024 * 1024;

// A part of the workbook read whole, or why it was not.
struct TPart {
    // Missing is kept apart from the failures because a workbook may lack shared strings, whereas
    // a part that is there but cannot be read refuses it.
    enum TState { Read, Missing, TooLarge, Unreadable } State = Missing;
    QByteArray Data;
};

// Checks the size the archive states before any memory is taken, then demands exactly that many
// bytes. Data is filled only when State is Read.
TPart ReadPart(zip_t* z, const QString& name) {
    TPart part;
    zip_stat_t st;
    const QByteArray n = name.toUtf8();
    if (zip_stat(z, n.constData(), 0, &st) != 0)
        return part;
    // libzip marks in valid which fields it filled; without this flag st.size means nothing and
    // could not be held against the bound.
    if (!(st.valid & ZIP_STAT_SIZE)) {
        part.State = TPart::Unreadable;
        return part;
    }
    if (st.size > MaxPart) {
        part.State = TPart::TooLarge;
        return part;
    }
    // Set ahead of the attempt, so that each early return below reports the failure and only a
    // full read changes it.
    part.State = TPart::Unreadable;
    zip_file_t* f = zip_fopen(z, n.constData(), 0);
    if (!f)
        return part;
    part.Data.resize(qsizetype(st.size));
    const zip_int64_t read = zip_fread(f, part.Data.data(), st.size);
    zip_fclose(f);
    // Catches both a short read and the -1 of a failed one. The partly filled buffer is emptied so
    // that no caller can parse half a part.
    if (read != zip_int64_t(st.size)) {
        part.Data.clear();
        return part;
    }
    part.State = TPart::Read;
    return part;
}

// Why a part that is not read refuses the workbook; what names the part in the reason.
QString PartRefusal(const TPart& part, const QString& what) {
    // Callers come here only when State is not Read, so the default case stands for Missing. The
    // bound is shown in whole megabytes: 16 * 1024 * 1024 / (1024 * 1024) gives 16.
    switch (part.State) {
    case TPart::TooLarge:
        return QStringLiteral("%1 is larger than the %2 MB a deal workbook may hold").arg(what).arg(MaxPart / (1024 * 1024));
    case TPart::Unreadable:
        return QStringLiteral("%1 cannot be read").arg(what);
    default:
        return QStringLiteral("%1 is missing").arg(what);
    }
}

// The name comes without its namespace prefix, so "x:row" and "row" compare alike. The reader owns
// the returned string, which is copied here and not freed.
QString Local(xmlTextReaderPtr r) {
    return QString::fromUtf8(reinterpret_cast<const char*>(xmlTextReaderConstLocalName(r)));
}
// Unlike the names above, the attribute value is a copy that belongs to the caller and must be
// freed. An absent attribute gives an empty string.
QString Attr(xmlTextReaderPtr r, const char* name) {
    xmlChar* v = xmlTextReaderGetAttribute(r, reinterpret_cast<const xmlChar*>(name));
    const QString s = v ? QString::fromUtf8(reinterpret_cast<const char*>(v)) : QString();
    xmlFree(v);
    return s;
}

// The first sheet's part name from the workbook and its relations.
std::optional<QString> FirstSheetPart(const QByteArray& workbook, const QByteArray& rels) {
    QString relId;
    xmlTextReaderPtr r = xmlReaderForMemory(workbook.constData(), int(workbook.size()), nullptr, nullptr, ParseOptions);
    if (!r)
        return std::nullopt;
    int rc;
    // The loop ends once an id is found, which makes the first sheet element with one the chosen
    // sheet. Comparing local names finds "r:id" under any prefix, while "sheetId" does not match.
    while ((rc = xmlTextReaderRead(r)) == 1 && relId.isEmpty())
        if (xmlTextReaderNodeType(r) == XML_READER_TYPE_ELEMENT && Local(r) == QLatin1String("sheet"))
            for (int ok = xmlTextReaderMoveToFirstAttribute(r); ok == 1; ok = xmlTextReaderMoveToNextAttribute(r))
                if (Local(r) == QLatin1String("id"))
                    relId = QString::fromUtf8(reinterpret_cast<const char*>(xmlTextReaderConstValue(r)));
    xmlFreeTextReader(r);
    if (relId.isEmpty())
        return std::nullopt;
    QString target;
    r = xmlReaderForMemory(rels.constData(), int(rels.size()), nullptr, nullptr, ParseOptions);
    if (!r)
        return std::nullopt;
    while (xmlTextReaderRead(r) == 1)
        if (xmlTextReaderNodeType(r) == XML_READER_TYPE_ELEMENT && Local(r) == QLatin1String("Relationship") &&
            Attr(r, "Id") == relId)
            target = Attr(r, "Target");
    xmlFreeTextReader(r);
    // Part names are looked up literally in the archive, so a target with parent steps is refused
    // and not resolved.
    if (target.isEmpty() || target.contains(QLatin1String("..")))
        return std::nullopt;
    // A leading slash means the path counts from the archive's root; otherwise it is relative to
    // "xl/". Both "/xl/worksheets/sheet1.xml" and "worksheets/sheet1.xml" give
    // "xl/worksheets/sheet1.xml".
    if (target.startsWith(QLatin1Char('/')))
        return target.mid(1);
    return QStringLiteral("xl/") + target;
}

} // namespace

// Reads the letters as a number in base 26 with digits 1 to 26, then subtracts one. "AB12" gives
// 1, then 1 * 26 + 2 = 28, so column 27. Lower-case letters do not count.
int TXlsxSheetReader::ColumnOf(const QString& reference) {
    int column = 0;
    int letters = 0;
    for (const QChar c : reference) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) {
            column = column * 26 + (c.unicode() - 'A' + 1);
            // Three letters reach at most 18278, so stopping at a fourth keeps the sum far from
            // overflowing on a long reference.
            if (++letters > 3)
                return -1;
        } else {
            break;
        }
    }
    return letters ? column - 1 : -1;
}

std::optional<QString> TXlsxSheetReader::IntegralText(const QString& text) {
    bool ok = false;
    const double d = text.toDouble(&ok);
    // The range is tested before the conversion: a double outside qint64 has no integer.
    if (!ok || !std::isfinite(d) || std::fabs(d) >= 1e15 || d != std::trunc(d))
        return std::nullopt;
    // Below 10^15 a double holds every integer exactly, so the digits are those of the cell.
    // Leading zeros and a fraction of zeros vanish: "007" gives "7" and "12.0" gives "12".
    return QString::number(qint64(d));
}

// Cells refer to these strings by position, so each item must add exactly one entry, even an empty
// one. *error is set only for the count limit; on malformed XML it stays untouched and the caller
// words the reason.
std::optional<QStringList> TXlsxSheetReader::ParseSharedStrings(const QByteArray& xml, QString* error) {
    QStringList strings;
    xmlTextReaderPtr r = xmlReaderForMemory(xml.constData(), int(xml.size()), nullptr, nullptr, ParseOptions);
    if (!r)
        return std::nullopt;
    QString current;
    bool inItem = false, inText = false, inPhonetic = false;
    int rc;
    while ((rc = xmlTextReaderRead(r)) == 1) {
        const int type = xmlTextReaderNodeType(r);
        if (type == XML_READER_TYPE_ELEMENT) {
            const QString name = Local(r);
            // The reader reports no end element for a self-closed one, so the flags below are
            // raised only for elements that will be closed.
            const bool empty = xmlTextReaderIsEmptyElement(r);
            if (name == QLatin1String("si")) {
                if (strings.size() >= MaxSharedStrings) {
                    if (error)
                        *error = QStringLiteral("the workbook has more than %1 shared strings").arg(MaxSharedStrings);
                    xmlFreeTextReader(r);
                    return std::nullopt;
                }
                current.clear();
                inItem = true;
                // Without this entry every later string would move down one place and cells would
                // show their neighbour's text.
                if (empty) {
                    strings << QString();
                    inItem = false;
                }
            } else if (name == QLatin1String("rPh")) {
                // Phonetic runs hold reading aids in text elements of their own; they are left out
                // so that they do not mix with the string itself.
                inPhonetic = !empty;
            } else if (name == QLatin1String("t")) {
                inText = !empty;
            }
        } else if (type == XML_READER_TYPE_END_ELEMENT) {
            const QString name = Local(r);
            if (name == QLatin1String("si") && inItem) {
                strings << current;
                inItem = false;
            } else if (name == QLatin1String("t")) {
                inText = false;
            } else if (name == QLatin1String("rPh")) {
                inPhonetic = false;
            }
        } else if ((type == XML_READER_TYPE_TEXT || type == XML_READER_TYPE_SIGNIFICANT_WHITESPACE ||
                    type == XML_READER_TYPE_CDATA) &&
                   inItem && inText && !inPhonetic) {
            // Appended, not assigned: an item with formatted runs has several text elements, and
            // all of them make up one string.
            current += QString::fromUtf8(reinterpret_cast<const char*>(xmlTextReaderConstValue(r)));
        }
    }
    xmlFreeTextReader(r);
    // The reader ends with 0 at the end of the document and a negative value on an error, so a
    // table cut short by bad XML is dropped whole.
    if (rc != 0)
        return std::nullopt;
    return strings;
}

// Collects a cell's text piece by piece and settles its value when the cell closes, since its type
// decides how the text is read. Rows are kept in the order met; their own row numbers are not
// read, so a gap in the numbering leaves no empty entry.
std::optional<QList<TXlsxSheetReader::TRow>> TXlsxSheetReader::ParseSheet(const QByteArray& xml,
                                                                          const QStringList& sharedStrings,
                                                                          QString* error) {
    QList<TRow> rows;
    xmlTextReaderPtr r = xmlReaderForMemory(xml.constData(), int(xml.size()), nullptr, nullptr, ParseOptions);
    if (!r)
        return std::nullopt;
    TRow row;
    bool inRow = false, inCell = false, inValue = false, inInline = false;
    QString cellType, cellText, cellRef, refusal;
    int cellColumn = -1, nextColumn = 0;
    int rc;
    bool bad = false;
    // Used for closed and self-closed rows alike, so empty rows also count towards the limit.
    const auto addRow = [&] {
        if (rows.size() >= MaxRows) {
            refusal = QStringLiteral("the sheet has more than %1 rows").arg(MaxRows);
            bad = true;
            return;
        }
        rows << row;
    };
    // Testing bad first ends the walk at the first refusal, so refusal keeps the reason that
    // stopped it.
    while (!bad && (rc = xmlTextReaderRead(r)) == 1) {
        const int type = xmlTextReaderNodeType(r);
        if (type == XML_READER_TYPE_ELEMENT) {
            const QString name = Local(r);
            const bool empty = xmlTextReaderIsEmptyElement(r);
            if (name == QLatin1String("row")) {
                row.clear();
                nextColumn = 0;
                inRow = !empty;
                if (empty)
                    addRow();
            } else if (name == QLatin1String("c") && inRow) {
                cellType = Attr(r, "t");
                const QString ref = Attr(r, "r");
                // A cell without a reference follows the one before it: after "C5", which is
                // column 2, it lands in column 3.
                cellColumn = ref.isEmpty() ? nextColumn : ColumnOf(ref);
                // Names the cell in a later refusal, counted from 1. The current row is not in the
                // list yet, hence the added one.
                cellRef = ref.isEmpty() ? QStringLiteral("%1 of row %2").arg(cellColumn + 1).arg(rows.size() + 1) : ref;
                if (cellColumn < 0) {
                    refusal = QStringLiteral("cell reference %1 is not readable").arg(ref.left(12));
                    bad = true;
                } else if (cellColumn >= MaxColumns) {
                    refusal = QStringLiteral("cell %1 lies beyond the %2 columns of a deal sheet")
                                  .arg(ref.isEmpty() ? QString::number(cellColumn + 1) : ref.left(12))
                                  .arg(MaxColumns);
                    bad = true;
                }
                nextColumn = cellColumn + 1;
                cellText.clear();
                inCell = !empty;
            } else if (name == QLatin1String("v") && inCell) {
                // Only the value element is collected; the text of a formula element beside it is
                // passed over, which leaves the stored result.
                inValue = !empty;
            } else if (name == QLatin1String("is") && inCell) {
                inInline = !empty;
            } else if (name == QLatin1String("t") && inInline) {
                inValue = !empty;
            }
        } else if (type == XML_READER_TYPE_END_ELEMENT) {
            const QString name = Local(r);
            if (name == QLatin1String("v") || name == QLatin1String("t")) {
                inValue = false;
            } else if (name == QLatin1String("is")) {
                inInline = false;
            } else if (name == QLatin1String("c") && inCell) {
                QString value = cellText;
                if (cellType == QLatin1String("s")) {
                    bool ok = false;
                    // Here the cell's text is a position in the table, not a value: "2" stands for
                    // the third string.
                    const int index = cellText.trimmed().toInt(&ok);
                    if (!ok || index < 0 || index >= sharedStrings.size()) {
                        // A cell whose string is not there is refused, not read as empty.
                        refusal = QStringLiteral("cell %1 refers to shared string %2 of the %3 the workbook holds")
                                      .arg(cellRef.left(12), cellText.trimmed().left(12))
                                      .arg(sharedStrings.size());
                        bad = true;
                        break;
                    }
                    value = sharedStrings[index];
                } else if (cellType.isEmpty() || cellType == QLatin1String("n")) {
                    // Only number cells are rewritten. A fraction such as "1.25" has no integral
                    // form and keeps its text as written, as do cells of other types.
                    if (const auto digits = IntegralText(cellText))
                        value = *digits;
                }
                // When two cells claim the same column the later one counts, and an empty later
                // one removes the earlier value.
                if (value.isEmpty())
                    row.remove(cellColumn);
                else
                    row.insert(cellColumn, value);
                inCell = false;
            } else if (name == QLatin1String("row") && inRow) {
                addRow();
                inRow = false;
            }
        } else if ((type == XML_READER_TYPE_TEXT || type == XML_READER_TYPE_SIGNIFICANT_WHITESPACE ||
                    type == XML_READER_TYPE_CDATA) &&
                   inValue) {
            cellText += QString::fromUtf8(reinterpret_cast<const char*>(xmlTextReaderConstValue(r)));
        }
    }
    xmlFreeTextReader(r);
    // Rows already gathered are given up too, so a sheet that breaks off halfway is never taken
    // for a shorter one.
    if (bad || rc != 0) {
        if (error && !refusal.isEmpty())
            *error = refusal;
        return std::nullopt;
    }
    return rows;
}

std::optional<QList<TXlsxSheetReader::TRow>> TXlsxSheetReader::ReadFirstSheet(const QString& path, QString* error) {
    auto fail = [error](const QString& why) -> std::optional<QList<TRow>> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    int err = 0;
    // A file that is absent, locked or no zip archive gets the same reason, since the code in err
    // is not passed on.
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!z)
        return fail(QStringLiteral("not a workbook"));
    // Closes the archive on every return below. Discarding, not closing normally, means that
    // nothing is ever written back to the workbook.
    struct TClose {
        zip_t* Z;
        ~TClose() { zip_discard(Z); }
    } close{z};
    const TPart workbook = ReadPart(z, QStringLiteral("xl/workbook.xml"));
    if (workbook.State != TPart::Read)
        return fail(PartRefusal(workbook, QStringLiteral("the workbook part")));
    const TPart rels = ReadPart(z, QStringLiteral("xl/_rels/workbook.xml.rels"));
    if (rels.State != TPart::Read)
        return fail(PartRefusal(rels, QStringLiteral("the workbook part")));
    const auto part = FirstSheetPart(workbook.Data, rels.Data);
    if (!part)
        return fail(QStringLiteral("the workbook has no sheet"));
    // A workbook without shared strings has none; one whose shared strings cannot be read whole
    // is refused, never read with its strings empty.
    QStringList shared;
    const TPart sharedXml = ReadPart(z, QStringLiteral("xl/sharedStrings.xml"));
    if (sharedXml.State == TPart::Read) {
        QString why;
        const auto parsed = ParseSharedStrings(sharedXml.Data, &why);
        if (!parsed)
            return fail(why.isEmpty() ? QStringLiteral("the shared strings are not readable") : why);
        shared = *parsed;
    } else if (sharedXml.State != TPart::Missing) {
        return fail(PartRefusal(sharedXml, QStringLiteral("the shared strings part")));
    }
    const TPart sheet = ReadPart(z, *part);
    if (sheet.State != TPart::Read)
        return fail(PartRefusal(sheet, QStringLiteral("the first sheet")));
    // Stays empty when the XML itself is malformed; the general reason then takes its place.
    QString why;
    const auto rows = ParseSheet(sheet.Data, shared, &why);
    if (!rows)
        return fail(why.isEmpty() ? QStringLiteral("the first sheet is not readable") : why);
    return rows;
}
