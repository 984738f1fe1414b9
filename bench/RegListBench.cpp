// The registration list over a company of 100,000 deals: opening the list (one pass through the
// engine, names deciphered), a sort by Name and by Days Remaining, and a filter change, each
// through the window's own model and proxy, against the same work done on plain SQLite rows
// and string vectors. Interleaved pairs (BenchPairs.h); each side's median is printed too, and
// the list's own limit is 0.3 s per step.
#include <QApplication>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>
#include <sqlite3.h>
#include <vector>

#include "BenchPairs.h"
#include "database/catalogue/MarlowLayouts.h"
#include "database/catalogue/MarlowTableType.h"
#include "database/crypto/EncTable.h"
#include "database/crypto/InitEnc.h"
#include "database/engine/Database.h"
#include "database/engine/Transaction.h"
#include "database/modules/ModuleEnvironment.h"
#include "database/modules/RegDataModule.h"
#include "registration/RegListModel.h"

namespace {

constexpr int Deals = 100000;

struct TStation {
    QTemporaryDir Dir;
    TModuleEnvironment Env;
    TInitEnc Init{QStringLiteral("A1B2C3D4E5F60718")};
    std::unique_ptr<TRegDataModule> Module;
    QString CompanyPath;

    TStation() {
        Env.DataPath = Dir.path() + "/DATA";
        Env.TblsPath = Dir.path() + "/TBLS";
        Env.BasePath = Dir.path() + "/DATA/BASE";
        CompanyPath = Env.CompanyFolder(1);
        Env.CompanyPath = [this] { return CompanyPath; };
        Env.CompanyId = [] { return 1; };
        TModuleEnvironment::Set(Env);
        TInitEnc::Install(&Init);
        Create(Env.DataPath, {ttCompany});
        Create(CompanyPath, {ttReg, ttReg2});
        Create(Env.TblsPath, {ttMake, ttBody});
        Module = std::make_unique<TRegDataModule>();
        TDatabase& db = TDatabase::ForFolder(CompanyPath);
        TTransaction transaction(db);
        TEncTable reg;
        reg.SetDatabase(&db);
        reg.SetTableName("QzRegt");
        reg.Open();
        const char* letters = "IJPRTNOVF";
        for (int i = 0; i < Deals; ++i) {
            reg.Append();
            auto set = [&reg](const char* name, const QString& value) { reg.FieldByName(name).SetAsString(value); };
            set("Control", QStringLiteral("C%1").arg(i, 7, 10, QLatin1Char('0')));
            set("TransactionStatus", QString(QLatin1Char(letters[i % 9])));
            set("PlateTagCode", i % 10 == 0 ? "X" : "N");
            set("Own1Type", "I");
            set("Own1LastName", QStringLiteral("OWNER %1").arg((i * 7919) % Deals));
            set("Own1FirstName", "ANN");
            set("VehVIN", "1HGCM82633A004352");
            set("Plate", QStringLiteral("P%1").arg(i));
            if (i % 5)
                set("NotaryDate", QDate(2026, 12, 17).addDays(-(i % 60)).toString("yyyyMMdd"));
            set("EFTAmount", QString::number(1000 + i));
            reg.Post();
        }
        transaction.Commit();
    }
    void Create(const QString& folder, std::initializer_list<int> kinds) {
        QDir().mkpath(folder);
        TDatabase& db = TDatabase::ForFolder(folder);
        for (int kind : kinds)
            db.CreateTable(TMarlowLayouts::Layout(kind, QStringLiteral("Ver5000")));
    }
};

// The reference: the same columns read with plain SQLite into string vectors.
std::vector<std::vector<QString>> PlainRead(const QString& folder) {
    std::vector<std::vector<QString>> rows;
    sqlite3* db = nullptr;
    const QString file = TDatabase::FilePathFor(folder);
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT TransactionStatus, Control, Fee4, TradeVIN, Plate, Sticker, UnUsed, VehVIN, VehRecallInd, "
                       "NotaryDate, EmisInsExpDate, PlateTagCode, EFTAmount, LeaseMail, Own1Type, Own1LastName, "
                       "Own1FirstName, LeaseNameType, LeaseName, LeaseFirstName FROM QzRegt ORDER BY rowid",
                       -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        std::vector<QString> row(20);
        for (int c = 0; c < 20; ++c)
            if (const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)))
                row[size_t(c)] = QString::fromUtf8(text, sqlite3_column_bytes(stmt, c));
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    TStation station;
    TDatabase& db = TDatabase::ForFolder(station.CompanyPath);
    TRegListModel model;
    TRegListProxy proxy;
    proxy.setDynamicSortFilter(false);
    proxy.setSourceModel(&model);
    model.Load(db, "QzRegt", false);
    std::vector<std::vector<QString>> plain = PlainRead(station.CompanyPath);
    std::vector<int> order(plain.size());

    TBenchPairs pairs;
    pairs.Add({"open the list of 100,000 deals vs plain SQLite read", 6.0, [&] { model.Load(db, "QzRegt", false); },
               [&] { plain = PlainRead(station.CompanyPath); }, [] {}});
    auto plainSort = [&](int column) {
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = int(i);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return QString::compare(plain[size_t(a)][size_t(column)], plain[size_t(b)][size_t(column)],
                                    Qt::CaseInsensitive) < 0;
        });
    };
    pairs.Add({"sort 100,000 deals by Name vs plain sort of the names", 4.0,
               [&] { proxy.sort(TRegListModel::colName, Qt::AscendingOrder); }, [&] { plainSort(15); },
               [&] { proxy.sort(-1); }});
    pairs.Add({"sort 100,000 deals by Days Remaining vs plain sort of the dates", 4.0,
               [&] { proxy.sort(TRegListModel::colDaysRemaining, Qt::DescendingOrder); }, [&] { plainSort(9); },
               [&] { proxy.sort(-1); }});
    int flip = 0;
    pairs.Add({"filter change over 100,000 deals vs plain match of the plates", 4.0,
               [&] {
                   proxy.setFilterKeyColumn(TRegListModel::colPlate);
                   proxy.setFilterRegularExpression(QRegularExpression(flip++ % 2 ? "P12" : "P45",
                                                                       QRegularExpression::CaseInsensitiveOption));
               },
               [&] {
                   const QRegularExpression re(flip++ % 2 ? "P12" : "P45", QRegularExpression::CaseInsensitiveOption);
                   int n = 0;
                   for (const auto& row : plain)
                       n += re.match(row[4]).hasMatch();
                   (void)n;
               },
               [] {}});
    return pairs.Run(argc, argv);
}
