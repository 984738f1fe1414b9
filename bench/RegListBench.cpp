// The registration list over a company of 100,000 deals (real layouts, names enciphered as the
// desk stores them), through the window's own model and proxy: opening the list (one pass
// through the engine and the first screen of rows drawn), a sort by Name and by Days Remaining
// and a filter change over all columns, each on a list just opened (nothing worked out yet),
// against an absolute 0.3 s per step, printed beside the machine yardstick.
#include <QApplication>
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <iostream>
#include <memory>

#include "BenchPairs.h"
#include "common/LayoutTables.h"
#include "database/catalogue/MarlowLayouts.h"
#include "database/catalogue/MarlowTableType.h"
#include "database/crypto/EncTable.h"
#include "database/crypto/InitEnc.h"
#include "database/engine/Database.h"
#include "database/engine/Transaction.h"
#include "database/modules/ModuleEnvironment.h"
#include "database/modules/RegDataModule.h"
#include "platform/Clock.h"
#include "registration/list/RegListModel.h"

namespace {

constexpr int Deals = 100000;
constexpr int Batch = 5000;       // rows per transaction while filling
constexpr int ScreenRows = 40;    // rows a maximised list shows at once
const QDate Today(2026, 12, 17);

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
        CreateLayoutTables(Env.DataPath, {ttCompany});
        CreateLayoutTables(CompanyPath, {ttReg, ttReg2});
        CreateLayoutTables(Env.TblsPath, {ttMake, ttBody});
        Module = std::make_unique<TRegDataModule>();
        Fill();
    }
    ~TStation() {
        Module.reset();
        TInitEnc::Install(nullptr);
        for (const QString& folder : {Env.DataPath, CompanyPath, Env.TblsPath})
            TDatabase::Release(folder);
    }

    // Deals of every status and tag code, individual and company owners and lessees, a fifth
    // without a purchase date and a few without a name, written the way the desk writes them.
    void Fill() {
        TDatabase& db = TDatabase::ForFolder(CompanyPath);
        TEncTable reg;
        reg.SetDatabase(&db);
        reg.SetTableName("QzRegt");
        reg.Open();
        static const char* const letters = "IJPRTNOVFCEWX";
        static const char* const codes[] = {"N", "T", "R", "X", "L"};
        static const char* const last[] = {"SMITH", "JOHNSON", "WILLIAMS", "BROWN", "JONES", "GARCIA", "MILLER",
                                           "DAVIS", "RODRIGUEZ", "MARTINEZ", "ACME MOTORS LLC", "ZENITH FLEET"};
        static const char* const first[] = {"ANN", "BOB", "CARLOS", "DIANA", "ED", "FRANCES", "GUS"};
        for (int start = 0; start < Deals; start += Batch) {
            TTransaction transaction(db);
            for (int i = start; i < std::min(Deals, start + Batch); ++i) {
                const int k = (i * 7919) % Deals;
                auto set = [&reg](const char* name, const QString& value) { reg.FieldByName(name).SetAsString(value); };
                reg.Append();
                set("Control", QStringLiteral("C%1").arg(i, 7, 10, QLatin1Char('0')));
                set("TransactionStatus", QString(QLatin1Char(letters[k % 13])));
                set("PlateTagCode", QLatin1String(codes[k % 5]));
                const bool company = k % 6 == 0;
                set("Own1Type", company ? "B" : k % 11 == 0 ? "L" : "I");
                if (k % 97 != 0)
                    set("Own1LastName", QStringLiteral("%1 %2").arg(QLatin1String(last[k % 12])).arg(k % 5000));
                if (!company)
                    set("Own1FirstName", QLatin1String(first[k % 7]));
                if (k % 11 == 0) {
                    set("LeaseNameType", "B");
                    set("LeaseName", QStringLiteral("FIRST LEASING %1").arg(k % 300));
                }
                set("VehVIN", QStringLiteral("1HGCM8263%1").arg(k, 8, 10, QLatin1Char('0')));
                set("Plate", QStringLiteral("P%1").arg(k, 6, 10, QLatin1Char('0')));
                set("Sticker", QStringLiteral("S%1").arg(k % 900000));
                if (k % 5)
                    set("NotaryDate", Today.addDays(-(k % 60)).toString("yyyyMMdd"));
                if (k % 3 == 0)
                    set("EmisInsExpDate", Today.addDays(-(k % 20)).toString("yyyyMMdd"));
                if (k % 4)
                    set("EFTAmount", QString::number(1000 + k % 90000));
                if (k % 9 == 0)
                    set("LeaseMail", QString::number(k % 500));
                if (k % 8 == 0)
                    set("Fee4", QStringLiteral("T%1").arg(k));
                if (k % 50 == 0)
                    set("UnUsed", "ERROR");
                reg.Post();
            }
            transaction.Commit();
        }
    }
};

// What a view asks of the first screen: every column's text and each row's colour.
void DrawFirstScreen(const TRegListProxy& proxy) {
    static volatile qsizetype sink;
    const int rows = std::min(ScreenRows, proxy.rowCount());
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < TRegListModel::colCount; ++c) {
            const QModelIndex index = proxy.index(r, c);
            sink = proxy.data(index, Qt::DisplayRole).toString().size();
            sink = proxy.data(index, Qt::BackgroundRole).isValid();
        }
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    TFixedClock clock(QDateTime(Today, QTime(9, 30)));
    TClock::Install(&clock);
    int result = 0;
    {
        TStation station;
        TDatabase& db = TDatabase::ForFolder(station.CompanyPath);
        TRegListModel model;
        TRegListProxy proxy;
        proxy.setDynamicSortFilter(false);
        proxy.setSourceModel(&model);
        model.Load(db, "QzRegt", false);
        if (model.rowCount() != Deals) {
            std::cerr << "the list holds " << model.rowCount() << " deals\n";
            return 1;
        }
        // Each step after the first starts from a list just opened: unsorted, unfiltered, no
        // calculated cell worked out yet.
        auto reopen = [&] {
            proxy.setFilterRegularExpression(QRegularExpression());
            proxy.sort(-1);
            model.Reload();
        };
        // The filter as the filter bar sets it: the text taken literally, any column, any case.
        auto filter = [&](const QString& text) { proxy.SetTextFilter(text, -1); };
        int flip = 0;

        TBenchPairs pairs;
        pairs.Add(TBenchPairs::Absolute("registration list: open 100,000 deals", 300, [&] {
            model.Reload();
            DrawFirstScreen(proxy);
        }));
        pairs.Add(TBenchPairs::Absolute("registration list: sort by Name", 300, [&] {
            proxy.sort(TRegListModel::colName, Qt::AscendingOrder);
            DrawFirstScreen(proxy);
        }, reopen));
        pairs.Add(TBenchPairs::Absolute("registration list: sort by Days Remaining", 300, [&] {
            proxy.sort(TRegListModel::colDaysRemaining, Qt::DescendingOrder);
            DrawFirstScreen(proxy);
        }, reopen));
        pairs.Add(TBenchPairs::Absolute("registration list: filter change, all columns", 300, [&] {
            filter(flip++ % 2 ? QStringLiteral("smith 12") : QStringLiteral("p00451"));
            DrawFirstScreen(proxy);
        }, reopen));
        result = pairs.Run(argc, argv);
    }
    TClock::Install(nullptr);
    return result;
}
