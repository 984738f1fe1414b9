/*
 * Turns resource libraries into texts and list items, and tells the user of failures through
 * message boxes. LoadStringLibrary yields the handle the other calls need, and LibraryOrTell
 * checks it for them. The three list loaders share LoadTable, which fetches the table and passes
 * its lines to the loader's own lambda, where the line is split and the item built.
 */
#include "shell/StringResources.h"
#include "shell/StringLibrary.h"

#include "platform/Messages.h"

#include <QDir>
#include <QFileInfo>
#include <functional>

namespace {
const int MinLoadedHandle = 33;

QString ResourceFileName(const QString& fileName) {
    const QFileInfo info(fileName);
    // Only the last three characters are replaced, so "PlatewellSr.DLL" becomes "PlatewellSr.res";
    // a name with another suffix is used as given.
    if (info.suffix().compare(QLatin1String("dll"), Qt::CaseInsensitive) == 0)
        return fileName.left(fileName.size() - 3) + QStringLiteral("res");
    return fileName;
}

const TStringLibrary* LibraryOrTell(TModuleHandle handle) {
    const TStringLibrary* library = handle >= MinLoadedHandle ? TStringLibrary::Find(handle) : nullptr;
    if (!library)
        TMessages::Instance().ShowMessage(QStringLiteral("String resource table not initialized."));
    return library;
}

// Walks a code table and hands each non-empty line to add.
void WalkTable(const QByteArray& bytes, const std::function<void(const QString&)>& add) {
    QByteArray line;
    for (const char c : bytes) {
        if (c == 26)
            break;
        // In a CR LF pair the CR hands the line over and the LF finds it empty, so it is added
        // once. Text still held when the loop ends is dropped.
        if (c == '\r' || c == '\n') {
            if (!line.isEmpty())
                add(QString::fromLatin1(line));
            line.clear();
        } else {
            line += c;
        }
    }
}

// "P,PASSENGER" gives "P" and "PASSENGER"; only the first separator counts, so "A,B,C" gives "A"
// and "B,C".
void Split(const QString& line, QChar separator, QString& a, QString& b) {
    const int at = line.indexOf(separator);
    if (at < 0) {
        a.clear();
        b = line;
    } else {
        a = line.left(at);
        b = line.mid(at + 1);
    }
}

// Common part of the three loaders: checks, clears, walks.
void LoadTable(TModuleHandle handle, const QString& resName, const QString& resType, QStringList& items,
               const std::function<void(const QString&)>& add) {
    const TStringLibrary* library = LibraryOrTell(handle);
    if (!library)
        return;
    // Cleared after the handle check but before the lookup: a bad handle leaves the caller's list
    // alone, while a missing or empty table leaves it empty.
    items.clear();
    const auto bytes = library->Resource(resType, resName);
    if (!bytes) {
        TMessages::Instance().ShowMessage(QStringLiteral("Could not find the string resource."));
        return;
    }
    if (bytes->isEmpty()) {
        TMessages::Instance().ShowMessage(QStringLiteral("No strings to load - size = 0."));
        return;
    }
    WalkTable(*bytes, add);
}
} // namespace

TModuleHandle LoadStringLibrary(const QString& path, const QString& fileName) {
    // The cleaned path is also the key in the library table, so spellings such as "a//b" and "a/b"
    // share one handle and the file is not loaded twice.
    const QString file = QDir::cleanPath(path + QLatin1Char('/') + ResourceFileName(fileName));
    if (const int handle = TStringLibrary::HandleOf(file))
        return handle;
    auto library = TStringLibrary::FromFile(file);
    if (!library) {
        TMessages::Instance().MessageDlg(QStringLiteral("Unable to load ") + file, TMsgKind::Error, TMsgButtons::Ok);
        return 0;
    }
    return TStringLibrary::Register(std::move(library), file);
}

int LoadResString(TModuleHandle handle, int id, QString& buffer, int bufferSize) {
    const TStringLibrary* library = LibraryOrTell(handle);
    if (!library)
        return 0;
    const auto text = library->String(id);
    if (!text) {
        TMessages::Instance().ShowMessage(QStringLiteral("String resource %1 not found.").arg(id));
        return 0;
    }
    if (bufferSize <= 0)
        return 0;
    // One place is held back, as for a closing zero: with bufferSize 5, "1.0.0" is copied as
    // "1.0." and 4 is returned. Latin-1 has one byte per character, so cutting bytes cuts whole
    // characters.
    buffer = QString::fromLatin1(text->left(bufferSize - 1));
    return buffer.size();
}

QString ResString(TModuleHandle handle, int id, int maxChars) {
    QString text;
    LoadResString(handle, id, text, maxChars + 1);
    return text;
}

void LoadStringListRes(TModuleHandle handle, const QString& resName, const QString& resType, bool mapList,
                       QChar separator, QStringList& items) {
    LoadTable(handle, resName, resType, items, [&](const QString& line) {
        QString a, b;
        Split(line, separator, a, b);
        items << (mapList ? b + separator + a : a);
    });
}

void LoadStringListResFlagged(TModuleHandle handle, const QString& resName, const QString& resType, int flagPos,
                              bool mapList, QChar separator, QStringList& items) {
    LoadTable(handle, resName, resType, items, [&](const QString& line) {
        // Only the first dash ends the flags. With a comma as separator, "YN-P,PASSENGER" at
        // flagPos 1 adds "P", or "PASSENGER,P" with mapList; at flagPos 2 it adds nothing.
        const int dash = line.indexOf(QLatin1Char('-'));
        if (dash <= 0)
            return;
        const QString flags = line.left(dash);
        if (flagPos < 1 || flagPos > flags.size() || flags.at(flagPos - 1) != QLatin1Char('Y'))
            return;
        QString a, b;
        Split(line.mid(dash + 1), separator, a, b);
        items << (mapList ? b + separator + a : a);
    });
}

void LoadStringListResTabbed(TModuleHandle handle, const QString& resName, const QString& resType, bool pair,
                             bool mapList, QChar separator, QStringList& items) {
    LoadTable(handle, resName, resType, items, [&](const QString& line) {
        QString a, b;
        Split(line, separator, a, b);
        // mapList is tested first, so it wins when pair is set as well.
        if (mapList)
            items << b + QLatin1Char('\t') + a;
        else if (pair)
            items << a + QLatin1Char('\t') + b;
        else
            items << a;
    });
}
