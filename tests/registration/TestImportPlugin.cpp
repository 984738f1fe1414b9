// A small deal-import plug-in for the registration list's tests: it writes the arguments it got
// into "args.txt" of the import folder (built with PLATEWELL_TEST_STAMPS it also takes the stamp
// and adds the values it was handed, one a line), adds a deal for each line of "deals.txt" there (control
// number and VIN, separated by ";"), and counts its released lists in "released.txt".
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <string>
#include <vector>

#include "plugins/ImportFiles.h"

namespace {
struct TOwnedList {
    TImportControlList List{};
    std::vector<std::u16string> Texts;
    std::vector<const char16_t*> Pointers;
    QString Dir;
};

QString Text(const char16_t* text) { return text ? QString::fromUtf16(text) : QString(); }

#ifdef PLATEWELL_TEST_STAMPS
QStringList& Stamp() {
    static QStringList stamp;
    return stamp;
}
#endif
} // namespace

#ifdef PLATEWELL_TEST_STAMPS
extern "C" __attribute__((visibility("default"))) int32_t StampImports(const char16_t* MsgInd, const char16_t* RequestCode,
                                                                       int32_t TemplateId) {
    Stamp() = QStringList{Text(MsgInd), Text(RequestCode), QString::number(TemplateId)};
    return 1;
}
#endif

extern "C" __attribute__((visibility("default"))) void ImportFiles(const char16_t* TablesPath, const char16_t* CompanyPath,
                                                                   const char16_t* CompanyCode, const char16_t* ImportDir,
                                                                   const char16_t* VersionText, int32_t ProcType,
                                                                   TImportControlList** Controls) {
    const QString dir = Text(ImportDir);
    QFile args(dir + "/args.txt");
    if (args.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        QTextStream out(&args);
        out << Text(TablesPath) << '\n' << Text(CompanyPath) << '\n' << Text(CompanyCode) << '\n' << dir << '\n'
            << Text(VersionText) << '\n' << ProcType << '\n';
#ifdef PLATEWELL_TEST_STAMPS
        for (const QString& value : Stamp())
            out << value << '\n';
        Stamp().clear();
#endif
    }
    auto* owned = new TOwnedList;
    owned->Dir = dir;
    QFile deals(dir + "/deals.txt");
    if (deals.open(QIODevice::ReadOnly)) {
        for (const QString& line : QString::fromUtf8(deals.readAll()).split('\n', Qt::SkipEmptyParts)) {
            const QString control = line.section(';', 0, 0).trimmed();
            owned->Texts.emplace_back(reinterpret_cast<const char16_t*>(control.utf16()), size_t(control.size()));
        }
    }
    for (const std::u16string& t : owned->Texts)
        owned->Pointers.push_back(t.c_str());
    owned->List.Count = int32_t(owned->Pointers.size());
    owned->List.Items = owned->Pointers.data();
    owned->List.Owner = owned;
    *Controls = &owned->List;
}

extern "C" __attribute__((visibility("default"))) void ReleaseControls(TImportControlList* Controls) {
    if (!Controls)
        return;
    auto* owned = static_cast<TOwnedList*>(Controls->Owner);
    QFile file(owned->Dir + "/released.txt");
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write("1\n");
    delete owned;
}
