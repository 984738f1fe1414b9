/*
 * Decides whether the settings file can be relied on, moves a bad one aside and words the notice
 * for the clerk. Judge returns a state and, for an unreadable file, a reason; that result and the
 * path from KeepAside are what Message turns into text. None of the three calls another, so the
 * caller keeps the order: judge, rename, then tell.
 */
#include "shell/SettingsFileCheck.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/Clock.h"

TSettingsFileCheck::TResult TSettingsFileCheck::Judge(const QString& file) {
    TResult result;
    const QFileInfo info(file);
    if (!info.exists()) {
        result.State = TState::Missing;
        return result;
    }
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        result.State = TState::Unreadable;
        result.Reason = QStringLiteral("it cannot be opened (%1)").arg(f.errorString());
        return result;
    }
    const QByteArray bytes = f.readAll();
    // A file of nothing but blanks and line ends holds no settings either, so it counts as missing
    // and gets no reason.
    if (bytes.trimmed().isEmpty()) {
        result.State = TState::Missing;
        return result;
    }
    for (char c : bytes) {
        // Without the cast a Latin-1 letter such as 0xE9 would be negative where char is signed,
        // fall below 0x20 and make a good file look binary.
        const auto b = static_cast<unsigned char>(c);
        if ((b < 0x20 && b != '\t' && b != '\r' && b != '\n') || b == 0x7F) {
            result.State = TState::Unreadable;
            result.Reason = QStringLiteral("it holds bytes that are not text");
            return result;
        }
    }
    bool section = false;
    bool entries = false;
    const QList<QByteArray> lines = bytes.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (line.startsWith('[')) {
            if (!line.contains(']')) {
                result.State = TState::Unreadable;
                result.Reason = QStringLiteral("line %1 is a broken section line").arg(i + 1);
                return result;
            }
            section = true;
        } else if (!line.isEmpty() && !line.startsWith(';')) {
            entries = true;
        }
    }
    // Decided after the last line, so entries above the first section line pass as long as some
    // section follows; a file of comments alone is sound.
    if (entries && !section) {
        result.State = TState::Unreadable;
        result.Reason = QStringLiteral("it has no section");
    }
    return result;
}

QString TSettingsFileCheck::KeepAside(const QString& file) {
    const QString stamp = TClock::Instance().Now().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    QString target = file + QStringLiteral(".unreadable-") + stamp;
    // Two renames within one second share a stamp: the second gets "-2", and so on up to "-999".
    for (int n = 2; QFileInfo::exists(target) && n < 1000; ++n)
        target = file + QStringLiteral(".unreadable-%1-%2").arg(stamp).arg(n);
    // rename() of QFile never replaces an existing file.
    return QFile::rename(file, target) ? target : QString();
}

QString TSettingsFileCheck::Message(const QString& file, const TResult& result, const QString& keptAs) {
    const QString name = QDir::toNativeSeparators(file);
    // Name and reason go into one arg() call, so a percent sign and digit in the path is not taken
    // for the place of the reason.
    QString text = result.State == TState::Missing
                       ? QStringLiteral("The station's settings file %1 is missing.").arg(name)
                       : QStringLiteral("The station's settings file %1 could not be read: %2.")
                             .arg(name, result.Reason);
    text += QStringLiteral(
        "\n\nThe station starts from its default settings: check Tools > Options (backup directory, "
        "deal import, daily processing) and the user id at the logon.");
    if (!keptAs.isEmpty())
        text += QStringLiteral("\nThe unreadable file was kept as %1 for support.")
                    .arg(QDir::toNativeSeparators(keptAs));
    else if (result.State == TState::Unreadable)
        text += QStringLiteral("\nThe unreadable file could not be renamed; it stays where it is.");
    return text;
}
