#pragma once
#include <QString>
#include <optional>

// The old station kept some settings as registry values; the program moves them into
// CONFIG.INI once. Here those values live in one ini file under the data root
// ("registry.ini"), one section per key path such as
// "HKEY_LOCAL_MACHINE\Software\Marlow\Platewell". Key paths and value names match without
// regard to case. Every change rewrites the file atomically.
class TRegistryStore {
public:
    // Default: DataRoot()/registry.ini.
    TRegistryStore();
    explicit TRegistryStore(const QString& filePath);

    const QString& FilePath() const { return Path; }

    bool ValueExists(const QString& keyPath, const QString& name) const;
    // A key exists while it holds at least one value.
    bool KeyExists(const QString& keyPath) const;
    // Nothing when the key or the value is missing (or the file cannot be read).
    std::optional<QString> ReadString(const QString& keyPath, const QString& name) const;
    // False when the value was not there or the file could not be rewritten.
    bool DeleteValue(const QString& keyPath, const QString& name);
    // Used by tests and by set-up tools; the program itself only reads and deletes.
    bool WriteString(const QString& keyPath, const QString& name, const QString& value);

private:
    QString Path;
};
