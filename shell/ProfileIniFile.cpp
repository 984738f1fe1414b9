/*
 * Reads and edits profile-format ini files as plain lists of lines. Each read or edit loads the
 * file afresh, finds the section with FindSection and the key with FindKey, and a writer changes
 * just the lines concerned before SaveLines puts the whole list back. Comments, blank lines and
 * the order of entries therefore survive an edit, and changes made on disk by others are seen at
 * the next call. Names are compared without regard to case, and the first match counts.
 */
#include "shell/ProfileIniFile.h"
#include "platform/Latin1.h"
#include "platform/PrivateFiles.h"
#include "shell/Errors.h"

#include <QFile>
#include <QFileInfo>

namespace {
// One hook shared by all TProfileIniFile objects; SaveLines hands it to the file writer at each
// save.
TProfileIniFile::TWriteHook& WriteHook() {
    static TProfileIniFile::TWriteHook hook;
    return hook;
}

// "[name]" -> name; nothing when the line is no section header.
std::optional<QString> SectionName(const QString& line) {
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return std::nullopt;
    // Text after the first "]" is ignored and blanks inside the brackets are trimmed: "[ Main ] x"
    // names "Main".
    const int close = t.indexOf(QLatin1Char(']'));
    if (close < 0)
        return std::nullopt;
    return t.mid(1, close - 1).trimmed();
}

bool IsComment(const QString& line) { return line.trimmed().startsWith(QLatin1Char(';')); }

// Key of an entry line; nothing for blank lines, comments and lines without "=".
std::optional<QString> KeyName(const QString& line) {
    if (IsComment(line))
        return std::nullopt;
    // The first "=" separates key and value, so "a=b=c" is key "a" with value "b=c".
    const int eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return std::nullopt;
    return line.left(eq).trimmed();
}

// Expects a line KeyName has accepted. Blanks around the value are trimmed first, then one pair of
// matching quotes is removed, so quoted text keeps its inner blanks. The size test stops a lone
// quote from counting as both ends of a pair.
QString EntryValue(const QString& line) {
    QString value = line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && value.back() == first)
            value = value.mid(1, value.size() - 2);
    }
    return value;
}

bool Same(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// [begin, end) line range of the section's body (after its header); begin = -1 when absent.
struct TRange {
    // For the lines "[A]", "x=1", "[B]", section A has Header 0, Begin 1 and End 2.
    int Header = -1;
    int Begin = -1;
    int End = -1;
};

TRange FindSection(const QStringList& lines, const QString& section) {
    TRange range;
    for (int i = 0; i < lines.size(); ++i) {
        const auto name = SectionName(lines[i]);
        if (!name)
            continue;
        // Tested before the name is compared, so whichever header comes next ends the section,
        // even one that repeats its name.
        if (range.Header >= 0) {
            range.End = i;
            return range;
        }
        if (Same(*name, section)) {
            range.Header = i;
            range.Begin = i + 1;
        }
    }
    if (range.Header >= 0)
        range.End = lines.size();
    return range;
}

int FindKey(const QStringList& lines, const TRange& range, const QString& key) {
    // An absent section has Begin -1; the i >= 0 test then skips the loop and gives "not found",
    // so callers need no check of their own.
    for (int i = range.Begin; i >= 0 && i < range.End; ++i) {
        const auto name = KeyName(lines[i]);
        if (name && Same(*name, key))
            return i;
    }
    return -1;
}

bool HasLineBreak(const QString& text) {
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}

// A name that would read back as something else, or make lines of its own, is never written.
void CheckSection(const QString& section) {
    // A "]" would end the name early: "a]b" would read back as "a".
    if (HasLineBreak(section) || section.contains(QLatin1Char(']')))
        throw EIniFileException(QStringLiteral("Invalid section name \"%1\": it may not hold a line break or \"]\"")
                                    .arg(section.simplified()));
    // The file is saved as Latin-1, where other characters would be lost, so such a name is
    // refused before anything is written.
    const QString bad = TLatin1::UnstorableMessage(QStringLiteral("section name"), section);
    if (!bad.isEmpty())
        throw EIniFileException(bad);
}

void CheckKey(const QString& key) {
    // Trimmed because KeyName and SectionName trim too: a blank before "[" or ";" would not stop
    // the line from being taken for a header or a comment.
    const QString t = key.trimmed();
    if (HasLineBreak(key) || key.contains(QLatin1Char('=')) || t.startsWith(QLatin1Char('[')) ||
        t.startsWith(QLatin1Char(';')))
        throw EIniFileException(QStringLiteral("Invalid key name \"%1\": it may not hold a line break or \"=\", "
                                               "nor start with \"[\" or \";\"")
                                    .arg(key.simplified()));
    const QString bad = TLatin1::UnstorableMessage(QStringLiteral("key name"), key);
    if (!bad.isEmpty())
        throw EIniFileException(bad);
}

QString OneLine(QString text) {
    // The pair goes first so that it becomes one blank instead of two.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}
} // namespace

TProfileIniFile::TProfileIniFile(const QString& fileName) : Path(fileName) {}

void TProfileIniFile::SetWriteHook(TWriteHook hook) { WriteHook() = std::move(hook); }

QStringList TProfileIniFile::LoadLines() const {
    QFile file(Path);
    // An unnamed file or one that cannot be opened reads as having no lines, so readers fall back
    // to their defaults.
    if (Path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromLatin1(file.readAll());
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    // Text ending in a line break splits into one empty piece too many. Without dropping it, each
    // load and save would add a blank line at the end.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

void TProfileIniFile::SaveLines(const QStringList& lines) const {
    const QString failure = QStringLiteral("Unable to write to %1").arg(Path);
    if (Path.isEmpty())
        throw EIniFileException(failure);
    const QFileInfo info(Path);
    // A file marked read-only stays untouched even for a user whom the system would let write.
    if (info.exists() && (!info.isWritable() || !(info.permissions() & QFileDevice::WriteOwner)))
        throw EIniFileException(failure);
    QByteArray bytes;
    // Each line gets CR LF, so a file with other line ends is converted by its first save.
    for (const QString& line : lines) {
        bytes += line.toLatin1();
        bytes += "\r\n";
    }
    if (!TPrivateFiles::Write(Path, bytes, WriteHook()))
        throw EIniFileException(failure);
}

// An absent key gives nothing, while a key with an empty value gives an empty string; ReadString
// and ValueExists rely on the difference. The value is not cut to MaxValueLength here.
std::optional<QString> TProfileIniFile::ReadValue(const QString& section, const QString& key) const {
    const QStringList lines = LoadLines();
    const int i = FindKey(lines, FindSection(lines, section), key);
    if (i < 0)
        return std::nullopt;
    return EntryValue(lines[i]);
}

QString TProfileIniFile::ReadString(const QString& section, const QString& key, const QString& def) const {
    const auto value = ReadValue(section, key);
    return value ? value->left(MaxValueLength) : def;
}

std::optional<int> TProfileIniFile::ParseInteger(const QString& text) {
    const QString t = text.trimmed();
    bool ok = false;
    // "0x" with no digits after it falls through to the decimal parse and is refused there.
    if (t.size() > 2 && t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        const QString digits = t.mid(2);
        // Eight hex digits fill 32 bits; longer text is refused even when the extra digits are
        // zeros.
        if (digits.size() > 8)
            return std::nullopt;
        const uint value = digits.toUInt(&ok, 16);
        if (!ok)
            return std::nullopt;
        // The bits are taken over as they are, so "0xFFFFFFFF" gives -1 and "0x10" gives 16.
        return static_cast<int>(value);
    }
    // Trailing text or a number beyond the int range makes this fail, so "12abc" is not read as
    // 12.
    const int value = t.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

int TProfileIniFile::ReadInteger(const QString& section, const QString& key, int def) const {
    const auto value = ReadValue(section, key);
    if (!value)
        return def;
    return ParseInteger(*value).value_or(def);
}

bool TProfileIniFile::ReadBool(const QString& section, const QString& key, bool def) const {
    const auto value = ReadValue(section, key);
    if (!value)
        return def;
    // "2" counts as true; a word such as "true" is no number and gives def.
    const auto number = ParseInteger(*value);
    return number ? *number != 0 : def;
}

void TProfileIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    // The names and the value are checked before the file is loaded, so a refused write leaves it
    // untouched.
    CheckSection(section);
    CheckKey(key);
    const QString bad = TLatin1::UnstorableMessage(key, value);
    if (!bad.isEmpty())
        throw EIniFileException(bad);
    QStringList lines = LoadLines();
    const QString entry = key + QLatin1Char('=') + OneLine(value);
    const TRange range = FindSection(lines, section);
    if (range.Header < 0) {
        // A new section goes to the end of the file, set off by a blank line unless the file is
        // empty or already ends in one.
        if (!lines.isEmpty() && !lines.back().trimmed().isEmpty())
            lines << QString();
        lines << QLatin1Char('[') + section + QLatin1Char(']') << entry;
    } else if (const int i = FindKey(lines, range, key); i >= 0) {
        // Keeps the key as the file spells it and replaces the value. KeyName cannot be
        // empty-handed here, since FindKey matched this very line.
        lines[i] = *KeyName(lines[i]) + QLatin1Char('=') + OneLine(value);
    } else {
        int at = range.End;
        // Steps back over the blank lines before the next section, so the new entry joins the
        // existing ones. With "[A]", "x=1", a blank line and "[B]", End is 3 and the entry goes in
        // at 2. Stopping at Begin keeps it below the header of an empty section.
        while (at > range.Begin && lines[at - 1].trimmed().isEmpty())
            --at;
        lines.insert(at, entry);
    }
    SaveLines(lines);
}

void TProfileIniFile::WriteInteger(const QString& section, const QString& key, int value) {
    WriteString(section, key, QString::number(value));
}

void TProfileIniFile::WriteBool(const QString& section, const QString& key, bool value) {
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TProfileIniFile::SectionExists(const QString& section) const {
    return FindSection(LoadLines(), section).Header >= 0;
}

bool TProfileIniFile::ValueExists(const QString& section, const QString& key) const {
    return ReadValue(section, key).has_value();
}

QStringList TProfileIniFile::ReadSection(const QString& section) const {
    QStringList keys;
    for (const auto& pair : ReadSectionValues(section))
        keys << pair.first;
    return keys;
}

QStringList TProfileIniFile::ReadSections() const {
    QStringList sections;
    for (const QString& line : LoadLines()) {
        const auto name = SectionName(line);
        // Sections that repeat a name in another case are listed once, in the first spelling.
        if (name && !sections.contains(*name, Qt::CaseInsensitive))
            sections << *name;
    }
    return sections;
}

QList<QPair<QString, QString>> TProfileIniFile::ReadSectionValues(const QString& section) const {
    const QStringList lines = LoadLines();
    const TRange range = FindSection(lines, section);
    QList<QPair<QString, QString>> values;
    QStringList seen;
    for (int i = range.Begin; i >= 0 && i < range.End; ++i) {
        const auto name = KeyName(lines[i]);
        // Repeated keys are skipped so that the list shows the same first value ReadValue would
        // find. Lines with nothing before the "=" are left out.
        if (!name || name->isEmpty() || seen.contains(*name, Qt::CaseInsensitive))
            continue;
        seen << *name;
        values.append({*name, EntryValue(lines[i])});
    }
    return values;
}

void TProfileIniFile::EraseSection(const QString& section) {
    QStringList lines = LoadLines();
    const TRange range = FindSection(lines, section);
    // With no such section the file is not rewritten.
    if (range.Header < 0)
        return;
    int end = range.End;
    // Removes the header and everything up to the next header, including comments and blank lines.
    lines.erase(lines.begin() + range.Header, lines.begin() + end);
    SaveLines(lines);
}

void TProfileIniFile::DeleteKey(const QString& section, const QString& key) {
    QStringList lines = LoadLines();
    const int i = FindKey(lines, FindSection(lines, section), key);
    // Returning here also avoids creating a file just to delete a key from it.
    if (i < 0)
        return;
    lines.removeAt(i);
    try {
        SaveLines(lines);
    } catch (const EIniFileException&) {
        // Deleting a key reports nothing; the key simply stays.
    }
}
