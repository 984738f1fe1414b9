// A recovered template file comes from the maker's host: reading any line into the detail table
// must either restore whole rows or leave the table as it was.
#include "FuzzSupport.h"

#include "database/catalogue/MarlowLayouts.h"
#include "database/catalogue/MarlowTableType.h"
#include "database/crypto/EncBase.h"
#include "database/engine/Database.h"
#include "database/engine/Table.h"
#include "dealersys/accounting/AITransferLine.h"

namespace {
TDatabase* Db = nullptr;
TEncBase Cipher;
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzSupport::Start(argc, argv);
    Db = &TDatabase::ForFolder(FuzzSupport::Root() + "/company");
    Db->CreateTable(TMarlowLayouts::Layout(ttAIPostTmpltDtl, QString()));
    Db->CreateTable(TMarlowLayouts::Layout(ttRrAcctgIntrfc, QString()));
    Cipher.SetEncryptKey("fuzz-key-0123456");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const bool detail = data[0] & 1;
    const QList<QStringList> records = TAITransferLine::Records(FuzzSupport::Bytes(data + 1, size - 1));
    TTable t;
    t.SetDatabase(Db);
    t.SetTableName(MarlowTableName(detail ? ttAIPostTmpltDtl : ttRrAcctgIntrfc));
    t.Open();
    const int before = t.RecordCount();
    QString error;
    const bool restored = TAITransferLine::Restore(t, records, detail, {"LoginPassword"}, Cipher, error);
    if (!restored && t.RecordCount() != before)
        __builtin_trap();  // a failed restore changed the table
    if (restored && t.RecordCount() != records.size())
        __builtin_trap();
    return 0;
}
