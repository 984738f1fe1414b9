/*
 * Moves finished deals into an archive, purges aged rows and old log lines of one company, and
 * keeps its logo rows and files in step. The row passes share one path: open the tables on the
 * company folder, set a filter, collect bookmarks of the matching rows, then work through that
 * list. Registration and inquiry passes hand the list to a batch runner that commits in groups and
 * falls back to single rows on failure, while inventory commits one series at a time. Station
 * type, age limits and batch size come from the settings given at construction. The archive purge
 * sees a deal only after the registration move has put it there.
 */
#include "database/upkeep/DataMaintenance.h"

#include <QMultiHash>

#include <QDir>
#include <algorithm>
#include <QFileInfo>
#include <QFile>
#include <QHash>
#include "platform/PrivateFiles.h"

#include "database/catalogue/MarlowTableType.h"
#include "database/catalogue/RecUtils.h"
#include "database/catalogue/RecordCopy.h"
#include "database/engine/Database.h"
#include "database/engine/DatabaseError.h"
#include "database/engine/Table.h"
#include "database/engine/Transaction.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "shell/LogFile.h"

namespace {
// The folder selects the database and kind selects the table name, and both have to be set before
// Open. A failure to open is not caught here, so it reaches the caller of the public operation.
void OpenOn(TTable& t, const QString& folder, int kind) {
    t.SetDatabaseName(folder);
    t.SetTableName(MarlowTableName(kind));
    t.Open();
}

// An EDatabaseError carries its text as a QString and is read through Message(). Other exceptions
// offer only what(), which is taken as text in the local 8-bit encoding.
QString Reason(const std::exception& e) {
    if (auto* d = dynamic_cast<const EDatabaseError*>(&e))
        return d->Message();
    return QString::fromLocal8Bit(e.what());
}

// Walks the rows that pass the filter in force at the time of the call and leaves the cursor at
// the end. Collecting the bookmarks first lets callers delete or move rows afterwards without
// disturbing the walk that finds them.
QList<TBookmark> Marks(TTable& t) {
    QList<TBookmark> marks;
    for (t.First(); !t.Eof(); t.Next())
        marks.append(t.GetBookmark());
    return marks;
}

bool TitleClerkOrSingle(int stationType) { return stationType == 0 || stationType == 2 || stationType == 3; }
} // namespace

void TDataMaintenance::Info(const QString& text) {
    if (Log)
        Log->Write(text, mtInformation);
}

void TDataMaintenance::Error(const QString& text) {
    if (Log)
        Log->Write(text, mtError);
}

// Tries a whole batch in one transaction and repeats it row by row when something throws. Since
// work may run twice for the same mark, it must change nothing but what the rollback undoes. An
// exception thrown by reset or afterBatch is not caught here and ends the pass.
void TDataMaintenance::InBatches(TTable& table, const QList<TBookmark>& marks,
                                 const std::function<void(const TBookmark&)>& work, const std::function<void()>& reset,
                                 const std::function<void()>& afterBatch) {
    // At least 1, because a DealBatch of 0 would leave start where it is and the loop would not
    // end.
    const qsizetype size = std::max(1, Settings.DealBatch);
    // With 1200 marks and a batch of 500, start takes 0, 500 and 1000, and mid() gives 500, 500
    // and the remaining 200 marks. An empty list does no work and makes no afterBatch call.
    for (qsizetype start = 0; start < marks.size(); start += size) {
        const QList<TBookmark> batch = marks.mid(start, size);
        try {
            TTransaction tx(*table.Database());
            for (const TBookmark& mark : batch)
                work(mark);
            tx.Commit();
        } catch (const std::exception&) {
            // The batch rolled back; row by row, so only the failing rows stay behind.
            reset();
            for (const TBookmark& mark : batch) {
                try {
                    // One transaction for each row, so a failing row undoes its own changes and
                    // the rows committed before it stay done.
                    TTransaction tx(*table.Database());
                    work(mark);
                    tx.Commit();
                } catch (const std::exception& e) {
                    Error(QStringLiteral("Database error: ") + Reason(e));
                    // The failed row may have left a table in the middle of an edit. It has to be
                    // browsing again before the next mark is tried.
                    reset();
                }
            }
        }
        // Also runs after a batch that was repeated row by row, even if some of its rows were
        // skipped.
        if (afterBatch)
            afterBatch();
    }
}

// The caller must have the filter switched on already, because the marks are taken here and decide
// what is deleted. Without a filter the whole table would go.
void TDataMaintenance::DeleteRows(TTable& table) {
    InBatches(
        table, Marks(table),
        [&](const TBookmark& mark) {
            table.GotoBookmark(mark);
            table.Delete();
        },
        [&] { table.Refresh(); });
}

void TDataMaintenance::UpdateRegT(const QString& companyFolder) {
    const int st = Settings.StationType;
    if (!TitleClerkOrSingle(st) && st != 1)
        return;
    TTable reg, arch;
    OpenOn(reg, companyFolder, ttReg);
    OpenOn(arch, companyFolder, ttRegPurge);
    try {
        if (st == 1)
            reg.SetFilter(QStringLiteral("TransactionStatus <> 'I' AND TransactionStatus <> 'F' AND "
                                         "TransactionStatus <> 'E' AND TransactionStatus <> 'N'"));
        else
            reg.SetFilter(
                QStringLiteral("TransactionStatus = 'T' OR TransactionStatus = 'X' OR TransactionStatus = 'Y'"));
        reg.SetFiltered(true);
    } catch (const EDatabaseError& e) {
        // Without its filter the pass would take every deal: nothing moves.
        TMessages::Instance().MessageDlg(e.Message(), TMsgKind::Error, TMsgButtons::Ok);
        return;
    }
    if (st == 1) {
        DeleteRows(reg);
        return;
    }
    TTable reg2, reg2Arch;
    OpenOn(reg2, companyFolder, ttReg2);
    OpenOn(reg2Arch, companyFolder, ttReg2Purge);
    // The archived copies and the companion rows are found through one pass over each table: a
    // search per deal would read the whole table each time.
    auto byControl = [](TTable& t) {
        // When a Control occurs more than once, insert replaces the earlier bookmark, so the last
        // row in table order is the one found.
        QHash<QString, TBookmark> rows;
        for (t.First(); !t.Eof(); t.Next())
            rows.insert(t.FieldByName("Control").AsString(), t.GetBookmark());
        return rows;
    };
    // Both lookups are built before the first move. They describe the tables as they stood then
    // and do not learn of rows the pass itself adds.
    const QHash<QString, TBookmark> archived = byControl(arch);
    const QHash<QString, TBookmark> companions = byControl(reg2);
    auto move = [&](const TBookmark& mark) {
        reg.GotoBookmark(mark);
        const QString control = reg.FieldByName("Control").AsString();
        // The older archived row of this Control is deleted before the new one is appended. Both
        // steps share the transaction, so a failed append brings the old row back.
        if (const auto it = archived.constFind(control); it != archived.cend()) {
            arch.GotoBookmark(*it);
            arch.Delete();
        }
        reg.LoadAllFields();
        MoveAppendDataSetRecord(reg, arch);
        // A deal without a companion row moves alone; that is not an error.
        if (const auto it = companions.constFind(control); it != companions.cend()) {
            reg2.GotoBookmark(*it);
            reg2.LoadAllFields();
            MoveAppendDataSetRecord(reg2, reg2Arch);
        }
    };
    // A rolled-back deal stays where it was; the tables go back to browsing what is stored.
    auto reset = [&] {
        for (TTable* t : {&reg, &arch, &reg2, &reg2Arch}) {
            // A failure between the start of an append and its post leaves a table out of browse
            // state. The half-made row is cancelled first, and then Refresh reads what is stored.
            if (t->State() != TDataSetState::Browse)
                t->Cancel();
            t->Refresh();
        }
    };
    InBatches(reg, Marks(reg), move, reset, [&] {
        if (OnDeal)
            OnDeal();
    });
}

void TDataMaintenance::PurgeRegTPurge(const QString& companyFolder) {
    if (!TitleClerkOrSingle(Settings.StationType))
        return;
    Info(QStringLiteral("Purging registration transactions greater than %1 days old from: %2")
             .arg(Settings.RegPurgeDays)
             .arg(companyFolder));
    // Year, month and day with leading zeros make text that sorts in date order, so the filter can
    // compare strings. The comparison is strict: with a limit of 60, a deal dated exactly 60 days
    // back stays and one dated 61 days back goes.
    const QString cutOff = TClock::Instance().Now().addDays(-Settings.RegPurgeDays).toString(QStringLiteral("yyyyMMdd"));
    TTable arch, arch2;
    OpenOn(arch, companyFolder, ttRegPurge);
    OpenOn(arch2, companyFolder, ttReg2Purge);
    // A purged deal's companion rows go with it, in the same transaction.
    QMultiHash<QString, TBookmark> companions;
    // One Control may have several companion rows here, so a multi-hash keeps them all. The move
    // in UpdateRegT follows a single companion for each deal instead.
    for (arch2.First(); !arch2.Eof(); arch2.Next())
        companions.insert(arch2.FieldByName("Control").AsString(), arch2.GetBookmark());
    arch.SetFilter(QStringLiteral("DMVDate < :cutoff"), {{QStringLiteral("cutoff"), cutOff}});
    arch.SetFiltered(true);
    InBatches(
        arch, Marks(arch),
        [&](const TBookmark& mark) {
            arch.GotoBookmark(mark);
            // Read before the delete, because afterwards the cursor no longer stands on this row
            // and its Control could not be used to find the companions.
            const QString control = arch.FieldByName("Control").AsString();
            arch.Delete();
            for (const TBookmark& companion : companions.values(control)) {
                arch2.GotoBookmark(companion);
                arch2.Delete();
            }
        },
        [&] {
            // A rollback can bring rows back in both tables, so both are read again.
            arch.Refresh();
            arch2.Refresh();
        });
}

// Runs at every station type. With InquiryPurgeDays at 0 the cut-off is today, so the inquiries
// dated before today go and those of today stay.
void TDataMaintenance::PurgeInquiry(const QString& companyFolder) {
    Info(QStringLiteral("Purging inquiry records greater than %1 days old from %2")
             .arg(Settings.InquiryPurgeDays)
             .arg(companyFolder));
    const QString cutOff =
        TClock::Instance().Now().addDays(-Settings.InquiryPurgeDays).toString(QStringLiteral("yyyyMMdd"));
    TTable inq;
    OpenOn(inq, companyFolder, ttInqArchive);
    // The date compares as the text it is stored as, quoted or not.
    inq.SetFilter(QStringLiteral("DMVDate < :cutoff"), {{QStringLiteral("cutoff"), cutOff}});
    inq.SetFiltered(true);
    DeleteRows(inq);
}

// Goes through the spent series one by one and deletes a series with its items only when the items
// selected for this station add up to the series' own count. A series that fails is logged and
// left whole, and the next one is tried.
void TDataMaintenance::PurgeInventory(const QString& companyFolder) {
    Info(QStringLiteral("Purging inventory records greater than %1 days old from: %2")
             .arg(Settings.InventoryPurgeDays)
             .arg(companyFolder));
    const int st = Settings.StationType;
    // Only the program's own station types select the items of a series; any other would
    // count, and delete, every item row of the company.
    if (st != 1 && !TitleClerkOrSingle(st))
        return;
    // A real date here, not yyyyMMdd text as in the other purges, since it is bound against
    // IvModDate as a date.
    const QDate cutOff = TClock::Instance().Now().addDays(-Settings.InventoryPurgeDays).date();
    TTable master, detail;
    OpenOn(master, companyFolder, ttIvMaster);
    OpenOn(detail, companyFolder, ttIvDetail);
    master.SetFilter(QStringLiteral("IvModDate < :cutoff AND (IvAvailable = 0) AND (IvUnassigned = 0) AND "
                                    "(IvAssigned = 0)"),
                     {{QStringLiteral("cutoff"), cutOff}});
    master.SetFiltered(true);
    for (const TBookmark& mark : Marks(master)) {
        try {
            master.GotoBookmark(mark);
            const qint64 masterId = master.FieldByName("MasterIdCode").AsInteger();
            QVariantMap params{{QStringLiteral("id"), masterId}};
            if (TitleClerkOrSingle(st))
                detail.SetFilter(QStringLiteral("IvMasterID = :id AND (IvStat = 'M' OR IvStat = 'D' OR IvStat = 'R' OR "
                                                "IvStat = 'T')"),
                                 params);
            else
                detail.SetFilter(QStringLiteral("IvMasterID = :id AND IvStat <> 'A'"), params);
            detail.SetFiltered(true);
            // With an IvCount of 50 and 48 selected items, two items are missing or in another
            // state, and the series stays. With 50 selected it goes. A count of 0 with no items
            // also matches, and then the master row is deleted alone.
            if (master.FieldByName("IvCount").AsInteger() != detail.RecordCount())
                continue;
            // The items and their master go together, so a failure on the last item cannot leave a
            // series with part of its items.
            TTransaction tx(*master.Database());
            for (const TBookmark& item : Marks(detail)) {
                detail.GotoBookmark(item);
                detail.Delete();
            }
            master.Delete();
            tx.Commit();
        } catch (const EDatabaseError& e) {
            Error(QStringLiteral("Database error: ") + e.Message());
            master.Refresh();
            detail.Refresh();
        }
    }
}

void TDataMaintenance::PurgeAccounting(const QString& companyFolder) {
    if (PurgeAcct)
        PurgeAcct(companyFolder);
}

// Decides for each line whether it stays, then writes the kept lines back. A line without a date
// takes the fate of the dated line above it, which keeps multi-line entries together. A file that
// cannot be opened is left as it is.
void TDataMaintenance::PurgeLog(const QString& LogName, const QDateTime& PurgeDate, const QString& dateFormat) {
    QFile in(LogName);
    if (!in.open(QIODevice::ReadOnly))
        return;
    const QByteArray text = in.readAll();
    in.close();
    QList<QByteArray> lines = text.split('\n');
    // Text ending in a newline splits into one extra empty piece at the end. Keeping it would add
    // a blank line at each rewrite.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // Fate of each line: a dated line by its date; an undated one goes with the entry above it
    // (the first entry's fate for lines above it, removal when there is no dated line).
    QList<int> fate(lines.size(), -1);  // 1 keep, 0 remove, -1 undecided
    int current = -1;
    for (int i = 0; i < lines.size(); ++i) {
        QString line = QString::fromLatin1(lines[i]);
        // The carriage return is cut only from the copy used for parsing; the bytes written back
        // still have it. Left on, it would spoil the date of a line that holds nothing else.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString first = line.section(QLatin1Char(' '), 0, 0);
        const QDate date = QDate::fromString(first, dateFormat);
        // A line that begins with a tab counts as a continuation. Dates compare from midnight, so
        // a PurgeDate at 15:00 on the 10th removes the entries of the 10th and keeps those of the
        // 11th.
        if (date.isValid() && !line.startsWith(QLatin1Char('\t')))
            current = PurgeDate >= QDateTime(date, QTime(0, 0)) ? 0 : 1;
        fate[i] = current;
    }
    int firstFate = 0;
    // Looks for the first decided fate, which the lines above the first dated one share. Fates of
    // -1, -1, 0, 1 drop the first three lines and keep the last; -1, -1, 1 keep all three.
    for (int f : fate)
        if (f >= 0) {
            firstFate = f;
            break;
        }
    QByteArray out;
    for (int i = 0; i < lines.size(); ++i)
        if ((fate[i] < 0 ? firstFate : fate[i]) == 1)
            out += lines[i] + '\n';
    TPrivateFiles::Write(LogName, out);
}

bool TDataMaintenance::Exists(const QString& companyFolder, const QString& table) {
    return TDatabase::Resolve(companyFolder).TableExists(table);
}

void TDataMaintenance::BackupLogo(const QString& companyFolder) {
    if (!Exists(companyFolder, MarlowTableName(ttLogo)) || !Exists(companyFolder, MarlowTableName(ttLogoBck)))
        return;
    TTable logo, backup;
    OpenOn(logo, companyFolder, ttLogo);
    OpenOn(backup, companyFolder, ttLogoBck);
    // Emptying and refilling the backup share one transaction, so a copy that fails halfway leaves
    // the former backup rows in place.
    TTransaction tx(*logo.Database());
    backup.EmptyTable();
    backup.Refresh();
    for (logo.First(); !logo.Eof(); logo.Next())
        TRecUtils::AppendRecord(logo, backup);
    tx.Commit();
}

void TDataMaintenance::DeleteLogo(const QString& companyFolder) {
    if (!Exists(companyFolder, MarlowTableName(ttLogo)))
        return;
    // The copy comes first: if it throws, the method ends here and the logo rows are still there.
    BackupLogo(companyFolder);
    TTable logo;
    OpenOn(logo, companyFolder, ttLogo);
    logo.EmptyTable();
}

// Adds rows to those already in the table and does not clear it. LogoIds of "A||B" gives two rows,
// A and B, because empty parts are skipped; their paths end in Logo/A.JPG and Logo/B.JPG, and both
// get the same Default. One transaction covers all the ids.
void TDataMaintenance::UpdateLogo(const QString& companyFolder, const QString& LogoIds, const QString& Default) {
    if (!Exists(companyFolder, MarlowTableName(ttLogo)))
        return;
    TTable logo;
    OpenOn(logo, companyFolder, ttLogo);
    const QString folder = QDir(companyFolder).filePath(QStringLiteral("Logo")) + QLatin1Char('/');
    TTransaction tx(*logo.Database());
    for (const QString& id : LogoIds.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        logo.Append();
        logo.FieldByName("LogoId").SetAsString(id);
        logo.FieldByName("Path").SetAsString(folder + id + QStringLiteral(".JPG"));
        logo.FieldByName("Default").SetAsString(Default);
        logo.Post();
    }
    tx.Commit();
}

void TDataMaintenance::GetLogoInfo(const QString& companyFolder, QStringList& list) {
    if (!Exists(companyFolder, MarlowTableName(ttLogo)))
        return;
    TTable logo;
    OpenOn(logo, companyFolder, ttLogo);
    for (logo.First(); !logo.Eof(); logo.Next())
        list.append(logo.FieldByName("LogoId").AsString() + QLatin1Char('|') + logo.FieldByName("Path").AsString() +
                    QLatin1Char('|') + logo.FieldByName("Default").AsString());
}

// Works in three steps: rows from the backup table, files from the ".bck" folder, then a check
// that a picture is really there. An exception ends the work quietly, and steps already done are
// not taken back.
void TDataMaintenance::RestoreBackupLogo(const QString& companyFolder) {
    try {
        if (!Exists(companyFolder, MarlowTableName(ttLogo)))
            return;
        const QString logoFolder = QDir(companyFolder).filePath(QStringLiteral("Logo"));
        TTable logo;
        OpenOn(logo, companyFolder, ttLogo);
        logo.EmptyTable();
        logo.Refresh();
        if (Exists(companyFolder, MarlowTableName(ttLogoBck))) {
            TTable backup;
            OpenOn(backup, companyFolder, ttLogoBck);
            for (backup.First(); !backup.Eof(); backup.Next())
                TRecUtils::AppendRecord(backup, logo);
        }
        // Copied files replace those of the same name; other files in the logo folder stay.
        if (QFileInfo(logoFolder).isDir() && QFileInfo(logoFolder + QStringLiteral(".bck")).isDir())
            CopyFolder(logoFolder + QStringLiteral(".bck/*.*"), logoFolder);
        // The files decide, not the rows. Restored rows would point at pictures that do not exist,
        // so they are replaced by a single default row.
        if (QDir(logoFolder).entryList({QStringLiteral("*.JPG")}, QDir::Files).isEmpty()) {
            logo.EmptyTable();
            logo.Refresh();
            logo.Append();
            logo.FieldByName("LogoId").SetAsString(Settings.DefaultLogoId);
            logo.FieldByName("Path").SetAsString(logoFolder + QLatin1Char('/') + Settings.DefaultLogoId +
                                                 QStringLiteral(".JPG"));
            logo.FieldByName("Default").SetAsString(QStringLiteral("Y"));
            logo.Post();
            if (!Settings.ProgramLogoFolder.isEmpty())
                CopyFolder(QDir(Settings.ProgramLogoFolder).filePath(QStringLiteral("*.*")), logoFolder);
        }
    } catch (const std::exception&) {
        // The logo update goes on with what it has.
    }
}

bool TDataMaintenance::CopyFolder(const QString& sFrom, const QString& sTo) {
    const QFileInfo from(sFrom);
    QString mask = from.fileName();
    // Qt matches "*.*" only against names that contain a dot; "*" also takes files without an
    // extension.
    if (mask == u"*.*")
        mask = QStringLiteral("*");
    const QDir source(from.path());
    if (!source.exists() || !QDir().mkpath(sTo))
        return false;
    bool ok = true;
    for (const QFileInfo& f : source.entryInfoList({mask}, QDir::Files)) {
        const QString target = QDir(sTo).filePath(f.fileName());
        // QFile::copy refuses to overwrite, so the old file has to go first.
        QFile::remove(target);
        // The copy stands to the left of &&, so it is still tried after an earlier file has
        // failed.
        ok = QFile::copy(f.absoluteFilePath(), target) && ok;
    }
    return ok;
}
