/*
 * Produces a readable copy of a scrambled or specially laid out deal file. Run reads the import
 * file, Transform picks the conversion for the hook kind, and the result goes to a temporary file
 * whose name is handed back. When Transform returns nothing, that is no failure: the caller simply
 * reads the import file itself.
 */
#include "plugins/engine/DecryptHooks.h"

#include <QFile>
#include <QList>
#include <QTemporaryFile>

#include "database/crypto/DealFileScrambler.h"
#include "plugins/engine/DataDefinition.h"

namespace CUImport {

// After HEADER:x,ABC the line DEAL DATA:1,2 becomes "ABC",1,2. Since the content must begin with a
// header, a prefix is set before the first deal line; a header with one field gives an empty
// quoted value.
std::optional<QByteArray> TDecryptHooks::NormaliseUcs(const QByteArray& content) {
    if (!content.startsWith("HEADER:"))
        return std::nullopt;
    QByteArray out;
    QByteArray prefix;
    const QList<QByteArray> lines = content.split('\n');
    for (QByteArray line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.startsWith("HEADER:")) {
            const QStringList fields = TDataDefinition::SplitLine(line);
            const QString second = fields.size() >= 2 ? fields[1] : QString();
            prefix = '"' + second.toLatin1() + "\",";
        } else if (line.startsWith("DEAL DATA:")) {
            out += prefix + line.mid(10) + "\r\n";
        }
    }
    return out;
}

std::optional<QByteArray> TDecryptHooks::Transform(THookKind kind, const QByteArray& content,
                                                   const TDealFileScrambler& scrambler) {
    switch (kind) {
    case THookKind::None: return std::nullopt;
    case THookKind::FixedKey: {
        // The scrambler works in place, so it gets a copy.
        QByteArray data = content;
        scrambler.ScrambleFixedKey(data);
        return data;
    }
    case THookKind::HeaderKey: return scrambler.UnscrambleHeaderKey(content);
    case THookKind::UcsNormaliser: return NormaliseUcs(content);
    }
    return std::nullopt;
}

bool TDecryptHooks::Run(THookKind kind, const QString& importFile, const QString& workFolder,
                        const TDealFileScrambler& scrambler, QString& readFile, QString& error) {
    readFile = importFile;
    if (kind == THookKind::None)
        return true;
    QFile in(importFile);
    if (!in.open(QIODevice::ReadOnly)) {
        error = in.errorString();
        return false;
    }
    const QByteArray content = in.readAll();
    in.close();
    const std::optional<QByteArray> out = Transform(kind, content, scrambler);
    if (!out)
        return true;
    if (workFolder.isEmpty()) {
        error = QStringLiteral("No work folder for the unscrambled copy.");
        return false;
    }
    QTemporaryFile work(workFolder + QStringLiteral("/dealXXXXXX.TMP"));
    // The file has to outlive this function, so the failure path below must remove it itself.
    work.setAutoRemove(false);
    // The flush brings out write errors, such as a full disk, before success is reported.
    if (!work.open() || work.write(*out) != out->size() || !work.flush()) {
        error = work.errorString();
        work.remove();
        return false;
    }
    // Switched only once everything is written, so after a failure readFile still names the import
    // file.
    readFile = work.fileName();
    work.close();
    return true;
}

} // namespace CUImport
