/*
 * Keeps string values by key path and name in a small ini-style text file. Each operation loads
 * the whole file into a list of entries and searches it; a change is made in that list, which Save
 * then writes back whole. Nothing is cached between calls, so an edit made to the file elsewhere
 * is seen by the next call. No lock is held between Load and Save, so writers must take turns.
 */
#include "platform/RegistryStore.h"
#include "platform/PrivateFiles.h"
#include "platform/PlatformFolders.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTextStream>

namespace {
struct TEntry {
    QString Section; // as written, compared case-insensitively
    QString Name;
    QString Value;
};

// Brings key paths to one spelling, so "/HKLM/Software/" and "HKLM\Software" name the same
// section. Letter case is left alone; comparisons ignore it.
QString NormKey(QString key) {
    key.replace('/', '\\');
    while (key.startsWith('\\'))
        key.remove(0, 1);
    while (key.endsWith('\\'))
        key.chop(1);
    return key;
}

// Keeps a value on one line of the file. The backslash itself is doubled, so a typed backslash
// followed by n stays distinct from a line break when read back.
QString Escape(const QString& value) {
    QString out;
    for (QChar c : value) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

QString Unescape(const QString& value) {
    QString out;
    for (int i = 0; i < value.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept; before a character other
        // than n or r it is dropped, which turns a doubled one back into one.
        if (value[i] == '\\' && i + 1 < value.size()) {
            const QChar n = value[++i];
            out += n == 'n' ? QChar('\n') : n == 'r' ? QChar('\r') : n;
        } else {
            out += value[i];
        }
    }
    return out;
}

bool Load(const QString& path, QList<TEntry>& entries) {
    QFile file(path);
    // A missing file counts as an empty store, so the first WriteString can create it.
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    QString section;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(';'))
            continue;
        if (trimmed.startsWith('[') && trimmed.endsWith(']')) {
            section = NormKey(trimmed.mid(1, trimmed.size() - 2));
            continue;
        }
        const int eq = line.indexOf('=');
        // Lines without "=" or with nothing before it are skipped. Only the name is trimmed: "Port
        // = 5" gives the name "Port" and the value " 5".
        if (eq <= 0)
            continue;
        entries.append({section, line.left(eq).trimmed(), Unescape(line.mid(eq + 1))});
    }
    return true;
}

bool Save(const QString& path, const QList<TEntry>& entries) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QByteArray bytes;
    QTextStream out(&bytes, QIODevice::WriteOnly);
    out.setEncoding(QStringConverter::Utf8);
    // Sections come out in order of first appearance, with entries of differently cased headings
    // gathered under the first. Comments and empty sections are not in the list and so vanish on a
    // rewrite.
    QStringList order;
    for (const TEntry& e : entries)
        if (!order.contains(e.Section, Qt::CaseInsensitive))
            order << e.Section;
    for (const QString& section : order) {
        out << '[' << section << "]\n";
        for (const TEntry& e : entries)
            if (e.Section.compare(section, Qt::CaseInsensitive) == 0)
                out << e.Name << '=' << Escape(e.Value) << '\n';
        out << '\n';
    }
    // The stream buffers its text, so bytes is complete only after this flush.
    out.flush();
    return TPrivateFiles::Write(path, bytes);
}

int Find(const QList<TEntry>& entries, const QString& key, const QString& name) {
    for (int i = 0; i < entries.size(); ++i)
        if (entries[i].Section.compare(key, Qt::CaseInsensitive) == 0 &&
            entries[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}
} // namespace

TRegistryStore::TRegistryStore() : Path(QDir(TPlatformFolders::DataRoot()).filePath("registry.ini")) {}

TRegistryStore::TRegistryStore(const QString& filePath) : Path(filePath) {}

bool TRegistryStore::ValueExists(const QString& keyPath, const QString& name) const {
    return ReadString(keyPath, name).has_value();
}

bool TRegistryStore::KeyExists(const QString& keyPath) const {
    QList<TEntry> entries;
    if (!Load(Path, entries))
        return false;
    const QString key = NormKey(keyPath);
    // Only the whole path counts: a value under "A\B" does not make "A" exist.
    for (const TEntry& e : entries)
        if (e.Section.compare(key, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

std::optional<QString> TRegistryStore::ReadString(const QString& keyPath, const QString& name) const {
    QList<TEntry> entries;
    if (!Load(Path, entries))
        return std::nullopt;
    const int i = Find(entries, NormKey(keyPath), name);
    if (i < 0)
        return std::nullopt;
    return entries[i].Value;
}

bool TRegistryStore::DeleteValue(const QString& keyPath, const QString& name) {
    QList<TEntry> entries;
    if (!Load(Path, entries))
        return false;
    const int i = Find(entries, NormKey(keyPath), name);
    if (i < 0)
        return false;
    entries.removeAt(i);
    return Save(Path, entries);
}

bool TRegistryStore::WriteString(const QString& keyPath, const QString& name, const QString& value) {
    QList<TEntry> entries;
    if (!Load(Path, entries))
        return false;
    const QString key = NormKey(keyPath);
    const int i = Find(entries, key, name);
    if (i >= 0)
        entries[i].Value = value;
    else
        entries.append({key, name, value});
    return Save(Path, entries);
}
