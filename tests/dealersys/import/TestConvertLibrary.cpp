// A small dealer-system conversion library for the tests: each line "control,last name,VIN" of
// the deal file, optionally followed by ",free text" (the memo Section9), becomes a row of the
// import table. A file holding "FAIL" is refused.
#include <sqlite3.h>

#include <fstream>
#include <sstream>
#include <string>

#include "dealersys/import/ConvertLibraryApi.h"

namespace {
std::string Text(const unsigned char* s) { return std::string(reinterpret_cast<const char*>(s + 1), s[0]); }
} // namespace

extern "C" __attribute__((visibility("default"))) uint8_t ProcessFile(unsigned char* ImportFileName, unsigned char* CSVName,
                                                                      unsigned char* DestDB) {
    (void)CSVName;
    std::ifstream in(Text(ImportFileName));
    if (!in)
        return 0;
    std::stringstream all;
    all << in.rdbuf();
    const std::string content = all.str();
    if (content.find("FAIL") != std::string::npos)
        return 0;
    std::string dest = Text(DestDB);
    const std::string folder = dest.substr(0, dest.find_last_of('/'));
    sqlite3* db = nullptr;
    if (sqlite3_open((folder + "/Tables.sqlite").c_str(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        return 0;
    }
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO QzRegImport (Control, Own1LastName, VehVIN, Section9) VALUES (?, ?, ?, ?)", -1, &stmt, nullptr);
    std::istringstream lines(content);
    std::string line;
    bool ok = stmt != nullptr;
    while (ok && std::getline(lines, line)) {
        if (line.empty())
            continue;
        std::string fields[4];
        std::istringstream parts(line);
        for (auto& f : fields)
            std::getline(parts, f, ',');
        for (int i = 0; i < 3; ++i)
            sqlite3_bind_text(stmt, i + 1, fields[i].c_str(), -1, SQLITE_TRANSIENT);
        if (fields[3].empty())
            sqlite3_bind_null(stmt, 4);
        else
            sqlite3_bind_text(stmt, 4, fields[3].c_str(), -1, SQLITE_TRANSIENT);
        ok = sqlite3_step(stmt) == SQLITE_DONE;
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return ok ? 1 : 0;
}
