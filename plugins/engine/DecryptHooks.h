#pragma once
#include <QByteArray>
#include <QString>

#include <optional>

class TDealFileScrambler;

namespace CUImport {

// The decrypt hooks of the second-generation plug-ins. A hook never touches the import file:
// it writes the readable form to a new work file in workFolder and names it in readFile (the
// engine reads that and removes it afterwards), or leaves readFile at the import file when
// there is nothing to do. False, with the reason in error, when a file cannot be read or
// written; the import file then stays as delivered.
enum class THookKind {
    None,
    FixedKey,       // KPX: the 17-byte key from byte 0
    HeaderKey,      // AUM, REY, all, ARK: the 12-byte key header, dropped from the result
    UcsNormaliser,  // UCS: HEADER / DEAL DATA lines into plain deal records
};

class TDecryptHooks {
public:
    static bool Run(THookKind kind, const QString& importFile, const QString& workFolder,
                    const TDealFileScrambler& scrambler, QString& readFile, QString& error);

    // The content a hook makes of a file's content; nothing when the file stays as it is
    // (header-key files of fewer than 12 bytes, UCS files not beginning with "HEADER:").
    static std::optional<QByteArray> Transform(THookKind kind, const QByteArray& content,
                                               const TDealFileScrambler& scrambler);
    // UCS: each "DEAL DATA:" line becomes the second field of the last "HEADER:" line (quoted)
    // and a comma, then the rest of the line, then CR LF; every other line is dropped.
    static std::optional<QByteArray> NormaliseUcs(const QByteArray& content);
};

} // namespace CUImport
