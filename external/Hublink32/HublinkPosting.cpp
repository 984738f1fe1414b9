/*
 * Turns a customer's business day into journal lines and into the request texts that carry them.
 * Lines is the centre: it merges the fees set through SetHostFees with the lines stored in the
 * day's entry file, and both HasFees and Request work from its result. AddLine and Clear change
 * only the file. SetHostFees therefore has to be called before Lines, HasFees or Request if the
 * host's fees are to count.
 */
#include "external/Hublink32/HublinkPosting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include "external/Hublink32/HublinkSettings.h"

namespace {
QString Esc(const QString& s) { return s.toHtmlEscaped(); }
// Letters, digits, underscore and hyphen only, so a key used in a file name cannot hold a path
// separator or a dot.
bool PlainKey(const QString& s) {
    static const QRegularExpression plain("^[A-Za-z0-9_-]{1,32}$");
    return plain.match(s).hasMatch();
}
} // namespace

// Only a reference is kept, so the settings object must outlive this one.
THublinkPosting::THublinkPosting(const THublinkSettings& settings) : Settings(settings) {}

// " ab12 " and "20240305" give Postings/AB12_20240305.txt under the library folder. A key that
// PlainKey rejects gives an empty string, which callers treat as failure.
QString THublinkPosting::EntryFile(const QString& cmf, const QString& voucherDate) const {
    const QString c = cmf.trimmed().toUpper(), d = voucherDate.trimmed();
    if (!PlainKey(c) || !PlainKey(d))
        return QString();
    return QDir(Settings.Folder()).filePath("Postings/" + c + "_" + d + ".txt");
}

// Host fees of 1500 and 2500 cents give two STATE FEES debits and one CASH credit of 4000, so this
// part of the entry balances. The stored lines follow in file order.
QList<THublinkPosting::TLine> THublinkPosting::Lines(const QString& cmf, const QString& voucherDate) const {
    QList<TLine> lines;
    qint64 total = 0;
    for (const THostFee& fee : HostFees) {
        lines << TLine{"STATE FEES", fee.Cents, 0, "Deal " + fee.Control};
        total += fee.Cents;
    }
    if (total != 0)
        lines << TLine{"CASH", 0, total, "State fees of the day"};
    QFile f(EntryFile(cmf, voucherDate));
    // A day without an entry file is normal and has the host's fees alone.
    if (!f.open(QIODevice::ReadOnly))
        return lines;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QStringList parts = QString::fromLatin1(raw).trimmed().split(',');
        // Also skips the empty piece that split leaves after the last line end.
        if (parts.size() < 3)
            continue;
        TLine line;
        line.Account = parts[0].trimmed();
        line.Debit = parts[1].trimmed().toLongLong();
        line.Credit = parts[2].trimmed().toLongLong();
        // The description is the last field and may contain commas: "A,100,0,x,y" gives "x,y".
        line.Description = parts.mid(3).join(',').trimmed();
        lines << line;
    }
    return lines;
}

// A comma in the account would shift the amounts when Lines splits the record, and a line end in
// either text would break it in two. Commas in the description are allowed because Lines joins
// them again.
bool THublinkPosting::AddLine(const QString& cmf, const QString& voucherDate, const TLine& line, QString* error) const {
    const QString path = EntryFile(cmf, voucherDate);
    if (path.isEmpty() || line.Account.contains(',') || line.Account.contains('\n') || line.Description.contains('\n')) {
        if (error)
            *error = "Invalid customer number, date, account or description.";
        return false;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    QByteArray content;
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly))
        content = existing.readAll();
    existing.close();
    content += QString("%1,%2,%3,%4\n").arg(line.Account).arg(line.Debit).arg(line.Credit).arg(line.Description).toLatin1();
    // The whole file is rewritten through QSaveFile, which replaces the old one only at commit, so
    // a failed write leaves the earlier lines in place.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(content) != content.size() || !out.commit()) {
        if (error)
            *error = "Cannot write " + path;
        return false;
    }
    return true;
}

// Lines whose debit and credit are both zero do not count as something to post.
bool THublinkPosting::HasFees(const QString& cmf, const QString& voucherDate) const {
    for (const TLine& l : Lines(cmf.trimmed(), voucherDate.trimmed()))
        if (l.Debit != 0 || l.Credit != 0)
            return true;
    return false;
}

// Eight characters are taken as yyyymmdd, so "20240305" is shown as 03/05/2024; text of another
// length is shown as it is.
QString THublinkPosting::NothingToPostMessage(const QString& voucherDate) {
    const QString d = voucherDate.trimmed();
    const QString shown = d.size() == 8 ? d.mid(4, 2) + "/" + d.mid(6, 2) + "/" + d.left(4) : d;
    return "There are no fees of " + shown + " to post: no journal entry was made.";
}

// A missing file counts as success, since the day is then already clear. Fees set through
// SetHostFees are not touched.
bool THublinkPosting::Clear(const QString& cmf, const QString& voucherDate) const {
    const QString path = EntryFile(cmf, voucherDate);
    return !path.isEmpty() && (!QFile::exists(path) || QFile::remove(path));
}

QByteArray THublinkPosting::Request(TStep step, const QString& cmf, const QString& voucherDate, const QString& kind) const {
    // Indexed by TStep, so the order must match the enum, including the Document entry that
    // returns before the lookup.
    static const char* const names[] = {"AI_VALID_USER", "AI_PST_START", "AI_PST_DETAIL", "AI_PST_MarlowDOC",
                                        "AI_PST_COMMIT", "AI_PST_ERROR"};
    const QString c = cmf.trimmed(), d = voucherDate.trimmed(), k = kind.trimmed();
    if (step == Document)
        return QString("AI_PST_MarlowDOC %1 %2 %3\r\n").arg(c, d, k).toLatin1();
    const QList<TLine> lines = Lines(c, d);
    qint64 debit = 0, credit = 0;
    for (const TLine& l : lines) {
        debit += l.Debit;
        credit += l.Credit;
    }
    QString body = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n";
    body += QString("<Request Step=\"%1\">\r\n").arg(QLatin1String(names[step]));
    body += QString("<CMF>%1</CMF><VoucherDate>%2</VoucherDate><Interface>%3</Interface>\r\n").arg(Esc(c), Esc(d), Esc(k));
    if (step == Detail || step == Commit || step == Error)
        body += "<TransID>sTransIDs</TransID>\r\n";
    if (step == Detail) {
        for (const TLine& l : lines)
            body += QString("<Line Account=\"%1\" Debit=\"%2\" Credit=\"%3\" Description=\"%4\"/>\r\n")
                        .arg(Esc(l.Account)).arg(l.Debit).arg(l.Credit).arg(Esc(l.Description));
        // The credit total goes out negated, unlike the Credit attribute of each line: a total of
        // 4000 is written as -4000.
        body += QString("<DebitAmt>%1</DebitAmt><CreditAmt>%2</CreditAmt>\r\n").arg(debit).arg(credit == 0 ? 0 : -credit);
    }
    if (step == Start && k == "RR") {
        body += QString("<RequestData><StoreNo>%1</StoreNo><DMSRecKey>%2</DMSRecKey><CreditAmt>%3</CreditAmt>"
                        "<DebitAmt>%4</DebitAmt><TimeStampDate>sTimeStampDates</TimeStampDate>"
                        "<TimeStampTime>sTimeStampTimes</TimeStampTime></RequestData>\r\n")
                    .arg(Esc(c), Esc(d)).arg(credit == 0 ? 0 : -credit).arg(debit);
        body += QString("<Echo>StoreNo=%1 DMSRecKey=%2</Echo>\r\n").arg(Esc(c), Esc(d));
    }
    body += "</Request>\r\n";
    // Latin-1 matches the encoding named in the XML declaration.
    return body.toLatin1();
}

// Values outside 1 to 3, and a missing setting, become 0, for which ForcedMessage returns an empty
// string.
int THublinkPosting::Forced(const THublinkSettings& settings, const char* key) {
    const int value = settings.Number(QString("Posting/") + key, 0);
    return value >= 1 && value <= 3 ? value : 0;
}

QString THublinkPosting::ForcedMessage(int result) {
    switch (result) {
    case 1: return "The posting host could not process the request.";
    case 2: return "The posting application failed.";
    case 3: return "The posting application refused the request.";
    default: return QString();
    }
}
