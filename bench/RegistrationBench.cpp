// The temporary-tag certificate check of the entry form, run each time the certificate field is
// left: a certificate looked up among 100,000 purged deals and 100,000 deals (found in neither,
// the slowest case). The target is 50 ms a check (an absolute pair beside the machine
// yardstick); a second pair keeps it near the same two bound lookups made with raw SQLite calls.
// Interleaved pairs (BenchPairs.h).
#include <QDir>
#include <QTemporaryDir>
#include <memory>
#include <sqlite3.h>

#include "BenchPairs.h"
#include "common/LayoutTables.h"
#include "database/catalogue/MarlowLayouts.h"
#include "database/crypto/InitEnc.h"
#include "database/engine/Database.h"
#include "database/engine/Transaction.h"
#include "database/modules/ModuleEnvironment.h"
#include "database/modules/RegDataModule.h"
#include "registration/entry/RegDealStore.h"

namespace {

constexpr int Deals = 100000;

struct TStation {
    QTemporaryDir Dir;
    TModuleEnvironment Env;
    TInitEnc Init{QStringLiteral("A1B2C3D4E5F60718")};
    std::unique_ptr<TRegDataModule> Module;
    QString CompanyPath;
    sqlite3* Raw = nullptr;

    TStation() {
        Env.DataPath = Dir.path() + "/DATA";
        Env.TblsPath = Dir.path() + "/TBLS";
        CompanyPath = Env.CompanyFolder(1);
        Env.CompanyPath = [this] { return CompanyPath; };
        Env.CompanyId = [] { return 1; };
        TModuleEnvironment::Set(Env);
        TInitEnc::Install(&Init);
        CreateLayoutTables(Env.DataPath, {ttCompany});
        CreateLayoutTables(CompanyPath, {ttReg, ttReg2, ttRegPurge, ttReg2Purge});
        CreateLayoutTables(Env.TblsPath, {ttMake, ttBody});
        Module = std::make_unique<TRegDataModule>();
        TDatabase& db = TDatabase::ForFolder(CompanyPath);
        TTransaction transaction(db);
        for (const char* table : {"QzRegt", "QzRegtPg"})
            for (int i = 0; i < Deals; ++i)
                db.ExecSQL(QStringLiteral("INSERT INTO %1 (Control, Warranty, TransactionStatus) VALUES (:c, :w, 'T')")
                               .arg(QLatin1String(table)),
                           {{"c", QStringLiteral("C%1").arg(i, 7, 10, QLatin1Char('0'))},
                            {"w", QString::number(10000000 + i + (table[6] == 'P' ? Deals : 0))}});
        transaction.Commit();
        sqlite3_open_v2(TDatabase::FilePathFor(CompanyPath).toUtf8().constData(), &Raw, SQLITE_OPEN_READONLY, nullptr);
    }
    ~TStation() {
        sqlite3_close(Raw);
        Module.reset();
        for (const QString& folder : {Env.DataPath, CompanyPath, Env.TblsPath})
            TDatabase::Release(folder);
    }

    bool RawOnFile(const char* certificate) const {
        for (const char* sql : {"SELECT 1 FROM \"QzRegtPg\" WHERE Warranty = ?1 LIMIT 1",
                                "SELECT 1 FROM \"QzRegt\" WHERE Warranty = ?1 LIMIT 1"}) {
            sqlite3_stmt* stmt = nullptr;
            sqlite3_prepare_v2(Raw, sql, -1, &stmt, nullptr);
            sqlite3_bind_text(stmt, 1, certificate, -1, SQLITE_STATIC);
            const bool found = sqlite3_step(stmt) == SQLITE_ROW;
            sqlite3_finalize(stmt);
            if (found)
                return true;
        }
        return false;
    }
};

} // namespace

int main(int argc, char** argv) {
    TStation s;
    // Not on file: both tables are searched to the end.
    const QString missing = QStringLiteral("99999999");
    bool found = TRegDealStore::CertificateOnFile(*s.Module, missing) || s.RawOnFile("99999999");
    TBenchPairs pairs;
    pairs.Add({"certificate check among 100,000 deals and 100,000 purged ones vs raw SQLite", 1.5,
               [&] { found ^= TRegDealStore::CertificateOnFile(*s.Module, missing); },
               [&] { found ^= s.RawOnFile("99999999"); }, [] {}});
    pairs.Add(TBenchPairs::Absolute("certificate check among 100,000 deals and 100,000 purged ones", 50.0,
                                    [&] { found ^= TRegDealStore::CertificateOnFile(*s.Module, missing); }));
    const int exitCode = pairs.Run(argc, argv);
    // Keeps the checks from being optimised away.
    volatile bool sink = found;
    (void)sink;
    return exitCode;
}
