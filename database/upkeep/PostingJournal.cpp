/*
 * Keeps a small text file recording, per day and company, whether an accounting posting was
 * started or done. State reads it, MarkStarted and MarkDone replace one entry through Set, and
 * Prune drops other days. Nothing is cached: each call reads the file again, and changes rewrite
 * it whole.
 */
#include "database/upkeep/PostingJournal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include "platform/PrivateFiles.h"

namespace {
// Lines "day<TAB>company id<TAB>started|done".
QStringList ReadLines(const QString& fileName) {
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        // Lines without exactly three fields are ignored, and so vanish at the next rewrite.
        if (line.split(QLatin1Char('\t')).size() == 3)
            lines << line;
    }
    return lines;
}

bool WriteLines(const QString& fileName, const QStringList& lines) {
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    // QSaveFile writes to a temporary file, so the journal keeps its old content until the commit.
    QSaveFile out(fileName);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    for (const QString& line : lines)
        out.write(line.toUtf8() + '\n');
    return TPrivateFiles::Commit(out);
}
} // namespace

TPostingJournal::TState TPostingJournal::State(int companyId, const QString& day) const {
    TState state = psNone;
    for (const QString& line : ReadLines(FFileName)) {
        const QStringList f = line.split(QLatin1Char('\t'));
        if (f[0] != day || f[1] != QString::number(companyId))
            continue;
        // "done" wins wherever it stands, even if a "started" line for the same day and company
        // follows.
        if (f[2] == u"done")
            return psDone;
        if (f[2] == u"started")
            state = psStarted;
    }
    return state;
}

bool TPostingJournal::Set(int companyId, const QString& day, const QString& state) {
    QStringList lines = ReadLines(FFileName);
    // The closing tab belongs to the key: without it, company 1 would also match the lines of
    // company 12.
    const QString key = day + QLatin1Char('\t') + QString::number(companyId) + QLatin1Char('\t');
    lines.removeIf([&](const QString& line) { return line.startsWith(key); });
    lines << key + state;
    return WriteLines(FFileName, lines);
}

bool TPostingJournal::MarkStarted(int companyId, const QString& day) { return Set(companyId, day, QStringLiteral("started")); }
bool TPostingJournal::MarkDone(int companyId, const QString& day) { return Set(companyId, day, QStringLiteral("done")); }

bool TPostingJournal::Prune(const QString& keepDay) {
    if (!QFile::exists(FFileName))
        return true;
    QStringList lines = ReadLines(FFileName);
    // Lines of the kept day stay for all companies, whatever their state.
    lines.removeIf([&](const QString& line) { return !line.startsWith(keepDay + QLatin1Char('\t')); });
    return WriteLines(FFileName, lines);
}
