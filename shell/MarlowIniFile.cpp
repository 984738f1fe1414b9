/*
 * Keeps typed settings in ini files and hands out two shared stores of them. ToText and FromText
 * are the two directions of one text form per type, and GetValue and SetValue pass through them.
 * In the configuration store GetValue asks the registry first, and a value found there is carried
 * into the file by MoveFromRegistry. ConfigIni and MarlowIni build their store at the first call
 * from the folders known at that moment. The lock covers creating, finding and freeing the stores,
 * not the work done later through the returned references.
 */
#include "shell/MarlowIniFile.h"
#include "shell/Errors.h"
#include "shell/LocaleFormats.h"

#include "platform/PlatformFolders.h"
#include "platform/RegistryStore.h"

#include <QDir>
#include <QMutex>

namespace {
const QString ApplicationSection = QStringLiteral("APPLICATION");
const QString ProgramBaseName = QStringLiteral("Platewell");
const QString RegistryRoot = QStringLiteral("HKEY_LOCAL_MACHINE");

QString SectionOrDefault(const QString& section) { return section.isEmpty() ? ApplicationSection : section; }

// Brings a bare date or time to the form FromText returns, so defaults and stored values look
// alike: a date gets midnight, and a time of 14:30 becomes 30 December 1899 14:30.
QDateTime ToDateTime(const QVariant& value) {
    if (value.typeId() == QMetaType::QDate)
        return QDateTime(value.toDate(), QTime(0, 0));
    if (value.typeId() == QMetaType::QTime)
        return QDateTime(QDate(1899, 12, 30), value.toTime());
    return value.toDateTime();
}

// Gives the caller's default the type a stored value would have: a default of "5" read as
// itInteger comes back as the int 5. An invalid default stays invalid, so the caller can still
// tell that nothing was stored.
QVariant Normalised(const QVariant& def, TIniValueType type) {
    if (!def.isValid())
        return def;
    switch (type) {
    case itInteger: return def.toInt();
    case itBoolean: return def.toBool();
    case itString: return def.toString();
    case itFloat:
    case itCurrency: return def.toDouble();
    case itDate:
    case itTime:
    case itDateTime: return ToDateTime(def);
    }
    return def;
}

// Lock guards the other members. The two folders count just while FoldersSet is true, which keeps
// an empty folder set on purpose apart from none set.
struct TStores {
    QMutex Lock;
    QString ConfigFolder;
    QString ProgramFolder;
    bool FoldersSet = false;
    std::unique_ptr<TMarlowIniFile> Config;
    std::unique_ptr<TMarlowIniFile> Marlow;
};

// A static inside the function is built at the first call, so the stores can be reached even while
// other global objects are still being constructed.
TStores& Stores() {
    static TStores stores;
    return stores;
}

// An empty folder stays empty; adding the slash would turn it into the root folder.
QString WithSlash(const QString& folder) {
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

// The caller must already hold the lock. QMutex is not recursive here, so locking again, or
// calling ConfigFolder() from ConfigIni(), would hang.
QString CurrentConfigFolder(TStores& s) {
    if (s.FoldersSet)
        return WithSlash(s.ConfigFolder);
    const QString root = TPlatformFolders::DataRoot();
    return root.isEmpty() ? QString() : WithSlash(root) + ProgramBaseName + QLatin1Char('/');
}

QString CurrentProgramFolder(TStores& s) {
    return WithSlash(s.FoldersSet ? s.ProgramFolder : TPlatformFolders::ProgramFolder());
}

// The first two characters of the program name, upper-cased like the whole name on the
// original system (only the file name: folder names here are case-sensitive).
QString Prefix() { return ProgramBaseName.left(2).toUpper(); }
} // namespace

// For icMarlow the key path and the registry are dropped, so its reads go straight to the file.
TMarlowIniFile::TMarlowIniFile(TIniCategory category, const QString& iniFileName, const QString& keyPath,
                               std::unique_ptr<TRegistryStore> registry)
    : Kind(category), Ini(iniFileName), ProgramKey(category == icConfig ? keyPath : QString()),
      Registry(category == icConfig ? std::move(registry) : nullptr) {}

// Defined here because the header just declares TRegistryStore, and unique_ptr needs the full type
// to delete it.
TMarlowIniFile::~TMarlowIniFile() = default;

QString TMarlowIniFile::ToText(const QVariant& value, TIniValueType type) {
    switch (type) {
    case itInteger: return QString::number(value.toInt());
    case itBoolean: return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case itString: return value.toString();
    case itFloat:
    case itCurrency: return TLocaleFormats::FloatToStr(value.toDouble());
    case itDate: return TLocaleFormats::DateToStr(ToDateTime(value).date());
    case itTime: return TLocaleFormats::TimeToStr(ToDateTime(value).time());
    case itDateTime: return TLocaleFormats::DateTimeToStr(ToDateTime(value));
    }
    return value.toString();
}

std::optional<QVariant> TMarlowIniFile::FromText(const QString& text, TIniValueType type) {
    switch (type) {
    case itInteger:
        if (const auto n = TProfileIniFile::ParseInteger(text))
            return QVariant(*n);
        return std::nullopt;
    case itBoolean:
        // Shares the integer parser: "2" and "0x1F" are true, "0" is false, and "yes" does not
        // convert.
        if (const auto n = TProfileIniFile::ParseInteger(text))
            return QVariant(*n != 0);
        return std::nullopt;
    case itString: return QVariant(text.left(TProfileIniFile::MaxValueLength));
    case itFloat:
    case itCurrency:
        if (const auto f = TLocaleFormats::StrToFloat(text))
            return QVariant(*f);
        return std::nullopt;
    case itDate:
        if (const auto d = TLocaleFormats::StrToDate(text))
            return QVariant(QDateTime(*d, QTime(0, 0)));
        return std::nullopt;
    case itTime:
        if (const auto t = TLocaleFormats::StrToTime(text))
            return QVariant(QDateTime(QDate(1899, 12, 30), *t));
        return std::nullopt;
    case itDateTime:
        if (const auto dt = TLocaleFormats::StrToDateTime(text))
            return QVariant(*dt);
        return std::nullopt;
    }
    return std::nullopt;
}

// Accepts a path with or without the leading backslash: "Software\X" and "\Software\X" both give
// "HKEY_LOCAL_MACHINE\Software\X". An empty result means there is no key to look under.
QString TMarlowIniFile::RegistryKey(const QString& regKeyPath) const {
    const QString path = regKeyPath.isEmpty() ? ProgramKey : regKeyPath;
    if (path.isEmpty())
        return QString();
    return RegistryRoot + (path.startsWith(QLatin1Char('\\')) ? path : QLatin1Char('\\') + path);
}

bool TMarlowIniFile::RegValExists(const QString& name, const QString& regKeyPath) {
    ErrorFlag = false;
    const QString key = RegistryKey(regKeyPath);
    if (!Registry || key.isEmpty())
        return false;
    return Registry->ValueExists(key, name);
}

// Called after RegValExists has said yes, so Registry is set. The text is converted before
// anything is deleted, which is why a failed conversion leaves both registry and file as they
// were.
QVariant TMarlowIniFile::MoveFromRegistry(const QString& name, TIniValueType type, const QString& section) {
    const QString key = RegistryKey(QString());
    const QString text = Registry->ReadString(key, name).value_or(QString());
    const auto value = FromText(text, type);
    if (!value)
        throw EConvertError(QStringLiteral("'%1' is not a valid value for %2").arg(text, name));
    // A value that cannot be deleted (no rights) is still handed back and written to the file.
    Registry->DeleteValue(key, name);
    // FromText cuts strings at MaxValueLength, so the uncut registry text is written to the file
    // while the caller gets the cut one.
    SetValue(name, type == itString ? QVariant(text) : *value, section, type);
    return *value;
}

QVariant TMarlowIniFile::GetValue(const QString& name, TIniValueType type, const QString& section,
                                  const QVariant& def) {
    ErrorFlag = false;
    // A registry value wins over one of the same name in the file.
    if (Kind == icConfig && RegValExists(name))
        return MoveFromRegistry(name, type, SectionOrDefault(section));
    const auto text = Ini.ReadValue(SectionOrDefault(section), name);
    if (!text)
        return Normalised(def, type);
    // An empty entry counts as absent for numbers, booleans and dates, but for a string it is a
    // real value and beats the default.
    if (type != itString && text->isEmpty())
        return Normalised(def, type);
    const auto value = FromText(*text, type);
    return value ? *value : Normalised(def, type);
}

void TMarlowIniFile::SetValue(const QString& name, const QVariant& value, const QString& section,
                              TIniValueType type) {
    Ini.WriteString(SectionOrDefault(section), name, ToText(value, type));
}

bool TMarlowIniFile::ClearValue(const QString& name, const QString& regKeyPath) {
    const QString key = RegistryKey(regKeyPath);
    const bool deleted = Registry && !key.isEmpty() && Registry->DeleteValue(key, name);
    // Kept as the old store did it: the flag carries the delete's result.
    ErrorFlag = deleted;
    // Done whatever the registry delete returned. The return value says nothing about this step,
    // and DeleteKey swallows a failed file write.
    Ini.DeleteKey(ApplicationSection, name);
    return deleted;
}

bool TMarlowIniFile::ClearIniSection(const QString& section) {
    Ini.EraseSection(section);
    return true;
}

TMarlowIniFile& ConfigIni() {
    TStores& s = Stores();
    QMutexLocker lock(&s.Lock);
    // Built once; the reference stays good until SetIniStoreFolders or FreeIniStores drops the
    // object.
    if (!s.Config) {
        const QString folder = CurrentConfigFolder(s);
        // Without a folder the file name stays empty: reads then find nothing and writes throw,
        // instead of a file landing in the current directory.
        const QString file = folder.isEmpty() ? QString() : folder + Prefix() + QStringLiteral("CONFIG.INI");
        // The registry file is looked for under the data root even when SetIniStoreFolders has
        // chosen another config folder.
        const QString root = TPlatformFolders::DataRoot();
        auto registry = std::make_unique<TRegistryStore>(
            root.isEmpty() ? QString() : QDir(root).filePath(QStringLiteral("registry.ini")));
        s.Config = std::make_unique<TMarlowIniFile>(icConfig, file, QStringLiteral("\\Software\\Marlow\\") + ProgramBaseName,
                                                    std::move(registry));
    }
    return *s.Config;
}

TMarlowIniFile& MarlowIni() {
    TStores& s = Stores();
    QMutexLocker lock(&s.Lock);
    if (!s.Marlow)
        s.Marlow = std::make_unique<TMarlowIniFile>(icMarlow, CurrentProgramFolder(s) + Prefix() + QStringLiteral("QUOR.INI"));
    return *s.Marlow;
}

void SetIniStoreFolders(const QString& configFolder, const QString& programFolder) {
    TStores& s = Stores();
    QMutexLocker lock(&s.Lock);
    s.ConfigFolder = configFolder;
    s.ProgramFolder = programFolder;
    s.FoldersSet = true;
    // Dropping the stores makes the next accessor call build them with the new folders.
    s.Config.reset();
    s.Marlow.reset();
}

void FreeIniStores() {
    TStores& s = Stores();
    QMutexLocker lock(&s.Lock);
    s.Config.reset();
    s.Marlow.reset();
    // The next stores use the platform's default folders again.
    s.FoldersSet = false;
    s.ConfigFolder.clear();
    s.ProgramFolder.clear();
}

QString ConfigFolder() {
    TStores& s = Stores();
    QMutexLocker lock(&s.Lock);
    return CurrentConfigFolder(s);
}
