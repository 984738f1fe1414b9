#pragma once
#include <QString>
#include <QtGlobal>
#include <optional>

// The station's 32-bit hardware number, in place of the volume serial number of the system
// drive. Derived from /etc/machine-id; when that cannot be read, from the root file system's
// id. Nothing when neither is readable: callers have their own "unreadable" answer.
class TMachineIdentity {
public:
    TMachineIdentity();
    // For tests: another machine-id file, and whether the file-system fall-back may be used.
    TMachineIdentity(const QString& machineIdPath, bool useFileSystemFallback);

    std::optional<quint32> VolumeSerial() const;

    // The 32-bit fold of a machine-id text (32 hex digits); nothing when it is not one.
    static std::optional<quint32> FoldMachineId(const QByteArray& text);

private:
    QString MachineIdPath;
    bool UseFileSystemFallback;
};
