#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QFileDevice;

// One Windows profile-format ini file ("[Section]" lines, then "Key=Value" lines), read and
// written by the profile rules the station's files were made with:
// - section and key names compare without regard to case; the first match wins;
// - a value read loses its surrounding blanks and one pair of enclosing quotes (" or ');
// - ReadString returns at most MaxValueLength characters;
// - integers are decimal, or hexadecimal after "0x"; anything else reads as the default.
// The file is 8-bit (Latin-1) text with CR LF line ends. Nothing is cached: every read opens
// the file, so a value written by any other object is seen at once. Every change rewrites the
// whole file to a temporary name and renames it over the old one, so a crash leaves either the
// old or the new file, never half of one. Lines the object does not change (comments, blank
// lines, foreign entries) are kept as they were.
//
// Failures: a missing file reads as empty. A change that cannot be written (folder missing,
// file read-only, disk full) throws EIniFileException "Unable to write to <file>".
// A line break inside a written value would start a new entry, so it is written as a blank.
// A key or section name that would change the file's structure (a line break anywhere, "=" in a
// key, "]" in a section, or blank) throws EIniFileException and nothing is written; so does text
// that the 8-bit file cannot hold (it would read back as "?"). Files are written owner-only.
class TProfileIniFile {
public:
    static constexpr int MaxValueLength = 2047;

    explicit TProfileIniFile(const QString& fileName);

    const QString& FileName() const { return Path; }

    // The value as read by the profile rules, whole (no length limit); nothing when absent.
    std::optional<QString> ReadValue(const QString& section, const QString& key) const;
    QString ReadString(const QString& section, const QString& key, const QString& def = QString()) const;
    int ReadInteger(const QString& section, const QString& key, int def) const;
    // Read as an integer; non-zero is true.
    bool ReadBool(const QString& section, const QString& key, bool def) const;

    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteBool(const QString& section, const QString& key, bool value);

    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;
    // Key names of a section, in file order (first spelling of each).
    QStringList ReadSection(const QString& section) const;
    QStringList ReadSections() const;
    // Key / value pairs of a section in file order.
    QList<QPair<QString, QString>> ReadSectionValues(const QString& section) const;

    // Removes the section and its keys; nothing happens when it is absent. Throws when the
    // file cannot be rewritten.
    void EraseSection(const QString& section);
    // Removes the key; reports nothing (a file that cannot be rewritten keeps the key).
    void DeleteKey(const QString& section, const QString& key);

    // The profile integer rule: decimal digits with an optional sign, or "0x" and up to eight
    // hexadecimal digits (more than two characters in all). Nothing for any other text.
    static std::optional<int> ParseInteger(const QString& text);

    // For tests: called after the new text went to the temporary file and before it replaces
    // the old file. A hook that ends the process there simulates a crash mid-write; one that
    // closes the file, a write that fails.
    using TWriteHook = std::function<void(QFileDevice&)>;
    static void SetWriteHook(TWriteHook hook);

private:
    QStringList LoadLines() const;
    void SaveLines(const QStringList& lines) const;

    QString Path;
};
