/*
 * Runs a TMarlowImport engine for one ImportFiles call. A row of a constant table, found by file
 * extension, chooses the decrypt hook, the value conversion and the record mapping, and
 * RunImportFiles binds these to the engine's callbacks. The callbacks share one TImportHandlers
 * over one TImportState, both living as long as the run. Control numbers gathered in that state go
 * into the result only after the engine is gone, so a run that throws returns none. The other
 * functions carry texts across the C interface: arguments are copied in, and the list handed out
 * owns its memory until it is freed.
 */
#include "plugins/engine/Flavour.h"

#include <QScopeGuard>

#include <string>
#include <vector>

#include "database/crypto/DealFileScrambler.h"
#include "database/crypto/EncTable.h"
#include "database/engine/Database.h"
#include "database/modules/ModuleEnvironment.h"
#include "platform/Messages.h"
#include "platform/PlatformFolders.h"
#include "plugins/engine/DataDefinition.h"
#include "plugins/engine/ImportHandlers.h"
#include "plugins/engine/ImportState.h"
#include "plugins/engine/MarlowImport.h"
#include "plugins/engine/ValueHandler.h"
#include "plugins/engine/VinDecoder.h"

namespace CUImport {

namespace {
using H = THookKind;
using V = TValueKind;
using M = TMappingKind;
// The rows are aggregate initialised, so their values must follow the member order of TFlavour.
// The hook is consulted only for generation 2, and the generation 1 rows carry H::None. Find and
// All loop over the whole array, so a new row needs no change there.
const TFlavour Flavours[] = {
    {"QZ_ARG", "ARG", 1, H::None, V::Generic, M::Generic, true},
    {"QZ_GEN", "GEN", 1, H::None, V::Generic, M::Generic, false},
    {"QZ_LSD", "LSD", 1, H::None, V::Generic, M::Generic, false},
    {"QZ_KPX", "KPX", 2, H::FixedKey, V::Kpx, M::Kpx, false},
    {"QZ_AUM", "AUM", 2, H::HeaderKey, V::Generic, M::Generic, false},
    {"QZ_REY", "REY", 2, H::HeaderKey, V::Generic, M::Rey, false},
    {"QZ_all", "ALL", 2, H::HeaderKey, V::Generic, M::Generic, false},
    {"QZ_UCS", "UCS", 2, H::UcsNormaliser, V::Ucs, M::Ucs, false},
    {"QZ_ARK", "ARK", 2, H::HeaderKey, V::Generic, M::GenericNoNotary, false},
};

// A null pointer from the C side becomes a null QString, and any other text is read up to its
// terminating zero.
QString FromC(const char16_t* text) { return text ? QString::fromUtf16(text) : QString(); }

// The memory behind a TImportControlList. Pointers refers to characters owned by Texts, so Texts
// must not change once Pointers is filled.
struct TControlListOwner {
    std::vector<std::u16string> Texts;
    std::vector<const char16_t*> Pointers;
};
} // namespace

// The list is built on the first call and shared afterwards. It points into the static table, so
// the rows are not copied and callers must not delete them.
const QList<const TFlavour*>& TFlavour::All() {
    static const QList<const TFlavour*> all = [] {
        QList<const TFlavour*> list;
        for (const TFlavour& f : Flavours)
            list << &f;
        return list;
    }();
    return all;
}

const TFlavour* TFlavour::Find(const QString& extension) {
    for (const TFlavour& f : Flavours)
        if (extension.compare(QLatin1String(f.Extension), Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

TImportArgs ArgsFromC(const char16_t* tablesPath, const char16_t* companyPath, const char16_t* companyCode,
                      const char16_t* importDir, const char16_t* versionText, int32_t procType) {
    TImportArgs args;
    args.TablesPath = FromC(tablesPath);
    args.CompanyPath = FromC(companyPath);
    args.CompanyCode = FromC(companyCode);
    args.ImportDir = FromC(importDir);
    args.VersionText = FromC(versionText);
    args.ProcType = procType;
    return args;
}

// The result must go back through FreeControlList, which knows the real type behind Owner. No
// controls still give a list, with Count 0, that has to be freed.
TImportControlList* NewControlList(const QStringList& controls) {
    auto owner = std::make_unique<TControlListOwner>();
    owner->Texts.reserve(size_t(controls.size()));
    for (const QString& c : controls)
        owner->Texts.emplace_back(reinterpret_cast<const char16_t*>(c.utf16()), size_t(c.size()));
    // Pointers are taken in a second pass, when Texts has its final size. A vector that grows
    // moves its strings, and a short string may keep its characters inside itself, so a pointer
    // taken earlier could dangle.
    for (const std::u16string& t : owner->Texts)
        owner->Pointers.push_back(t.c_str());
    auto* list = new TImportControlList;
    list->Count = int32_t(owner->Pointers.size());
    list->Items = owner->Pointers.data();
    // Ownership passes to the list here. The owner object stays where it is on the heap, so Items
    // remains valid.
    list->Owner = owner.release();
    return list;
}

void FreeControlList(TImportControlList* list) {
    if (!list)
        return;
    // This frees the texts and the pointer array that Items refers to, so the list must not be
    // read any more.
    delete static_cast<TControlListOwner*>(list->Owner);
    delete list;
}

TImportRun RunImportFiles(const TFlavour& flavour, const TImportArgs& args, const QString& definitionFolder,
                          TMessages& messages, const TVinDecoderFactory& decoders,
                          const std::function<QString(const QString&, const QString&)>& pickFile) {
    TImportRun run;
    try {
        TImportState state;
        state.CompanyCode = args.CompanyCode;
        state.VersionText = args.VersionText;
        state.ProcType = args.ProcType;
        // The handlers keep only a raw pointer to the decoder, so it is declared before them and
        // outlives them.
        std::unique_ptr<TImportVinDecoder> decoder = decoders ? decoders(args.TablesPath) : nullptr;
        TImportHandlers handlers(state, messages, decoder.get());
        const TDealFileScrambler scrambler;
        const QString workFolder = TPlatformFolders::WorkFolder();
        {
            // The callbacks below hold references to the handlers, the scrambler and the work
            // folder, so the engine lives in an inner block that ends before they do.
            TMarlowImport engine(messages);
            engine.SetImportPath(args.ImportDir);
            engine.SetImportExt(QString::fromLatin1(flavour.Extension));
            engine.SetDataDefFilename(TDataDefinition::FileFor(definitionFolder, QString::fromLatin1(flavour.Extension)));
            engine.SetDatabaseName(args.CompanyPath);
            engine.SetTableName(QStringLiteral("QzRegtCm.db"));
            engine.SetFindTableName(QStringLiteral("QzRegt.DB"));
            if (flavour.Generation == 2) {
                const THookKind hook = flavour.Hook;
                engine.OnDecrypt = [&, hook](const QString& file, QString& readFile, bool& result) {
                    QString error;
                    result = TDecryptHooks::Run(hook, file, workFolder, scrambler, readFile, error);
                };
            }
            const TMappingKind mapping = flavour.Mapping;
            const TValueKind value = flavour.Value;
            // For REY the control number is checked twice: by the mapping before the post, and
            // again by AfterPost.
            const bool controlCheck = mapping == TMappingKind::Rey;
            // The mapping completes the staging record, AfterPost decides whether its deal is
            // listed, and RecordDone confirms the listing or takes it back.
            engine.OnBeforePost = [&, mapping](TEncTable& staging, bool& result) {
                result = handlers.BeforePost(mapping, staging);
            };
            engine.OnAfterPost = [&, controlCheck](TEncTable& staging, TEncTable& registrations, bool& result) {
                result = handlers.AfterPost(staging, registrations, engine.OneStep(), controlCheck);
            };
            engine.OnRecordDone = [&](bool stored) { handlers.RecordDone(stored); };
            engine.OnFileBegin = [&] { handlers.FileBegins(); };
            engine.OnFileUndone = [&] { handlers.FileUndone(); };
            engine.OnMoveData = [&, value](TEncTable& staging, const QString& field, const QByteArray& text, QChar letter) {
                // A value can fail in two ways: the table does not take it (false) or the
                // conversion refuses it (exception). Both end in RefuseRecord, and the refusal
                // does not leave the callback as an exception.
                try {
                    if (!handlers.StoreValue(value, staging, field, text, letter))
                        engine.RefuseRecord(QStringLiteral("its value of %1 could not be stored").arg(field));
                } catch (const EImportValueRefused& e) {
                    engine.RefuseRecord(QString::fromStdString(e.what()));
                }
            };
            // The stamp goes in with each deal: a deal is never stored without it while its file
            // is taken. The template's third and fourth owners go to the deal's QzRegt2 row.
            TEncTable companions;
            const TModuleEnvironment before = TModuleEnvironment::Current();
            // The guard puts the saved environment back on every way out of the block, also when
            // the import throws.
            const auto restore = qScopeGuard([&before] { TModuleEnvironment::Set(before); });
            if (args.Stamp) {
                // The template's ZIP defaults are looked up in the program's table folder.
                TModuleEnvironment env = before;
                env.TblsPath = args.TablesPath;
                TModuleEnvironment::Set(env);
                TImportStamp::OpenCompanions(companions, args.CompanyPath);
                engine.OnCopy = [&](TEncTable& registration) {
                    args.Stamp->Apply(args.CompanyPath, registration, &companions);
                };
            }
            engine.SetOpenDialog(flavour.OpenDialog);
            engine.PickFile = pickFile;
            // All settings and callbacks must be in place before this call. Its three results are
            // read before the block ends, because they belong to the engine.
            engine.ImportFixedDelimitedFiles();
            run.DefinitionMissing = engine.DefinitionMissing();
            run.FailedFiles = engine.FailedFiles();
            run.IncompleteFiles = engine.IncompleteFiles();
        }
        run.Controls = state.Controls;
    } catch (const std::exception& e) {
        messages.MessageDlg(QString::fromLocal8Bit(e.what()), TMsgKind::Error, TMsgButtons::Ok);
    } catch (...) {
        messages.MessageDlg(QStringLiteral("Unexpected failure while importing deals."), TMsgKind::Error,
                            TMsgButtons::Ok);
    }
    return run;
}

} // namespace CUImport
