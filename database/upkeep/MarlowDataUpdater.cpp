/*
 * Updates tables from fixed-width text files kept on a file service, steered by the descriptions
 * in MarlowFiles.ini. ExecuteUpdate chooses the service address, has FetchDescription merge a
 * changed description into the local one, gathers the data files whose remote time differs from
 * the stored one, and then gives them to Install one by one. Install splits a file into lines, and
 * LoadTable writes them to a table using the positions that Fields reads. Ini is the state they
 * share: the file times stored there decide what the next run takes up, so Install writes them
 * only after a load.
 */
#include "database/upkeep/MarlowDataUpdater.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include "database/catalogue/CatalogueServices.h"
#include "database/catalogue/GenTable.h"
#include "database/catalogue/MarlowTableType.h"
#include "database/engine/DatabaseError.h"
#include "database/engine/Query.h"
#include "database/engine/Table.h"
#include "database/upkeep/UpkeepError.h"
#include "hostlink/HublinkLibrary.h"
#include "platform/Clock.h"
#include "shell/Helpers.h"
#include "shell/LogFile.h"
#include "shell/ProfileIniFile.h"

namespace {
const QString Url = QStringLiteral("URL");
const QString Types = QStringLiteral("MarlowFileTypes");

// Looks only at the first character after trimming, in either case: "Yes", "true" and "1" count as
// true, while "N", "0" and an empty text count as false.
bool FlagOf(const QString& text) {
    const QString t = text.trimmed().left(1).toUpper();
    return t == u"T" || t == u"Y" || t == u"1";
}

QString Plural(qsizetype n) { return n == 1 ? QString() : QStringLiteral("s"); }

// True when the name is a bare file name.
bool PlainName(const QString& name) {
    // These names come from the description and are appended to a folder. A separator of either
    // kind or a dot name could lead out of that folder, so "sub/a.txt" and ".." fail while "a.txt"
    // passes.
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && name != u"." &&
           name != u"..";
}
} // namespace

// The ini path is built from FUpdatePath, so FUpdatePath must be declared before Ini in the class:
// members are initialised in the order of their declaration, not in the order of this list.
TMarlowDataUpdater::TMarlowDataUpdater(const QString& updatePath)
    : FUpdatePath(AddBackslash(QDir::cleanPath(updatePath))),
      Ini(std::make_unique<TProfileIniFile>(FUpdatePath + QStringLiteral("MarlowFiles.ini"))) {}

// Defined here, where the full TProfileIniFile is included, because a unique_ptr needs the
// complete type to delete what it holds.
TMarlowDataUpdater::~TMarlowDataUpdater() = default;

// The type is a TMsgDlgType passed as an int and cast back here. Without a LogFile the message is
// dropped.
void TMarlowDataUpdater::Write(const QString& text, int type) {
    if (LogFile)
        LogFile->Write(text, TMsgDlgType(type));
}

// Limits file targets to the update folder and TargetFolders. Both sides are made absolute and
// cleaned first, so that ".." parts are resolved before the texts are compared.
bool TMarlowDataUpdater::Allowed(const QString& path) const {
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    for (const QString& folder : QStringList{FUpdatePath} + TargetFolders) {
        const QString base = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
        // The added slash makes this a test on whole folder names: with the base "/data/upd",
        // "/data/upd/a.txt" passes but "/data/upd2/a.txt" does not. The base folder itself does
        // not pass either.
        if (!base.isEmpty() && clean.startsWith(base + QLatin1Char('/')))
            return true;
    }
    return false;
}

// Anything but exactly "PROD", an empty region included, counts as TEST. The result is also a key
// in the URL section and the ending of other keys there.
QString TMarlowDataUpdater::Location() {
    THublinkLibrary& hl = Hublink ? *Hublink : THublinkLibrary::Instance();
    return hl.GetRegion().trimmed() == u"PROD" ? QStringLiteral("PROD") : QStringLiteral("TEST");
}

// Relies on SourceFileLocation, which ExecuteUpdate sets just before the call. Each early return
// leaves Ini untouched, and the run goes on with the description it already has.
void TMarlowDataUpdater::FetchDescription(const QString& location) {
    THublinkLibrary& hl = Hublink ? *Hublink : THublinkLibrary::Instance();
    const QString kept = Ini->ReadString(Url, QStringLiteral("SourceFileDateTime_") + location).trimmed();
    // With a StateIdentifier of "XX" the default name is "XX_MarlowFiles.ini". A name set for the
    // location in the URL section takes precedence over either default.
    const QString defName = StateIdentifier.isEmpty() ? QStringLiteral("MarlowFiles.ini")
                                                      : StateIdentifier + QStringLiteral("_MarlowFiles.ini");
    const QString name = Ini->ReadString(Url, QStringLiteral("SourceIniFileName_") + location, defName).trimmed();
    if (!PlainName(name)) {
        Write(QStringLiteral("Description file name refused: ") + name, mtError);
        return;
    }
    // An empty time gives nothing to compare, so it is treated like an unchanged one and no fetch
    // is tried.
    const QString remoteText = hl.GetFileDateTimeString(SourceFileLocation + name).trimmed();
    if (remoteText.isEmpty() || remoteText == kept)
        return;
    // The prefix keeps the fetched copy apart from the local MarlowFiles.ini in the same folder,
    // which Ini works on and which the merge has to read as well.
    const QString local = FUpdatePath + QStringLiteral("Source_") + name;
    const QString fetched = hl.GetFile(SourceFileLocation + name, local);
    if (fetched.isEmpty() || !Allowed(fetched))
        return;
    try {
        MergeDescription(fetched);
    } catch (const std::exception&) {
        // A description that cannot be merged leaves the local one as it was.
    }
    // The copy is only needed for the merge and goes whether or not that succeeded.
    QFile::remove(fetched);
}

// Takes over each type whose version differs or which is not known locally, then replaces the two
// general sections. Versions are compared for equality only, so an older version number is taken
// over as well.
void TMarlowDataUpdater::MergeDescription(const QString& fetchedPath) {
    TProfileIniFile fetched(fetchedPath);
    const int count = fetched.ReadInteger(Types, QStringLiteral("FileTypeCount"), 0);
    for (int i = 1; i <= count; ++i) {
        const QString type = fetched.ReadString(Types, QStringLiteral("FileType%1").arg(i)).trimmed();
        if (type.isEmpty())
            continue;
        const QString version = fetched.ReadString(type, QStringLiteral("Version")).trimmed();
        if (version == Ini->ReadString(type, QStringLiteral("Version")).trimmed() && Ini->SectionExists(type))
            continue;
        // These two values record what was installed on this machine. The copy below may overwrite
        // them with values from the fetched file, so they are saved here and put back afterwards;
        // otherwise the time check in ExecuteUpdate would compare against a file never loaded
        // here.
        const QString keptDate = Ini->ReadString(type, QStringLiteral("SourceFileDateTime"));
        const QString keptUpdate = Ini->ReadString(type, QStringLiteral("LastUpdate"));
        // The section is not erased first: a key that only the local description has survives the
        // merge.
        for (const auto& [key, value] : fetched.ReadSectionValues(type))
            Ini->WriteString(type, key, value);
        const QString list = type + QStringLiteral("_Fields");
        // Unlike the type's own section, the field list is emptied first, so that a field dropped
        // from the new description does not linger.
        Ini->EraseSection(list);
        for (const auto& [key, value] : fetched.ReadSectionValues(list)) {
            Ini->WriteString(list, key, value);
            // Entries such as Field1 hold the name of a section describing one field, which is
            // copied too. FieldCount begins with the same letters but holds a number, so it has to
            // be left out.
            if (key.startsWith(QLatin1String("Field"), Qt::CaseInsensitive) &&
                key.compare(QLatin1String("FieldCount"), Qt::CaseInsensitive) != 0 && !value.trimmed().isEmpty()) {
                Ini->EraseSection(value.trimmed());
                for (const auto& [k, v] : fetched.ReadSectionValues(value.trimmed()))
                    Ini->WriteString(value.trimmed(), k, v);
            }
        }
        Ini->WriteString(type, QStringLiteral("SourceFileDateTime"), keptDate);
        Ini->WriteString(type, QStringLiteral("LastUpdate"), keptUpdate);
        Ini->WriteString(type, QStringLiteral("Version"), version);
    }
    // Both sections are replaced as a whole, so types no longer listed drop out of FileTypes
    // though their own sections remain. An address missing from the fetched file disappears as
    // well, which is why ExecuteUpdate reads it again with a fallback.
    for (const QString& section : {Url, Types}) {
        Ini->EraseSection(section);
        for (const auto& [key, value] : fetched.ReadSectionValues(section))
            Ini->WriteString(section, key, value);
    }
}

// Entries are numbered from 1 up to FileTypeCount, and blank ones are skipped: a count of 3 with
// an empty FileType2 gives two types. Entries beyond the count are not seen.
QStringList TMarlowDataUpdater::FileTypes() const {
    QStringList types;
    const int count = Ini->ReadInteger(Types, QStringLiteral("FileTypeCount"), 0);
    for (int i = 1; i <= count; ++i) {
        const QString t = Ini->ReadString(Types, QStringLiteral("FileType%1").arg(i)).trimmed();
        if (!t.isEmpty())
            types.append(t);
    }
    return types;
}

// Follows two steps in the ini: the type's "_Fields" section names one section per field, and that
// section holds the details. The order of the list matters, since LoadTable takes the first key
// field it meets as the key.
QList<TMarlowFieldInfo> TMarlowDataUpdater::Fields(const QString& type) const {
    QList<TMarlowFieldInfo> fields;
    const QString list = type + QStringLiteral("_Fields");
    const int count = Ini->ReadInteger(list, QStringLiteral("FieldCount"), 0);
    const QString prefix = type + QLatin1Char('_');
    for (int i = 1; i <= count; ++i) {
        const QString section = Ini->ReadString(list, QStringLiteral("Field%1").arg(i)).trimmed();
        // The field's name is what follows the type's prefix, so "Banks_City" gives "City" for the
        // type "Banks". A section without the prefix, compared with case, is passed over.
        if (section.isEmpty() || !section.startsWith(prefix))
            continue;
        TMarlowFieldInfo f;
        f.FTableType = type;
        f.FFieldName = QString(section).remove(prefix, Qt::CaseInsensitive);
        f.FDataType = Ini->ReadString(section, QStringLiteral("DataType")).trimmed();
        if (f.FDataType.isEmpty())
            f.FDataType = QStringLiteral("STRING");
        f.FDefaultValue = Ini->ReadString(section, QStringLiteral("DefaultValue")).trimmed();
        // Positions count from 1. A field without a length is not read from the line at all;
        // LoadTable gives it its default value instead.
        f.FStartsAt = Ini->ReadInteger(section, QStringLiteral("StartsAt"), 0);
        f.FLength = Ini->ReadInteger(section, QStringLiteral("Length"), 0);
        f.FIsKeyValue = Ini->ReadInteger(section, QStringLiteral("IsKeyValue"), 0) != 0;
        if (!f.FFieldName.isEmpty())
            fields.append(f);
    }
    return fields;
}

// Works in two rounds: every type is checked and its file gathered first, and only then are tables
// changed. A type that fails in the first round is logged and the others go on.
void TMarlowDataUpdater::ExecuteUpdate(const TTableUpdateEvent& thisEvent) {
    THublinkLibrary& hl = Hublink ? *Hublink : THublinkLibrary::Instance();
    const QString location = Location();
    SourceFileLocation = Ini->ReadString(Url, location, location == u"PROD" ? ProdAddress : TestAddress).trimmed();
    // Every run leaves a line, so the log shows whether the update ran and what it found.
    if (SourceFileLocation.isEmpty()) {
        Write(QStringLiteral("Table data updates: no %1 address of the file service is set; nothing to fetch.").arg(location),
              mtCustom);
        return;
    }
    Write(QStringLiteral("Table data updates: checking %1 (%2).").arg(SourceFileLocation, location), mtCustom);
    FetchDescription(location);
    // The merge may have replaced the URL section, so the address is read again. When the new
    // section has none, the address used so far stays.
    SourceFileLocation = Ini->ReadString(Url, location, SourceFileLocation).trimmed();

    QList<TPrepared> prepared;
    const QStringList types = FileTypes();
    if (types.isEmpty())
        Write(QStringLiteral("Table data updates: no table is described in %1; nothing to fetch.")
                  .arg(QDir::toNativeSeparators(Ini->FileName())),
              mtCustom);
    for (const QString& type : types) {
        try {
            // A type may name its own source path; otherwise the service address serves for it.
            const QString sourcePath = Ini->ReadString(type, QStringLiteral("SourceFilePath"), SourceFileLocation).trimmed();
            const QString sourceName = Ini->ReadString(type, QStringLiteral("SourceFileName")).trimmed();
            const QString remoteText = hl.GetFileDateTimeString(sourcePath + sourceName).trimmed();
            const QString targetFolder =
                AddBackslash(Ini->ReadString(type, QStringLiteral("TargetFilePath"), FUpdatePath).trimmed());
            const QString targetName = Ini->ReadString(type, QStringLiteral("TargetFileName")).trimmed();
            const QString local = targetFolder + targetName;
            // Checked before the fetch, because the target name and folder come from the
            // description and GetFile is handed this path. A refused target skips this type only.
            if (!PlainName(targetName) || !Allowed(local)) {
                Write(QStringLiteral("Target file of the %1 table refused: %2").arg(type, local), mtError);
                continue;
            }
            // Any difference counts, whether the remote time is older or newer, because the two
            // are compared as text. OverrideFileDateTimeComparison takes the file up even when
            // they are equal.
            if (remoteText != Ini->ReadString(type, QStringLiteral("SourceFileDateTime")).trimmed() ||
                OverrideFileDateTimeComparison) {
                QString path;
                if (type != u"Lienholders") {
                    path = hl.GetFile(sourcePath + sourceName, local);
                    // GetFile returns a path of its own, so that one is checked too before Install
                    // reads and renames it.
                    if (!path.isEmpty() && !Allowed(path))
                        path.clear();
                } else if (QFileInfo::exists(local)) {
                    path = local;
                }
                if (path.isEmpty()) {
                    // A lienholder file is never fetched: without one at its place there is nothing to say.
                    if (type != u"Lienholders")
                        Write(QStringLiteral("Nothing was fetched for the ") + type + QStringLiteral(" table."), mtCustom);
                    continue;
                }
                TPrepared p{type, path, {}};
                p.Info.FFileDateTimeString = remoteText;
                p.Info.FBypassFieldName =
                    Ini->ReadString(type, QStringLiteral("BypassFieldName"), QStringLiteral("Favorite")).trimmed();
                // The extension the file gets once it is loaded. It must differ from the file's
                // own, because Install deletes whatever bears the new name before renaming and
                // would delete the file itself. With "txt" configured, "banks.txt" gets ".old"
                // instead; a file already ending in ".old" gets the current time as its extension.
                QString ext = QLatin1Char('.') +
                              Ini->ReadString(type, QStringLiteral("OldFileNameExtension"), QStringLiteral("old")).trimmed();
                const QString own = QLatin1Char('.') + QFileInfo(path).suffix();
                if (ext.compare(own, Qt::CaseInsensitive) == 0)
                    ext = own.compare(QLatin1String(".old"), Qt::CaseInsensitive) == 0
                              ? QLatin1Char('.') + TClock::Instance().Now().toString(QStringLiteral("yyyyMMddhhmmsszzz"))
                              : QStringLiteral(".old");
                p.Info.FOldFileExtension = ext;
                prepared.append(p);
            } else {
                Write(QStringLiteral("No update necessary for the ") + type + QStringLiteral(" table."), mtCustom);
            }
        } catch (const std::exception&) {
            Write(QStringLiteral("Error initializing new ") + type + QStringLiteral(" table."), mtError);
        }
    }
    // Runs after all checks, in the order of FileTypes.
    for (const TPrepared& p : prepared)
        Install(p, thisEvent);
}

// Loads one gathered file into its main table and any additional ones, then renames it and records
// its time. The tests for "Suspense" and "Lien" look at the whole path, folders included, and are
// case sensitive.
void TMarlowDataUpdater::Install(const TPrepared& p, const TTableUpdateEvent& thisEvent) {
    if (p.Path.contains(QLatin1String("Suspense")) && Catalogue)
        TGenTable(*Catalogue).DoWorkWithSuspenseRptTable();
    const QList<TMarlowFieldInfo> fields = Fields(p.Type);
    if (fields.isEmpty()) {
        Write(QStringLiteral("Error determining fields for ") + p.Path + QStringLiteral(" table."), mtError);
        return;
    }
    // Comes after the field check, so a type without usable fields leaves before the table is
    // converted, and before the load, which writes to the table.
    if (p.Path.contains(QLatin1String("Lien")) && Catalogue)
        TGenTable(*Catalogue).ConvertTbl(Catalogue->DataPath(), ttLien, Catalogue->TableVersion(), false, false, true);

    QStringList lines;
    if (QFileInfo::exists(p.Path)) {
        QFile f(p.Path);
        if (!f.open(QIODevice::ReadOnly))
            throw EUpkeepError(QStringLiteral("Unable to read ") + p.Path);
        // Accepts line ends with or without a carriage return. Latin-1 turns each byte into one
        // character, so StartsAt and Length count bytes of the file.
        for (QByteArray line : f.readAll().split('\n')) {
            if (line.endsWith('\r'))
                line.chop(1);
            lines.append(QString::fromLatin1(line));
        }
        // A closing line end leaves one empty piece after the split: "A\nB\n" gives "A", "B" and
        // "", which counts as two rows. Only that last piece is removed; blank lines further up
        // remain rows.
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
    }
    const qsizetype n = lines.size();
    // A file without lines skips the load and keeps this value, so its time is still recorded and
    // it is not taken up again until the remote time changes.
    bool installed = true;
    if (n > 0) {
        TLoadFlags flags;
        flags.IgnoreBypass = FlagOf(Ini->ReadString(p.Type, QStringLiteral("IgnoreBypassField"), QStringLiteral("0")));
        flags.DeleteExcluded = FlagOf(Ini->ReadString(p.Type, QStringLiteral("DeleteExcludedRows"), QStringLiteral("0")));
        // The empty table name makes LoadTable use the type's DataModuleTableName.
        installed = LoadTable(p.Type, QString(), flags, lines, fields, p.Info.FBypassFieldName, thisEvent);
        if (installed) {
            Write(QStringLiteral("Installed new %1 table containing %2 row%3.").arg(p.Type).arg(n).arg(Plural(n)), mtCustom);
            try {
                const int extra = Ini->ReadInteger(p.Type, QStringLiteral("AdditionalTableCount"), 0);
                for (int i = 1; i <= extra; ++i) {
                    QString table;
                    TLoadFlags more;
                    // Each entry is a list such as "DataModuleTableName=X,DeleteExcludedRows=1".
                    // The flags here are on only for the number 1, whereas FlagOf above also takes
                    // "Y" or "T".
                    for (const QString& pair : Ini->ReadString(p.Type, QStringLiteral("AdditionalTable%1").arg(i)).split(QLatin1Char(','))) {
                        const QString key = pair.section(QLatin1Char('='), 0, 0).trimmed();
                        const QString value = pair.section(QLatin1Char('='), 1).trimmed();
                        if (key.compare(QLatin1String("DataModuleTableName"), Qt::CaseInsensitive) == 0)
                            table = value;
                        else if (key.compare(QLatin1String("IgnoreBypassField"), Qt::CaseInsensitive) == 0)
                            more.IgnoreBypass = value.toInt() == 1;
                        else if (key.compare(QLatin1String("DeleteExcludedRows"), Qt::CaseInsensitive) == 0)
                            more.DeleteExcluded = value.toInt() == 1;
                    }
                    // The raise leaves the loop, so additional tables after a failed one are not
                    // tried. It does not change installed: the main table stands, and the file is
                    // still renamed and recorded.
                    if (!LoadTable(p.Type, table, more, lines, fields, p.Info.FBypassFieldName, thisEvent))
                        throw EUpkeepError(table);
                    Write(QStringLiteral("Also performed installation of the %1 file containing %2 row%3 into the %4 table.")
                              .arg(p.Type)
                              .arg(n)
                              .arg(Plural(n), table),
                          mtCustom);
                }
            } catch (const std::exception&) {
                Write(QStringLiteral("An error occurred while attempting to perform additional table updates for the ") +
                          p.Type + QStringLiteral(" table."),
                      mtError);
            }
            const QFileInfo info(p.Path);
            const QString old = info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + p.Info.FOldFileExtension;
            // QFile::rename does not overwrite an existing file, so the one kept from an earlier
            // run has to go first. "banks.txt" becomes "banks.old"; a Lienholders file moved away
            // like this is no longer found at its place on the next run.
            QFile::remove(old);
            if (!QFile::rename(p.Path, old))
                Write(QStringLiteral("An error occurred while attempting to perform file management tasks for the new ") +
                          p.Type + QStringLiteral(" table."),
                      mtError);
        } else {
            Write(QStringLiteral("An error occurred while attempting to install the new %1 table containing %2 row%3.")
                      .arg(p.Type)
                      .arg(n)
                      .arg(Plural(n)),
                  mtError);
        }
    }
    // Runs after the load so that rows just added are covered, and also when the load failed or
    // the file was empty.
    if (p.Path.contains(QLatin1String("Lien")))
        RestoreLienFavorites();
    // Only a file that went in is recorded; a failed one is tried again next time.
    if (installed) {
        // This is the text ExecuteUpdate compares with the remote time on its next run.
        Ini->WriteString(p.Type, QStringLiteral("SourceFileDateTime"), p.Info.FFileDateTimeString);
        Ini->WriteString(p.Type, QStringLiteral("LastUpdate"), TClock::Instance().Now().toString(Qt::ISODate));
    }
}

namespace {
// Writes one value by the description's data type; raises on a value that does not convert.
void WriteValue(TField& field, const QString& dataType, const QString& value) {
    const QString type = dataType.toUpper();
    bool ok = true;
    if (type == u"BOOLEAN") {
        field.SetAsBoolean(FlagOf(value));
    } else if (type == u"CURRENCY" || type == u"FLOAT") {
        const double d = value.toDouble(&ok);
        if (!ok)
            throw EUpkeepError(value);
        // Money is stored in whole cents. The rounding matters because 19.99 times 100 comes out
        // slightly below 1999 in floating point, and cutting it off would lose a cent.
        type == u"CURRENCY" ? field.SetAsMoney(qRound64(d * 100)) : field.SetAsFloat(d);
    } else if (type == u"DATETIME") {
        // A date with a time is tried first, then a date alone, which is stored as midnight.
        QDateTime dt = QDateTime::fromString(value, QStringLiteral("MM/dd/yyyy hh:mm:ss"));
        if (!dt.isValid())
            dt = QDateTime(QDate::fromString(value, QStringLiteral("MM/dd/yyyy")), QTime(0, 0));
        if (!dt.isValid())
            throw EUpkeepError(value);
        field.SetAsDateTime(dt);
    } else if (type == u"INTEGER") {
        const qint64 i = value.toLongLong(&ok);
        if (!ok)
            throw EUpkeepError(value);
        field.SetAsInteger(i);
    } else if (type == u"STRING") {
        field.SetAsString(value);
    } else {
        // A data type not known here empties the column instead of raising.
        field.Clear();
    }
}

// The rules of "Unassigned|" values and empty defaults on top of WriteValue.
void Put(TField& field, const TMarlowFieldInfo& f, const QString& value, bool appended) {
    // The prefix marks a value meant for new rows only; an existing row keeps what it has. On a
    // new row "Unassigned|N" writes "N", and "Unassigned|" alone leaves the column null. The
    // prefix is 11 characters long, hence mid(11).
    if (value.startsWith(QLatin1String("Unassigned|"), Qt::CaseInsensitive)) {
        if (!appended)
            return;
        const QString rest = value.mid(11);
        rest.isEmpty() ? field.Clear() : WriteValue(field, f.FDataType, rest);
        return;
    }
    // Checked before the conversion, since an empty text would fail as a number or a date.
    if (value.isEmpty())
        field.Clear();
    else
        WriteValue(field, f.FDataType, value);
}
} // namespace

// Writes the lines to one table and reports failure by returning false: no standard exception
// leaves it. Rows posted before a failure are not taken back here.
bool TMarlowDataUpdater::LoadTable(const QString& type, const QString& tableName, const TLoadFlags& flags,
                                   const QStringList& lines, const QList<TMarlowFieldInfo>& fields,
                                   const QString& bypassField, const TTableUpdateEvent& thisEvent) {
    try {
        // A callback that returns a table decides which one is loaded; tableName and the ini's
        // DataModuleTableName count only when none was given. OnTableUpdate is not asked when
        // thisEvent is set, even if that returns null.
        TTable* table = nullptr;
        if (thisEvent && !type.isEmpty())
            table = thisEvent(type);
        else if (OnTableUpdate && !type.isEmpty())
            table = OnTableUpdate(type);
        if (!table && DataModule)
            table = DataModule(tableName.isEmpty() ? Ini->ReadString(type, QStringLiteral("DataModuleTableName")).trimmed()
                                                   : tableName);
        if (!table)
            return false;
        const TMarlowFieldInfo* key = nullptr;
        for (const TMarlowFieldInfo& f : fields)
            if (f.FIsKeyValue) {
                key = &f;
                break;
            }
        const QString indicatorField =
            Ini->ReadString(type, QStringLiteral("RecordDeletionIndicatorField"), QStringLiteral("RecordDeletionIndicator"))
                .trimmed()
                .toUpper();
        const QString indicatorValue =
            Ini->ReadString(type, QStringLiteral("RecordDeletionIndicatorValue"), QStringLiteral("Y")).trimmed().toUpper();
        if (!table->Active())
            table->Open();
        const bool suspense = table->TableName().compare(TableNameOfFile(SuspenseRptFile), Qt::CaseInsensitive) == 0;
        // Without a key column no line is looked up and each one is appended. That is always so
        // for the suspense table, even when its description names a key.
        TField* keyColumn = key && !suspense ? table->FindField(key->FFieldName) : nullptr;
        TField* bypass = table->FindField(bypassField);
        auto slice = [](const QString& line, const TMarlowFieldInfo& f) {
            // StartsAt counts from 1 and mid from 0: StartsAt 5 with Length 3 cuts "ABC" out of
            // "0001ABCxyz". A StartsAt of 0 behaves like 1, and a position past the end of a short
            // line gives an empty text.
            return line.mid(std::max(0, f.FStartsAt - 1), f.FLength).trimmed();
        };
        QSet<QString> keptKeys;
        for (const QString& line : lines) {
            const QString keyValue = key ? slice(line, *key) : QString();
            bool found = false;
            if (keyColumn) {
                found = table->Locate(keyColumn->FieldName(), keyValue, loCaseInsensitive);
                if (!found)
                    for (table->First(); !table->Eof() && !found; table->Next())
                        found = keyColumn->AsString().trimmed().toUpper() == keyValue.toUpper();
            }
            bool bypassed = false;
            if (found) {
                table->Edit();
                // A true bypass column shields an existing row from being overwritten. A row just
                // appended is never shielded, and IgnoreBypass lifts the shield for the whole
                // load.
                bypassed = bypass && bypass->AsBoolean();
            } else {
                table->Append();
            }
            const bool appended = !found;
            if (flags.IgnoreBypass || !bypassed) {
                bool marked = false;
                for (const TMarlowFieldInfo& f : fields) {
                    TField* column = table->FindField(f.FFieldName);
                    try {
                        // A field without a place in the line gets its default, even over a value
                        // already there. With no default set, Put clears the column.
                        if (f.FStartsAt < 0 || f.FLength <= 0) {
                            if (column)
                                Put(*column, f, f.FDefaultValue, appended);
                            continue;
                        }
                        const QString value = slice(line, f);
                        // A blank value leaves the column alone, so an existing row keeps its old
                        // content.
                        if (!value.isEmpty()) {
                            if (column)
                                Put(*column, f, value, appended);
                            else if (flags.DeleteExcluded && !marked && f.FFieldName.toUpper() == indicatorField &&
                                     value.toUpper() == indicatorValue)
                                marked = true;
                        }
                    } catch (const EUpkeepError&) {
                        // A value that does not convert leaves the column as it was.
                    } catch (const EDatabaseError& e) {
                        // A bad value costs only this column. Any other database error is passed
                        // on to the outer handler and ends the load.
                        if (e.Kind() != EDatabaseError::TKind::BadValue)
                            throw;
                    }
                    // Fills a column that is still empty after the line was read, whether the line
                    // was blank there or its value did not convert. A default beginning with
                    // "Unassigned|" still has no effect on an existing row.
                    if (column && (column->IsNull() || column->AsString().isEmpty()) && !f.FDefaultValue.isEmpty()) {
                        try {
                            Put(*column, f, f.FDefaultValue, appended);
                        } catch (const std::exception&) {
                        }
                    }
                }
                // A marked line loses its row only if OnAdviseRecordDeletion is set and agrees;
                // otherwise its key is kept like any other. The callback sees the row before it is
                // posted.
                if (flags.DeleteExcluded &&
                    !(marked && OnAdviseRecordDeletion && OnAdviseRecordDeletion(*table)))
                    keptKeys.insert(keyValue.toUpper());
            } else if (flags.DeleteExcluded) {
                // A shielded row was not updated, but the file does name it, so the deletion below
                // must spare it.
                keptKeys.insert(keyValue.toUpper());
            }
            table->Post();
        }
        if (flags.DeleteExcluded) {
            // Without a key column there is nothing to compare with keptKeys. The raise turns the
            // result into false, though the lines above are already posted.
            if (!keyColumn)
                throw EUpkeepError(QStringLiteral("No key field for ") + type);
            // Bookmarks are gathered first and rows deleted afterwards, so that deleting does not
            // disturb the walk through the table. With the keys A and B kept, a table holding A, B
            // and C loses C.
            QList<TBookmark> drop;
            for (table->First(); !table->Eof(); table->Next())
                if (!keptKeys.contains(keyColumn->AsString().trimmed().toUpper()))
                    drop.append(table->GetBookmark());
            for (const TBookmark& mark : drop) {
                try {
                    table->GotoBookmark(mark);
                    table->Delete();
                } catch (const EDatabaseError&) {
                    // Left in place; the pass goes on with the next row.
                }
            }
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Carries the favourite marks of the table in the ARK folder over to the current lienholder table,
// matched by CustNo without regard to case, and sets two further columns on the way. All of it
// shares one try, so when the query fails the walk below does not run either.
void TMarlowDataUpdater::RestoreLienFavorites() {
    if (!Catalogue)
        return;
    try {
        const QString ark = AddBackslash(QDir::cleanPath(Catalogue->DataPath())) + QStringLiteral("ARK");
        QSet<QString> favourites;
        {
            // The block ends the query's life before the lienholder table is opened; only the set
            // of numbers is needed further on.
            TQuery q;
            q.SetDatabaseName(ark);
            q.SetSQL(QStringLiteral("SELECT CustNo FROM QzLienhd WHERE FAVORITE = 'Y'"));
            q.Open();
            for (q.First(); !q.Eof(); q.Next())
                favourites.insert(q.FieldByName("CustNo").AsString().toUpper());
        }
        TTable lien;
        lien.SetDatabaseName(Catalogue->DataPath());
        lien.SetTableName(MarlowTableName(ttLien));
        lien.Open();
        int counter = 0;
        for (lien.First(); !lien.Eof(); lien.Next()) {
            lien.Edit();
            // A listed row is set to "Y". Any other row gets "N" only if its mark is empty, so a
            // mark the load has written stays.
            if (favourites.contains(lien.FieldByName("CustNo").AsString().toUpper()))
                lien.FieldByName("Favorite").SetAsString(QStringLiteral("Y"));
            else if (lien.FieldByName("Favorite").AsString().isEmpty())
                lien.FieldByName("Favorite").SetAsString(QStringLiteral("N"));
            TField& elt = lien.FieldByName("ELTInd");
            // "E" becomes "Y"; everything else, an empty value included, becomes "N".
            elt.SetAsString(elt.AsString().toUpper() == u"E" ? QStringLiteral("Y") : QStringLiteral("N"));
            // Numbers the rows anew from 1 in the order of the walk, replacing whatever number a
            // row had before.
            lien.FieldByName("LienholderId").SetAsInteger(++counter);
            lien.Post();
        }
    } catch (const std::exception&) {
        // The favourites are a convenience; the new table stands without them.
    }
}
