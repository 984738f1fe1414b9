// The string-resource files lie beside the program and can be replaced: any content must load
// without a fault.
#include "FuzzSupport.h"

#include "platform/Messages.h"
#include "shell/StringLibrary.h"
#include "shell/StringResources.h"

namespace {
// Message boxes would wait for a click: the messages are only counted.
class TQuietMessages : public TMessages {
protected:
    // Answers OK at once, whatever buttons were asked for.
    int Show(const QString&, TMsgKind, TMsgButtons, int, const QString&) override { return mrOk; }
    // Acts like a cancelled prompt and leaves the caller's text unchanged.
    bool Ask(const QString&, const QString&, QString&, bool) override { return false; }
};
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzSupport::Start(argc, argv);
    // Static, so that it is still there for every input after this function returns.
    static TQuietMessages quiet;
    TMessages::Install(&quiet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSupport::WriteInput(QStringLiteral("FuzzSr.res"), data, size);
    // Each input reuses the same file name, so what was loaded for the last one is dropped before
    // the new content is read.
    TStringLibrary::UnloadAll();
    const TModuleHandle handle = LoadStringLibrary(FuzzSupport::Root() + QLatin1Char('/'), QStringLiteral("FuzzSr.DLL"));
    // Handles up to 32 mean a failed load, as with LoadLibrary in 16-bit Windows.
    if (handle <= 32)
        return 0;
    QString buffer;
    // Takes in both ends of the 16-bit id range, 0 and 65535, besides ordinary ids.
    for (int id : {0, 1, 2, 100, 1000, 65535})
        LoadResString(handle, id, buffer, 255);
    QStringList items;
    // Each name goes through all three list readers, which share one items list.
    for (const char* table : {"STATESTBL", "COUNTYTBL", "FUZZ"}) {
        LoadStringListRes(handle, QString::fromLatin1(table), QStringLiteral("STRINGLIST"), true, QLatin1Char(','), items);
        LoadStringListResFlagged(handle, QString::fromLatin1(table), QStringLiteral("STRINGLIST"), 2, false,
                                 QLatin1Char(','), items);
        LoadStringListResTabbed(handle, QString::fromLatin1(table), QStringLiteral("STRINGLIST"), true, false,
                                QLatin1Char(','), items);
    }
    return 0;
}
