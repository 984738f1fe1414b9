/*
 * Cuts and cleans text, writes dates, handles folders, guards against a second copy of the program
 * and derives the hardware code. The routines keep no state between calls, except for the
 * previous-instance guard: IsPrevInstance stores the names it acquires in one process-wide list
 * that ReleasePrevInstanceLocks empties, both under the same mutex. The two field readers share
 * one walk over the text and the two date writers one digit writer, so a change in either shared
 * routine reaches both of its callers.
 */
#include "shell/Helpers.h"
#include "shell/ProfileIniFile.h"

#include "platform/MachineIdentity.h"
#include "platform/PlatformFolders.h"
#include "platform/SingleInstance.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <list>

namespace {
// The shared walk of GetField and GetQuotedField: [start, end) of field n.
QString FieldOf(const QString& text, int n, QChar delimiter, bool quoted) {
    if (n < 1)
        return QString();
    int start = 0;
    int end = text.size();
    bool inQuotes = false;
    // n counts down at each delimiter that splits: while it stays above 0 the next field starts
    // behind the delimiter, and at 0 the field ends before it. For "a/b/c" and n = 2 the first "/"
    // sets start to 2 and the second sets end to 3, which gives "b".
    for (int i = 0; i < text.size() && n > 0; ++i) {
        const QChar c = text.at(i);
        if (quoted && c == QLatin1Char('"'))
            inQuotes = !inQuotes;
        if (c == delimiter && !inQuotes) {
            --n;
            if (n > 0)
                start = i + 1;
            else
                end = i;
        }
    }
    // The last field has no delimiter behind it, so n stops at 1 there and end still holds the
    // text size. A larger n means the text has too few fields.
    if (n > 1)
        return QString();
    return text.mid(start, end - start);
}
} // namespace

QString GetField(const QString& text, int n, QChar delimiter) { return FieldOf(text, n, delimiter, false); }

QString GetQuotedField(const QString& text, int n, QChar delimiter) {
    const QString field = FieldOf(text, n, delimiter, true);
    if (field.startsWith(QLatin1Char('"')))
        return field.size() <= 2 ? QString() : field.mid(1, field.size() - 2);
    return field;
}

void StripChars(QString& text, const QString& chars) {
    for (const QChar c : chars)
        text.remove(c);
}

void TrimTrailingBlanks(QString& text) {
    int end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
        --end;
    text.truncate(end);
}

int CountChar(const QString& text, QChar c) { return text.count(c, Qt::CaseInsensitive); }

// As "$%.2f" would print it, without parsing a format for every amount of a report.
QString FormatDollars(double amount) { return QLatin1Char('$') + QString::number(amount, 'f', 2); }

namespace {
QString DateDigits(const QDate& date, bool monthFirst) {
    if (!date.isValid())
        return QString();
    const int year = date.year();
    // The digit positions below have room for exactly four year digits, so other years go to Qt's
    // formatter.
    if (year < 1 || year > 9999)
        return date.toString(monthFirst ? QStringLiteral("MM/dd/yyyy") : QStringLiteral("yyyyMMdd"));
    QString text(monthFirst ? 10 : 8, Qt::Uninitialized);
    QChar* out = text.data();
    // Fills width places from the right, with leading zeros, then moves out past them: put(3, 2)
    // writes "03".
    auto put = [&out](int value, int width) {
        for (int i = width - 1; i >= 0; --i, value /= 10)
            out[i] = QChar(u'0' + value % 10);
        out += width;
    };
    if (monthFirst) {
        put(date.month(), 2);
        *out++ = u'/';
        put(date.day(), 2);
        *out++ = u'/';
        put(year, 4);
    } else {
        put(year, 4);
        put(date.month(), 2);
        put(date.day(), 2);
    }
    return text;
}
} // namespace

QString DateYmd(const QDate& date) { return DateDigits(date, false); }

QString DateMdy(const QDate& date) { return DateDigits(date, true); }

QString AddBackslash(const QString& path) {
    if (path.endsWith(QLatin1Char('/')))
        return path;
    return path + QLatin1Char('/');
}

bool MakeDir(const QString& path) {
    if (path.isEmpty())
        return false;
    return QDir().mkpath(path);
}

void DeleteFolderFiles(const QString& folder) {
    QDir dir(folder);
    // Qt takes an empty path as the working directory, so without the test on folder an empty
    // argument would delete the files there.
    if (folder.isEmpty() || !dir.exists())
        return;
    const auto files = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& file : files)
        QFile::remove(file.absoluteFilePath());
}

std::unique_ptr<TProfileIniFile> GetProgramIni() {
    return std::make_unique<TProfileIniFile>(QDir(TPlatformFolders::ProgramFolder()).filePath(QStringLiteral("Platewell.ini")));
}

namespace {
// Held for the life of the process, like the semaphore handle of the first copy.
struct THeldNames {
    QMutex Lock;
    std::list<std::unique_ptr<TSingleInstance>> Held;
};

THeldNames& HeldNames() {
    static THeldNames names;
    return names;
}
} // namespace

void ReleasePrevInstanceLocks() {
    QMutexLocker guard(&HeldNames().Lock);
    HeldNames().Held.clear();
}

bool IsPrevInstance(const QString& windowTitle, const QString& semaphoreName) {
    QMutexLocker guard(&HeldNames().Lock);
    auto& held = HeldNames().Held;
    // The name is cut to 256 characters, so names that differ only after that count as the same.
    auto instance = std::make_unique<TSingleInstance>(semaphoreName.left(256));
    if (instance->Acquire()) {
        // Moving the instance into the list keeps it alive after this call; left in the local
        // pointer it would be destroyed on return.
        held.push_back(std::move(instance));
        return false;
    }
    TSingleInstance::RequestRaise(windowTitle.left(256));
    return true;
}

quintptr CharToObject(QChar c) { return static_cast<quintptr>(c.unicode()); }

QChar ObjectToChar(quintptr value) { return QChar(static_cast<ushort>(value & 0xFF)); }

// Each output byte depends on all the bytes before it. Serial 0x12345678 with seed 0x5A runs 5A^78
// = 22, 22^56 = 74, 74^34 = 40, 40^12 = 52 and gives "22744052".
QString HardwareIdFromSerial(std::optional<quint32> serial) {
    if (!serial || *serial == 0xFFFFFFFFu)
        return QStringLiteral("BAD CODE");
    quint8 running = HardwareIdSeed;
    QString code;
    for (int i = 0; i < 4; ++i) {
        running ^= static_cast<quint8>((*serial >> (8 * i)) & 0xFF);
        // The zero fill keeps two digits per byte, so the code has a fixed length of eight.
        code += QStringLiteral("%1").arg(running, 2, 16, QLatin1Char('0')).toUpper();
    }
    return code;
}

QString GetHardwareId() { return HardwareIdFromSerial(TMachineIdentity().VolumeSerial()); }
