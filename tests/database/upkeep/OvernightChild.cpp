// Runs the daily maintenance run over a prepared data folder, for the kill tests: the parent
// names a kill point ("backup", "deal", "restore", "posting" and the n-th time it is reached)
// in PW_KILL_AT; there the child writes the file PW_KILL_MARKER and waits to be killed.
//
//   pw_overnight_child <data folder> <log folder> <dealer file>
//
// Companies are the rows of the data folder's table QzFlags (Id, Name, Done). PW_FAIL_COMPANY
// makes that company's data maintenance fail after its deals were moved. The accounting posting
// appends "company day" to the dealer file (standing for the dealer's system). Exit code 0 when
// the run's result is 1, 2 when it is 2.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <csignal>
#include <optional>
#include <cstdio>
#include <stdexcept>
#include <unistd.h>

#include "database/catalogue/MarlowTableType.h"
#include "database/engine/Database.h"
#include "database/engine/Table.h"
#include "database/upkeep/OvernightRun.h"
#include "database/upkeep/OvernightUpkeep.h"
#include "platform/Clock.h"
#include "shell/LogFile.h"

namespace {
QString KillPhase;
int KillAt = 0;
int Reached = 0;
QString Phase;

// Counts the visits of the current phase; at the chosen one, tells the parent and waits.
void Point(const QString& phase) {
    if (phase != KillPhase || ++Reached != KillAt)
        return;
    QFile marker(QString::fromLocal8Bit(qgetenv("PW_KILL_MARKER")));
    if (marker.open(QIODevice::WriteOnly)) {
        marker.write(phase.toUtf8());
        marker.close();
    }
    for (;;)
        ::pause();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: pw_overnight_child <data folder> <log folder> <dealer file>\n");
        return 64;
    }
    const QString data = QString::fromLocal8Bit(argv[1]);
    const QString logs = QString::fromLocal8Bit(argv[2]);
    const QString dealer = QString::fromLocal8Bit(argv[3]);
    const QStringList kill = QString::fromLocal8Bit(qgetenv("PW_KILL_AT")).split(QLatin1Char(':'));
    if (kill.size() == 2) {
        KillPhase = kill[0];
        KillAt = kill[1].toInt();
    }
    const int failCompany = qEnvironmentVariableIntValue("PW_FAIL_COMPANY");
    TFixedClock clock(QDateTime(QDate(2026, 12, 17), QTime(2, 30)));
    TClock::Install(&clock);

    int current = 0;
    auto folder = [&] { return QDir(data).filePath(QStringLiteral("Company %1").arg(current)); };
    TOvernightServices s;
    s.Companies = [&] {
        QList<TOvernightCompany> list;
        TTable t;
        t.SetDatabaseName(data);
        t.SetTableName(QStringLiteral("QzFlags"));
        t.Open();
        for (t.First(); !t.Eof(); t.Next())
            list.append({t.FieldByName("Id").AsInteger(), t.FieldByName("Name").AsString()});
        return list;
    };
    auto flag = [&](std::optional<bool> set) {
        TTable t;
        t.SetDatabaseName(data);
        t.SetTableName(QStringLiteral("QzFlags"));
        t.Open();
        if (!t.Locate(QStringLiteral("Id"), current))
            throw std::runtime_error("no such company");
        if (!set)
            return t.FieldByName("Done").AsBoolean();
        t.Edit();
        t.FieldByName("Done").SetAsBoolean(*set);
        t.Post();
        return *set;
    };
    s.MakeCurrent = [&](int id) { current = id; };
    s.CompanyPath = folder;
    s.OvernightDone = [&] { return flag(std::nullopt); };
    s.SetOvernightDone = [&](bool v) { flag(v); };
    s.CloseTables = [] {};
    s.ReopenTables = [] {};
    s.ProcessEvents = [] {};

    TLogFile log;
    log.SetLogFileRoot(logs);
    log.SetLogFileName(QStringLiteral("OvrNight.Log"));
    TOvernightUpkeepContext c;
    c.DataPath = [&] { return data; };
    c.CompanyPath = folder;
    c.CompanyName = [&] { return QStringLiteral("Dealer %1").arg(current); };
    c.BaseDataPath = [&] { return QDir(data).filePath(QStringLiteral("BASE/DATA")); };
    c.Purge = [] {
        TPurgeSettings p;
        p.StationType = 0;
        p.RegPurgeDays = 60;
        p.InquiryPurgeDays = 30;
        p.InventoryPurgeDays = 5;
        p.DealBatch = 2;  // several batches, so the kill falls between two of them
        return p;
    };
    c.FilePurgeDays = [] { return 30; };
    c.Progress = [] { Point(Phase); };
    c.OnDeal = [&] {
        if (current == 2)
            Point(QStringLiteral("deal"));
    };
    PlugOvernightUpkeep(s, c);
    s.Backup = [&, backup = s.Backup](const QString& zip) {
        Phase = zip.endsWith(QLatin1String("pre.zip")) && current == 2 ? QStringLiteral("backup") : QString();
        const bool ok = backup(zip);
        Phase.clear();
        return ok;
    };
    s.Restore = [&, restore = s.Restore](const QString& zip) {
        TDatabase::Release(folder());
        Phase = QStringLiteral("restore");
        const bool ok = restore(zip);
        Phase.clear();
        return ok;
    };
    s.DataMaintenance = [&, maintain = s.DataMaintenance](TLogFile* runLog) {
        maintain(runLog);
        if (current == failCompany)
            throw std::runtime_error("scripted failure after the deals moved");
    };
    s.AccountingPosting = [&](const QString& day) -> QString {
        QFile f(dealer);
        if (!f.open(QIODevice::Append))
            return QStringLiteral("the dealer file cannot be written");
        f.write(QStringLiteral("%1 %2\n").arg(current).arg(day).toUtf8());
        f.close();
        if (current == 2)
            Point(QStringLiteral("posting"));
        return QString();
    };

    TOvernightSettings settings;
    settings.StationType = 0;
    settings.LastDateProcessed = QDateTime(QDate(2026, 12, 16), QTime(0, 0));
    settings.NextDailyProcessingTime = QDateTime(QDate(2026, 12, 17), QTime(2, 30));
    settings.LogFolder = logs;
    settings.FilePurgeDays = 30;
    settings.PostingJournal = QDir(logs).filePath(QStringLiteral("AIPosting.jnl"));
    TOvernightRun run(settings, s, &log);
    const int result = run.Execute();
    log.FlushTempRecords();
    std::printf("RESULT %d %s\n", result, qPrintable(run.Statuses().join(QLatin1Char(','))));
    TClock::Install(nullptr);
    return result == 1 ? 0 : 2;
}
