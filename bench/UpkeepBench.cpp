// The daily run's data maintenance of one company at the size a busy dealer reaches: 100,000
// deals, of which 20,000 finished ones move to the archive and 20,000 archived ones are past the
// purge date (target: at most 15 s). Absolute target, printed beside the machine yardstick. Every
// repetition starts from the same copy of the filled company database.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <QElapsedTimer>
#include <cstdio>

#include "BenchPairs.h"

#include "common/LayoutTables.h"
#include "database/catalogue/MarlowLayouts.h"
#include "database/catalogue/MarlowTableType.h"
#include "database/engine/Database.h"
#include "database/engine/Table.h"
#include "database/engine/Transaction.h"
#include "database/upkeep/OvernightRun.h"
#include "database/upkeep/OvernightUpkeep.h"
#include "platform/Clock.h"

namespace {

constexpr int Working = 60000;   // deals in the working table, every third of them finished
constexpr int Archive = 40000;   // archived deals, every second one past the purge date
constexpr int Batch = 5000;

// Appends count rows of a kind in transactions of Batch rows (one huge transaction makes the
// engine's write-ahead log grow far beyond the data).
void Fill(TDatabase& db, const QString& folder, int kind, int companion, int count,
          const std::function<void(TTable&, int)>& values) {
    TTable t, t2;
    for (auto [table, k] : {std::pair{&t, kind}, std::pair{&t2, companion}}) {
        table->SetDatabaseName(folder);
        table->SetTableName(MarlowTableName(k));
        table->Open();
    }
    for (int start = 0; start < count; start += Batch) {
        TTransaction tx(db);
        for (int i = start; i < std::min(count, start + Batch); ++i) {
            t.Append();
            values(t, i);
            t.Post();
            t2.Append();
            t2.FieldByName("Control").SetAsString(t.FieldByName("Control").AsString());
            t2.FieldByName("Own_misc3").SetAsString(QStringLiteral("COMPANION %1").arg(i));
            t2.Post();
        }
        tx.Commit();
    }
}

struct TCompany {
    QTemporaryDir Dir;
    QString Folder, Template;

    TCompany() {
        Folder = Dir.filePath("DATA/Company 1");
        Template = Dir.filePath("template.db");
        TDatabase& db = CreateLayoutTables(
            Folder, {ttReg, ttReg2, ttRegPurge, ttReg2Purge, ttInqArchive, ttIvMaster, ttIvDetail}, QStringLiteral("Ver54A"));
        QElapsedTimer timer;
        timer.start();
        static const char* open[] = {"V", "P", "I", "N", "O"};
        Fill(db, Folder, ttReg, ttReg2, Working, [](TTable& t, int i) {
            t.FieldByName("Control").SetAsString(QStringLiteral("C%1").arg(i, 7, 10, QChar('0')));
            t.FieldByName("TransactionStatus").SetAsString(i % 3 == 0 ? QString("TXY").mid(i % 9 / 3, 1) : open[i % 5]);
            t.FieldByName("DMVDate").SetAsString("20261210");
            t.FieldByName("Own1LastName").SetAsString(QStringLiteral("OWNER %1").arg(i));
            t.FieldByName("VehVIN").SetAsString(QStringLiteral("1HGCM8263%1").arg(i, 8, 10, QChar('0')));
        });
        Fill(db, Folder, ttRegPurge, ttReg2Purge, Archive, [](TTable& t, int i) {
            t.FieldByName("Control").SetAsString(QStringLiteral("P%1").arg(i, 7, 10, QChar('0')));
            t.FieldByName("TransactionStatus").SetAsString("T");
            t.FieldByName("DMVDate").SetAsString(i % 2 ? "20260801" : "20261201");
            t.FieldByName("Own1LastName").SetAsString(QStringLiteral("OWNER %1").arg(i));
        });
        TDatabase::Release(Folder);
        QFile::copy(Database(), Template);
        std::fprintf(stderr, "filled in %lld ms\n", static_cast<long long>(timer.elapsed()));
    }
    QString Database() const { return QDir(Folder).filePath(TDatabase::FileName()); }
    // Puts the filled database back (untimed).
    void Reset() {
        TDatabase::Release(Folder);
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(Database() + suffix);
        QFile::copy(Template, Database());
    }
};

} // namespace

int main(int argc, char** argv) {
    int qtArgc = 1;
    QCoreApplication app(qtArgc, argv);
    TFixedClock clock(QDateTime(QDate(2026, 12, 17), QTime(2, 30)));
    TClock::Install(&clock);
    int result = 0;
    {
        TCompany company;
        TOvernightServices services;
        TOvernightUpkeepContext context;
        context.DataPath = [&] { return QFileInfo(company.Folder).absolutePath(); };
        context.CompanyPath = [&] { return company.Folder; };
        context.CompanyName = [] { return QStringLiteral("Dealer 1"); };
        context.BaseDataPath = [&] { return company.Dir.filePath("DATA/BASE/DATA"); };
        context.Purge = [] {
            TPurgeSettings p;
            p.StationType = 0;
            p.RegPurgeDays = 60;
            p.InquiryPurgeDays = 30;
            return p;
        };
        context.FilePurgeDays = [] { return 30; };
        PlugOvernightUpkeep(services, context);
        TBenchPairs pairs;
        pairs.Add(TBenchPairs::Absolute("daily run: data maintenance of 100,000 deals (20,000 moved, 20,000 purged)",
                                        15000, [&] { services.DataMaintenance(nullptr); }, [&] { company.Reset(); }));
        result = pairs.Run(argc, argv);
        // The work is what it says: one more repetition, then count.
        company.Reset();
        services.DataMaintenance(nullptr);
        TDatabase& db = TDatabase::ForFolder(company.Folder);
        std::printf("after a repetition: %lld working, %lld archived\n",
                    static_cast<long long>(db.RowCount(MarlowTableName(ttReg))),
                    static_cast<long long>(db.RowCount(MarlowTableName(ttRegPurge))));
        TDatabase::Release(company.Folder);
    }
    TClock::Install(nullptr);
    return result;
}
