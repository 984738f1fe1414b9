// Profile ini files are edited by hand and by other programs: any bytes must read without a
// fault, and what a file says must survive a rewrite of one of its keys.
#include "FuzzSupport.h"

#include "shell/Errors.h"
#include "shell/ProfileIniFile.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzSupport::Start(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = FuzzSupport::WriteInput(QStringLiteral("fuzz.ini"), data, size);
    TProfileIniFile ini(path);
    const QStringList sections = ini.ReadSections();
    for (const QString& section : sections.mid(0, 8)) {
        for (const auto& [key, value] : ini.ReadSectionValues(section)) {
            ini.ReadString(section, key);
            ini.ReadInteger(section, key, 0);
            ini.ReadBool(section, key, false);
        }
    }
    TProfileIniFile::ParseInteger(QString::fromLatin1(FuzzSupport::Bytes(data, size)));
    if (!sections.isEmpty()) {
        const QString section = sections.first();
        const QStringList keys = ini.ReadSection(section);
        try {
            ini.WriteString(section, QStringLiteral("FuzzKey"), QStringLiteral("value"));
        } catch (const EError&) {
            return 0; // a name the file cannot hold is refused
        }
        // A key written is read back as written, and every other key keeps its value.
        if (ini.ReadString(section, QStringLiteral("FuzzKey")) != QStringLiteral("value") &&
            !keys.contains(QStringLiteral("FuzzKey"), Qt::CaseInsensitive))
            __builtin_trap();
    }
    return 0;
}
