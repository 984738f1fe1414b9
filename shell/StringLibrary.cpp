/*
 * Parses string-resource text into libraries and keeps the loaded ones in a process-wide table
 * under integer handles. FromFile hands the file's bytes to FromText, which fills a new library
 * line by line or returns null at the first bad line. Register takes ownership and issues the
 * handle; Find and HandleOf search by handle and by path. One mutex guards the table, but only
 * during each call, so a pointer from Find is valid only until UnloadAll.
 */
#include "shell/StringLibrary.h"

#include <QFile>
#include <QList>
#include <QMutex>
#include <map>

namespace {
// The line feed keeps the two parts apart: "AB" with "C" and "A" with "BC" give different keys.
QString ResourceKey(const QString& type, const QString& name) {
    return type.trimmed().toUpper() + QLatin1Char('\n') + name.trimmed().toUpper();
}

// A backslash before a character other than n, r or t yields that character itself; a single one
// at the very end of the text is kept.
QByteArray Unescape(const QByteArray& text) {
    QByteArray out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char c = text[++i];
            out += c == 'n' ? '\n' : c == 'r' ? '\r' : c == 't' ? '\t' : c;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Next only rises and UnloadAll does not reset it, so a handle from before an unload finds nothing
// instead of another library. It starts at 256, well above the handles that callers reject as not
// loaded.
struct TLoaded {
    QMutex Lock;
    std::map<int, std::unique_ptr<TStringLibrary>> Libraries;
    QHash<QString, int> ByPath;
    int Next = 0x100;
};

TLoaded& Loaded() {
    static TLoaded loaded;
    return loaded;
}
} // namespace

void TStringLibrary::AddResource(const QString& type, const QString& name, const QByteArray& bytes) {
    Resources.insert(ResourceKey(type, name), bytes);
}

std::optional<QByteArray> TStringLibrary::String(int id) const {
    const auto it = Strings.constFind(id);
    if (it == Strings.constEnd())
        return std::nullopt;
    return *it;
}

std::optional<QByteArray> TStringLibrary::Resource(const QString& type, const QString& name) const {
    const auto it = Resources.constFind(ResourceKey(type, name));
    if (it == Resources.constEnd())
        return std::nullopt;
    return *it;
}

std::unique_ptr<TStringLibrary> TStringLibrary::FromFile(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return nullptr;
    }
    return FromText(file.readAll(), error);
}

std::unique_ptr<TStringLibrary> TStringLibrary::FromText(const QByteArray& text, QString* error) {
    auto library = std::make_unique<TStringLibrary>();
    QList<QByteArray> lines = text.split('\n');
    bool inResource = false;
    QString type, name;
    QByteArray bytes;
    for (int i = 0; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        if (line.endsWith('\r'))
            line.chop(1);
        // Tested before blank and comment lines, because inside a resource those are data and must
        // be kept.
        if (inResource) {
            if (line.trimmed() == "END RESOURCE") {
                library->AddResource(type, name, bytes);
                inResource = false;
            } else {
                bytes += line + "\r\n";
            }
            continue;
        }
        const QByteArray t = line.trimmed();
        if (t.isEmpty() || t.startsWith(';'))
            continue;
        // The keyword must start the line; indented, it ends in the error below. "STRING 19002
        // 1.0.0" leaves "19002 1.0.0", which is split at its first blank. A number without text
        // stores an empty string.
        if (line.startsWith("STRING ")) {
            const QByteArray rest = line.mid(7);
            const qsizetype blank = rest.indexOf(' ');
            bool ok = false;
            const int id = (blank < 0 ? rest : rest.left(blank)).toInt(&ok);
            if (ok) {
                library->AddString(id, blank < 0 ? QByteArray() : Unescape(rest.mid(blank + 1)));
                continue;
            }
        } else if (line.startsWith("RESOURCE ")) {
            const QList<QByteArray> parts = line.mid(9).simplified().split(' ');
            if (parts.size() == 2) {
                type = QString::fromLatin1(parts[0]);
                name = QString::fromLatin1(parts[1]);
                bytes.clear();
                inResource = true;
                continue;
            }
        }
        if (error)
            *error = QStringLiteral("line %1 is not a string or resource").arg(i + 1);
        return nullptr;
    }
    if (inResource) {
        if (error)
            *error = QStringLiteral("resource %1 has no END RESOURCE line").arg(name);
        return nullptr;
    }
    return library;
}

int TStringLibrary::Register(std::unique_ptr<TStringLibrary> library, const QString& path) {
    TLoaded& l = Loaded();
    QMutexLocker lock(&l.Lock);
    const int handle = l.Next++;
    l.Libraries[handle] = std::move(library);
    // A library without a path can be reached by its handle only. A second one under the same path
    // takes over the path, while the first keeps its handle.
    if (!path.isEmpty())
        l.ByPath.insert(path, handle);
    return handle;
}

const TStringLibrary* TStringLibrary::Find(int handle) {
    TLoaded& l = Loaded();
    QMutexLocker lock(&l.Lock);
    const auto it = l.Libraries.find(handle);
    return it == l.Libraries.end() ? nullptr : it->second.get();
}

int TStringLibrary::HandleOf(const QString& path) {
    TLoaded& l = Loaded();
    QMutexLocker lock(&l.Lock);
    return l.ByPath.value(path, 0);
}

void TStringLibrary::UnloadAll() {
    TLoaded& l = Loaded();
    QMutexLocker lock(&l.Lock);
    l.Libraries.clear();
    l.ByPath.clear();
}
