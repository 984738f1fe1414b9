// The complete-report selection of the main window's Complete Report at a single station: the
// completed deals of one month among 100,000 current deals plus the purged ones (100,000, a
// tenth of them also still current) not in the current table, opened on the dispatcher's kind
// of query and read through. Absolute target (at most 1 s), printed beside the yardstick.
#include <QDir>
#include <QTemporaryDir>
#include <algorithm>

#include "BenchPairs.h"

#include "common/LayoutTables.h"
#include "database/catalogue/MarlowLayouts.h"
#include "database/crypto/EncQuery.h"
#include "database/crypto/InitEnc.h"
#include "database/engine/Database.h"
#include "database/engine/Transaction.h"
#include "reports/commands/ReportSelections.h"

namespace {

constexpr int Deals = 100000;

// A company folder with Deals deals in QzRegt and Deals purged ones in QzRegtPg, their
// completion days spread over the year.
struct TCompany {
    QTemporaryDir Dir;
    TInitEnc Init{QStringLiteral("A1B2C3D4E5F60718")};
    QString Folder;

    TCompany() {
        TInitEnc::Install(&Init);
        Folder = Dir.filePath("Company 1");
        TDatabase& db = CreateLayoutTables(Folder, {ttReg, ttRegPurge});
        Fill(db, "QzRegt", false);
        Fill(db, "QzRegtPg", true);
    }
    ~TCompany() { TInitEnc::Install(nullptr); }

    static void Fill(TDatabase& db, const QString& table, bool purged) {
        const QString sql = "INSERT INTO " + table +
                            " (Control, TransactionStatus, PlateTagCode, MultiDate, Dealer, Own1LastName, VehVIN,"
                            " Plate, EFTAmount) VALUES (:c, :s, :p, :d, :dl, :o, :v, :pl, :e)";
        const QDate first(2026, 1, 1);
        // In transactions of 5,000 rows (one of 100,000 grows the write-ahead log needlessly).
        for (int start = 0; start < Deals; start += 5000) {
            TTransaction transaction(db);
            for (int i = start; i < std::min(Deals, start + 5000); ++i) {
                // A tenth of the purged deals is still in the current table under the same number.
                const QString control = purged && i % 10 != 0 ? QStringLiteral("P%1").arg(i, 7, 10, QChar('0'))
                                                               : QStringLiteral("C%1").arg(i, 7, 10, QChar('0'));
                db.ExecSQL(sql, {{"c", control},
                                 {"s", i % 7 == 0 ? "R" : "T"},
                                 {"p", i % 9 == 0 ? "X" : "N"},
                                 {"d", first.addDays((i * 37) % 365).toString("yyyyMMdd")},
                                 {"dl", QStringLiteral("D%1").arg(i % 40)},
                                 {"o", QStringLiteral("OWNER %1").arg(i)},
                                 {"v", "1HGCM82633A004352"},
                                 {"pl", QStringLiteral("P%1").arg(i)},
                                 {"e", QString::number(1000 + i)}});
            }
            transaction.Commit();
        }
    }
};

// The selection of December's plate and decal deals, opened and read row by row.
qsizetype CompleteSelection(TCompany& company) {
    TEncQuery query;
    query.SetDatabase(&TDatabase::ForFolder(company.Folder));
    TReportSelections::Complete(ptOndemandC, QDate(2026, 12, 1), QDate(2026, 12, 31), 0).ApplyTo(query);
    query.Open();
    qsizetype rows = 0;
    for (query.First(); !query.Eof(); query.Next())
        rows += query.FieldByName("Control").AsString().size() > 0 ? 1 : 0;
    query.Close();
    return rows;
}

} // namespace

int main(int argc, char** argv) {
    TCompany company;
    std::printf("December's completed plate deals selected: %lld\n", static_cast<long long>(CompleteSelection(company)));
    TBenchPairs pairs;
    pairs.Add(TBenchPairs::Absolute("complete report: selection over 100,000 deals and 100,000 purged", 1000,
                                    [&] { CompleteSelection(company); }));
    return pairs.Run(argc, argv);
}
