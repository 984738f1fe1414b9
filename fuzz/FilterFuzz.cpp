// Filter texts come from users and import settings: the parser must refuse, never crash, and
// what it accepts must be SQL that SQLite can prepare.
#include "FuzzSupport.h"

#include "database/engine/DatabaseError.h"
#include "database/engine/Filter.h"
#include "database/engine/TableDef.h"

#include <sqlite3.h>

namespace {
// The field names must match the columns of the table made in Database(): a field known only here
// would pass the compiler and then fail in SQLite, which the target reports as a fault.
TTableDef Fields() {
    TTableDef def;
    def.Name = QStringLiteral("QzRegt");
    const struct {
        const char* Name;
        TFieldType Type;
        int Size;
    } fields[] = {{"Id", TFieldType::Integer, 0}, {"Name", TFieldType::Alpha, 40},  {"Born", TFieldType::Date, 0},
                  {"Fee", TFieldType::Money, 0},   {"Flag", TFieldType::Logical, 0}, {"Note", TFieldType::Memo, 240},
                  {"Rate", TFieldType::Float, 0},  {"At", TFieldType::Time, 0}};
    for (const auto& f : fields) {
        TFieldDef field;
        field.Name = QString::fromLatin1(f.Name);
        field.Type = f.Type;
        field.Size = f.Size;
        def.Fields.append(field);
    }
    return def;
}

sqlite3* Database() {
    // Opened on the first call and kept for the whole run, so inputs don't pay for a new database
    // each time.
    static sqlite3* db = [] {
        sqlite3* handle = nullptr;
        sqlite3_open(":memory:", &handle);
        sqlite3_exec(handle,
                     "CREATE TABLE QzRegt (Id INTEGER, Name TEXT, Born TEXT, Fee TEXT, Flag INTEGER, Note TEXT, "
                     "Rate REAL, At TEXT)",
                     nullptr, nullptr, nullptr);
        return handle;
    }();
    return db;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzSupport::Start(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const TTableDef fields = Fields();
    if (size < 1)
        return 0;
    // The two low bits give options 0 to 3, so a first byte of 7 gives 3. The rest of the input is
    // the filter text.
    const int options = data[0] & 3;
    const QString text = QString::fromUtf8(FuzzSupport::Bytes(data + 1, size - 1));
    TCompiledFilter compiled;
    try {
        compiled = TFilter::Compile(text, fields, options, {{QStringLiteral("Id"), 1}, {QStringLiteral("Name"), "A"}});
    } catch (const EDatabaseError&) {
        // A refusal is a normal outcome. An exception of another type is not caught and ends the
        // run as a finding.
        return 0;
    }
    // Without a condition the statement would end at WHERE and fail to prepare, which would be a
    // false alarm.
    if (compiled.Empty())
        return 0;
    const QByteArray sql = "SELECT 1 FROM QzRegt WHERE " + compiled.Sql;
    sqlite3_stmt* statement = nullptr;
    // The statement is prepared but never stepped, so the table needs no rows.
    const int rc = sqlite3_prepare_v2(Database(), sql.constData(), int(sql.size()), &statement, nullptr);
    sqlite3_finalize(statement);
    // An accepted filter that SQLite cannot read is a fault of the compiler.
    if (rc != SQLITE_OK)
        __builtin_trap();
    return 0;
}
