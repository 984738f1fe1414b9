// Inquiries and VIN decoding at the sizes the station meets: the report-mode inquiry list
// filled from and sorted over 100,000 archived inquiries (target: at most 1 s), and the local
// decoder over VINs as a deal import decodes them (target: at least 20,000 a second). Absolute
// targets, printed beside the machine yardstick.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>

#include "BenchPairs.h"

#include "common/LayoutTables.h"
#include "database/catalogue/MarlowLayouts.h"
#include "database/engine/Database.h"
#include "database/engine/Table.h"
#include "database/engine/Transaction.h"
#include "database/modules/ModuleEnvironment.h"
#include "database/modules/RegDataModule.h"
#include "hostlink/inquiry/InquiryServices.h"
#include "hostlink/inquiry/forms/frmInqList.h"
#include "hostlink/vin/VINExplosion.h"
#include "platform/PlatformFolders.h"

namespace {

constexpr int Inquiries = 100000;
constexpr int Vins = 10000;

// A company folder whose inquiry archive holds the rows, and the data module over it.
struct TArchive {
    QTemporaryDir Dir;
    std::unique_ptr<TRegDataModule> Dm;

    TArchive() {
        TModuleEnvironment env;
        env.DataPath = Dir.filePath("DATA");
        env.TblsPath = Dir.filePath("TBLS");
        const QString company = env.CompanyFolder(1);
        env.CompanyPath = [company] { return company; };
        env.CompanyId = [] { return 1; };
        TModuleEnvironment::Set(env);
        TDatabase& db = CreateLayoutTables(company, {ttInquiry, ttInqArchive, ttInqReg});
        TTable t;
        t.SetDatabase(&db);
        t.SetTableName("QzInqArc");
        t.Open();
        static const char* requestors[] = {"V", "P", "T", "C", "D"};
        // In transactions of 5,000 rows: one transaction of 100,000 spills its pages into the
        // write-ahead log over and over (gigabytes), which is not what is measured here.
        for (int start = 0; start < Inquiries; start += 5000) {
            TTransaction transaction(db);
            for (int i = start; i < std::min(Inquiries, start + 5000); ++i) {
                t.Append();
                t.FieldByName("Reference")
                    .SetAsString(QStringLiteral("K%1").arg(i * 7919 % 1000003, 7, 10, QChar('0')));
                t.FieldByName("Request").SetAsString(QStringLiteral("REQ%1").arg(i * 104729 % 999983));
                t.FieldByName("Requestor").SetAsString(requestors[i % 5]);
                t.FieldByName("TransferOption").SetAsString(i % 3 ? "N" : "O");
                t.FieldByName("Status").SetAsString("0");
                t.Post();
            }
            transaction.Commit();
        }
        Dm = std::make_unique<TRegDataModule>();
        TInquiryServices services;
        services.DataModule = Dm.get();
        TInquiryServices::Set(services);
    }
};

// The list in report mode filling and sorting the whole archive.
void ListFillAndSort(TfrmInqList& list) {
    list.Fill();
    list.SortByColumn(1);
}

// Ten thousand VINs of eight models through the local decoder with the shipped Polk files.
void VinDecode(TVINExplosion& decoder) {
    static const char* vins[] = {"1HGCM82633A004352", "2T1BURHEXJC043821", "1FTFW1ET9DFC10312",
                                 "3C6UR5DL1GG123456", "1HD1KB419BB612345", "1G1JC5SH7C4123456",
                                 "5YJ3E1EA2KF317000", "1HGCM82643A004352"};
    for (int i = 0; i < Vins; ++i) {
        decoder.SetVIN(QLatin1String(vins[i % 8]));
        static volatile qsizetype sink;
        sink = decoder.FullModel().size();
    }
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    int result = 0;
    {
        TArchive archive;
        TfrmInqList list;
        list.SetUseAsReport(true);
        QTemporaryDir data;
        TPolkVIN::SetFolders(TPlatformFolders::ProgramFolder() + "/../bin", data.path());
        TVINExplosion decoder;
        TBenchPairs pairs;
        pairs.Add(TBenchPairs::Absolute("inquiries: report list fills and sorts 100,000", 1000,
                                        [&] { ListFillAndSort(list); }));
        // At least 20,000 decodes a second: 10,000 in at most 500 ms.
        pairs.Add(TBenchPairs::Absolute("VIN: 10,000 local decodes", 500, [&] { VinDecode(decoder); }));
        result = pairs.Run(argc, argv);
    }
    return result;
}
