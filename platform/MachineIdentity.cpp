/*
 * Gives the machine a 32-bit number: the folded machine-id first, then the folded id of the root
 * file system, else nothing.
 */
#include "platform/MachineIdentity.h"

#include <QFile>
#include <sys/statvfs.h>

TMachineIdentity::TMachineIdentity() : MachineIdPath("/etc/machine-id"), UseFileSystemFallback(true) {}

TMachineIdentity::TMachineIdentity(const QString& machineIdPath, bool useFileSystemFallback)
    : MachineIdPath(machineIdPath), UseFileSystemFallback(useFileSystemFallback) {}

std::optional<quint32> TMachineIdentity::FoldMachineId(const QByteArray& text) {
    const QByteArray id = text.trimmed();
    if (id.size() != 32)
        return std::nullopt;
    quint32 folded = 0;
    for (int i = 0; i < 32; i += 8) {
        bool ok = false;
        const quint32 word = id.mid(i, 8).toUInt(&ok, 16);
        if (!ok)
            return std::nullopt;
        // XOR of the four 8-digit words: 00000001, 00000002, 00000004 and 00000008 fold to
        // 0000000F.
        folded ^= word;
    }
    return folded;
}

std::optional<quint32> TMachineIdentity::VolumeSerial() const {
    QFile file(MachineIdPath);
    if (file.open(QIODevice::ReadOnly)) {
        if (auto serial = FoldMachineId(file.read(64)))
            return serial;
    }
    if (UseFileSystemFallback) {
        struct statvfs info {};
        // An id of 0 counts as none; otherwise the upper 32 bits are XORed into the lower ones
        // before the cut.
        if (statvfs("/", &info) == 0 && info.f_fsid != 0)
            return static_cast<quint32>(info.f_fsid ^ (static_cast<quint64>(info.f_fsid) >> 32));
    }
    return std::nullopt;
}
