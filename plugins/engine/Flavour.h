#pragma once
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

#include "database/modules/ImportStamp.h"
#include "plugins/ImportFiles.h"
#include "plugins/engine/DecryptHooks.h"
#include "plugins/engine/Mappings.h"
#include "plugins/engine/ValueHandler.h"

class TMessages;

namespace CUImport {

class TImportVinDecoder;

// What makes one plug-in fit one dealer system: a row of the flavour table.
struct TFlavour {
    const char* Name;        // "QZ_GEN"
    const char* Extension;   // "GEN"
    int Generation;          // 1 or 2
    THookKind Hook;
    TValueKind Value;
    TMappingKind Mapping;
    bool OpenDialog;         // the user picks the one file (ARG)

    // The row of an extension (without regard to case); nullptr when none.
    static const TFlavour* Find(const QString& extension);
    static const QList<const TFlavour*>& All();
};

// The arguments of one ImportFiles call, in Qt form.
struct TImportArgs {
    QString TablesPath;
    QString CompanyPath;
    QString CompanyCode;
    QString ImportDir;
    QString VersionText;
    qint32 ProcType = 0;
    // What each deal copied into the registrations is stamped with, in its own transaction
    // (the program's StampImports call); none: the program stamps after the call.
    std::optional<TImportStamp> Stamp;
};

// Makes the VIN decoder of a run from the table folder; may give nullptr (VINs are then kept
// as they came).
using TVinDecoderFactory = std::function<std::unique_ptr<TImportVinDecoder>(const QString& tablesPath)>;

// One ImportFiles call of a flavour: sets up and runs the engine. The definition file is
// "QZ_<EXT>.CSV" in definitionFolder (the plug-in's own IMPORT folder). Returns the control
// numbers imported, in order; an empty list when the run failed. Never throws.
struct TImportRun {
    QStringList Controls;
    bool DefinitionMissing = false;
    QStringList FailedFiles;
    QStringList IncompleteFiles;  // imported, but kept: a value of them could not be stored
};
TImportRun RunImportFiles(const TFlavour& flavour, const TImportArgs& args, const QString& definitionFolder,
                          TMessages& messages, const TVinDecoderFactory& decoders = {},
                          const std::function<QString(const QString&, const QString&)>& pickFile = {});

// The C side: texts in, the control list out (always a list, empty when nothing was imported).
TImportArgs ArgsFromC(const char16_t* tablesPath, const char16_t* companyPath, const char16_t* companyCode,
                      const char16_t* importDir, const char16_t* versionText, int32_t procType);
TImportControlList* NewControlList(const QStringList& controls);
void FreeControlList(TImportControlList* list);

} // namespace CUImport
