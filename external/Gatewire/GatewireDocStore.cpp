/*
 * Keeps sets of document files in folders on disk and finds them again by bundle id or control
 * number. The public routines resolve the bundle through FindBundle, then work on a TBundle that
 * Load reads from the folder's bundle.ini and Store writes back. Bundles.ini in the root is shared
 * by all bundles: it holds the way from control number to bundle and the next document id. Files,
 * Types and Ids are parallel lists, so an entry added to one must be added to the other two.
 */
#include "external/Gatewire/GatewireDocStore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QUuid>

bool TGatewireDocStore::IsPlainName(const QString& name) {
    // The name is joined to a folder path, where "." would name the folder itself and ".." its
    // parent.
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') && !name.contains('\\') &&
           !name.contains(QChar(0));
}

bool TGatewireDocStore::IsId(const QString& id) {
    static const QRegularExpression pattern("^[A-Za-z0-9-]{1,64}$");
    return pattern.match(id).hasMatch();
}

QString TGatewireDocStore::BundleFolder(const QString& bundleId) const { return QDir(Root).filePath(bundleId); }

QString TGatewireDocStore::Now() const { return QDateTime::currentDateTime().toString("yyyy-MM-ddTHH:mm:ss"); }

QString TGatewireDocStore::FindBundle(const QString& controlNo, const QString& bundleId) const {
    // The bundle id goes first; one that is malformed or has no bundle.ini falls through to the
    // control number.
    if (IsId(bundleId) && QFile::exists(QDir(BundleFolder(bundleId)).filePath("bundle.ini")))
        return bundleId;
    if (!IsId(controlNo))
        return {};
    QSettings index(QDir(Root).filePath("Bundles.ini"), QSettings::IniFormat);
    // Store writes this key in upper case too, so "ab12" and "AB12" lead to the same bundle.
    const QString found = index.value("Controls/" + controlNo.toUpper()).toString();
    // An index entry can outlast its folder, so it counts only while the bundle.ini it leads to
    // exists.
    return IsId(found) && QFile::exists(QDir(BundleFolder(found)).filePath("bundle.ini")) ? found : QString();
}

// Returns false without touching bundle when there is no record to read.
bool TGatewireDocStore::Load(const QString& bundleId, TBundle& bundle) const {
    const QString path = QDir(BundleFolder(bundleId)).filePath("bundle.ini");
    if (!QFile::exists(path))
        return false;
    QSettings ini(path, QSettings::IniFormat);
    bundle.BundleId = bundleId;
    bundle.ControlNo = ini.value("Bundle/ControlNo").toString();
    bundle.LastUpdate = ini.value("Bundle/LastUpdate").toString();
    bundle.TransactionStatus = ini.value("Bundle/TransactionStatus").toString();
    bundle.Files = ini.value("Bundle/Files").toStringList();
    bundle.Types = ini.value("Bundle/Types").toStringList();
    bundle.Ids = ini.value("Bundle/Ids").toStringList();
    return true;
}

bool TGatewireDocStore::Store(const TBundle& bundle) const {
    QDir().mkpath(BundleFolder(bundle.BundleId));
    QSettings ini(QDir(BundleFolder(bundle.BundleId)).filePath("bundle.ini"), QSettings::IniFormat);
    ini.setValue("Bundle/ControlNo", bundle.ControlNo);
    ini.setValue("Bundle/LastUpdate", bundle.LastUpdate);
    ini.setValue("Bundle/TransactionStatus", bundle.TransactionStatus);
    ini.setValue("Bundle/Files", bundle.Files);
    ini.setValue("Bundle/Types", bundle.Types);
    ini.setValue("Bundle/Ids", bundle.Ids);
    // Writes at once, so that status() below can tell of a failed write; left to the destructor,
    // the error would come too late to be returned.
    ini.sync();
    QSettings index(QDir(Root).filePath("Bundles.ini"), QSettings::IniFormat);
    // Replaces an earlier entry: a control number leads to the bundle last stored for it.
    index.setValue("Controls/" + bundle.ControlNo.toUpper(), bundle.BundleId);
    index.sync();
    return ini.status() == QSettings::NoError && index.status() == QSettings::NoError;
}

QString TGatewireDocStore::Save(const QString& controlNo, QString& bundleId, const QString& folder,
                                const QStringList& files, const QStringList& types, bool append, TBundle& saved) {
    if (!IsId(controlNo))
        return "A control number is required";
    if (files.isEmpty())
        return "No documents to save";
    // The whole list is checked before anything is changed, so a bad or missing name leaves an
    // existing bundle as it was.
    for (const QString& name : files) {
        if (!IsPlainName(name))
            return "Invalid document file name: " + name;
        if (!QFile::exists(QDir(folder).filePath(name)))
            return "Document file not found: " + name;
    }
    TBundle bundle;
    const QString existing = FindBundle(controlNo, bundleId);
    // Appending starts from the recorded lists. Replacing removes the folder and starts from an
    // empty record, so the old pages and the transaction status go with it.
    if (!existing.isEmpty() && append)
        Load(existing, bundle);
    else if (!existing.isEmpty())
        QDir(BundleFolder(existing)).removeRecursively();
    // An existing bundle keeps its id, even when it was found by control number and the caller
    // named another. Otherwise a well-formed id from the caller is taken, and failing that a new
    // one is made.
    bundle.BundleId = !existing.isEmpty() ? existing
                      : IsId(bundleId)    ? bundleId
                                          : QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    bundle.ControlNo = controlNo;
    QDir().mkpath(BundleFolder(bundle.BundleId));
    QSettings counter(QDir(Root).filePath("Bundles.ini"), QSettings::IniFormat);
    // The numbering runs across all bundles: three files saved into a fresh store get 1000, 1001
    // and 1002, and 1003 is kept for the next save.
    int next = counter.value("Next/DocumentId", 1000).toInt();
    for (int i = 0; i < files.size(); ++i) {
        const QString target = QDir(BundleFolder(bundle.BundleId)).filePath(files[i]);
        // QFile::copy refuses to overwrite, so a page saved before under this name has to go
        // first.
        QFile::remove(target);
        if (!QFile::copy(QDir(folder).filePath(files[i]), target))
            return "Unable to store document " + files[i];
        const int at = bundle.Files.indexOf(files[i]);
        // Types are matched by position; files beyond the end of the list get an empty type.
        const QString type = i < types.size() ? types[i].trimmed() : QString();
        const QString id = QString::number(next++);
        // A page already in the bundle keeps its place in the lists but gets the new type and a
        // new id.
        if (at >= 0) {
            bundle.Types[at] = type;
            bundle.Ids[at] = id;
        } else {
            bundle.Files << files[i];
            bundle.Types << type;
            bundle.Ids << id;
        }
    }
    // Reached only when every copy succeeded; a failed one returns earlier and leaves the stored
    // number unchanged.
    counter.setValue("Next/DocumentId", next);
    counter.sync();
    bundle.LastUpdate = Now();
    if (!Store(bundle))
        return "Unable to record bundle " + bundle.BundleId;
    // The caller's id and record are set only here, so a failed save leaves both as they were.
    bundleId = bundle.BundleId;
    saved = bundle;
    return {};
}

QString TGatewireDocStore::Get(const QString& controlNo, const QString& bundleId, const QString& folder,
                               TBundle& bundle) {
    const QString found = FindBundle(controlNo, bundleId);
    if (found.isEmpty() || !Load(found, bundle))
        return "No documents found for control number " + controlNo;
    if (!QDir().mkpath(folder))
        return "Unable to create folder " + folder;
    for (const QString& name : bundle.Files) {
        const QString target = QDir(folder).filePath(name);
        QFile::remove(target);
        if (!IsPlainName(name) || !QFile::copy(QDir(BundleFolder(found)).filePath(name), target))
            return "Unable to deliver document " + name;
    }
    return {};
}

QString TGatewireDocStore::Delete(const QString& controlNo, const QString& bundleId) {
    const QString found = FindBundle(controlNo, bundleId);
    if (found.isEmpty())
        return "Bundle not found: " + (bundleId.isEmpty() ? controlNo : bundleId);
    TBundle bundle;
    // The control number stands in the folder's bundle.ini, so it must be read before the folder
    // is removed.
    Load(found, bundle);
    QDir(BundleFolder(found)).removeRecursively();
    QSettings index(QDir(Root).filePath("Bundles.ini"), QSettings::IniFormat);
    // The control number may by now lead to a newer bundle; its entry is dropped only if it still
    // names the deleted one.
    if (index.value("Controls/" + bundle.ControlNo.toUpper()).toString() == found)
        index.remove("Controls/" + bundle.ControlNo.toUpper());
    return {};
}

QString TGatewireDocStore::Status(const QString& controlNo, const QString& bundleId, TBundle& bundle) const {
    const QString found = FindBundle(controlNo, bundleId);
    // Cleared first, so an unknown bundle does not show what the caller's record held before.
    bundle = TBundle{};
    if (!found.isEmpty())
        Load(found, bundle);
    return {};
}

QString TGatewireDocStore::UpdateTransactionStatus(const QString& controlNo, const QString& bundleId,
                                                   const QString& status) {
    TBundle bundle;
    const QString found = FindBundle(controlNo, bundleId);
    if (found.isEmpty() || !Load(found, bundle))
        return "Bundle not found: " + (bundleId.isEmpty() ? controlNo : bundleId);
    // The record was loaded whole, so storing it again keeps the file lists and changes only the
    // status and the time.
    bundle.TransactionStatus = status;
    bundle.LastUpdate = Now();
    return Store(bundle) ? QString() : "Unable to record bundle " + found;
}
