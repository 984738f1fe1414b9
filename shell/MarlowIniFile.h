#pragma once
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

#include "shell/ProfileIniFile.h"

class TRegistryStore;

enum TIniCategory { icMarlow = 0, icConfig = 1 };

enum TIniValueType { itInteger = 0, itBoolean, itString, itFloat, itCurrency, itDate, itTime, itDateTime };

// The typed settings store: named values of one profile-format ini file, each read and
// written in the text form of its type (TLocaleFormats for the locale forms):
//   itInteger  decimal (reads "0x.." as hex)   itBoolean "1"/"0" (reads any non-zero integer)
//   itString   as is (reads at most 2047 characters)
//   itFloat, itCurrency  shortest decimal text with the locale's separator
//   itDate / itTime / itDateTime  short date / long time / both (time left out at midnight)
// Values pass as QVariant: int, bool, QString, double, or QDateTime for the three date types
// (an itTime value carries the date 30 December 1899). An empty section means "APPLICATION".
// Reads never fail: an absent key or a text that does not convert gives the caller's default.
// Every SetValue goes to disk before it returns (atomic rewrite, see TProfileIniFile) and
// throws EIniFileException "Unable to write to <file>" when it cannot.
//
// The configuration store (icConfig) also takes over values that older installations kept in
// the registry store: a value found there under the program key is read, deleted there and
// written into the requested section the first time it is read. A registry text that does not
// convert to the type asked for throws EConvertError and moves nothing.
//
// Every part of the program reaches the two stores through ConfigIni() and MarlowIni().
class TMarlowIniFile {
public:
    // registry: only for icConfig; keyPath like "\Software\Marlow\Platewell".
    TMarlowIniFile(TIniCategory category, const QString& iniFileName, const QString& keyPath = QString(),
                   std::unique_ptr<TRegistryStore> registry = nullptr);
    ~TMarlowIniFile();
    TMarlowIniFile(const TMarlowIniFile&) = delete;
    TMarlowIniFile& operator=(const TMarlowIniFile&) = delete;

    const QString& IniFileName() const { return Ini.FileName(); }
    TIniCategory Category() const { return Kind; }
    const QString& KeyPath() const { return ProgramKey; }
    // Reset by every GetValue; ClearValue sets it to the registry delete's result.
    bool Error() const { return ErrorFlag; }

    QVariant GetValue(const QString& name, TIniValueType type, const QString& section = QString(),
                      const QVariant& def = QVariant());
    void SetValue(const QString& name, const QVariant& value, const QString& section = QString(),
                  TIniValueType type = itString);

    // Deletes the value from the registry key (the program key when regKeyPath is empty) and the
    // key from section "APPLICATION" of the file. Returns whether the registry delete succeeded.
    bool ClearValue(const QString& name, const QString& regKeyPath = QString());
    // Erases the section when it exists; always true (throws when the file cannot be rewritten).
    bool ClearIniSection(const QString& section);
    bool RegValExists(const QString& name, const QString& regKeyPath = QString());

    // The profile file underneath, for section listings and untyped access.
    TProfileIniFile& File() { return Ini; }

    // The text form of a value, and a text read back as a type (nothing when it does not convert).
    static QString ToText(const QVariant& value, TIniValueType type);
    static std::optional<QVariant> FromText(const QString& text, TIniValueType type);

private:
    QString RegistryKey(const QString& regKeyPath) const;
    QVariant MoveFromRegistry(const QString& name, TIniValueType type, const QString& section);

    TIniCategory Kind;
    TProfileIniFile Ini;
    QString ProgramKey;
    std::unique_ptr<TRegistryStore> Registry;
    bool ErrorFlag = false;
};

// The configuration store: "PLCONFIG.INI" in the station's config folder (default: the data
// root + "/Platewell/"), with the registry move from "\Software\Marlow\Platewell".
TMarlowIniFile& ConfigIni();
// The link-URL store: "PLQUOR.INI" in the program folder; no registry.
TMarlowIniFile& MarlowIni();

// Where the two stores keep their files. The application object calls this once, before the
// first setting is read; tests call it per test. Frees stores already created, so it must not
// be called while a reference from ConfigIni()/MarlowIni() is still in use.
void SetIniStoreFolders(const QString& configFolder, const QString& programFolder);
// Frees both stores (the next accessor call creates them again).
void FreeIniStores();
// The folder CONFIG.INI lies in (with a trailing "/"), as the stores use it now.
QString ConfigFolder();
