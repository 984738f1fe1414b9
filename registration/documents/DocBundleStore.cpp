/*
 * Moves a deal's pages between the page list, the control number's folder and the imaging service.
 * A load first settles the bundle id, then checks whether the local files are still current or the
 * service must deliver them again, and finally decodes and inserts them one by one. A save deletes
 * the old bundle, writes the page files with their ini sections, sends names and types, and
 * records the new id in ImageData.Ini and the deal row. The time stamped in ImageData.Ini and the
 * number of local files are what a later load compares with the service's status, so both must
 * follow the real state of the folder.
 */
#include "registration/documents/DocBundleStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>

#include "database/engine/DataSet.h"
#include "database/engine/Transaction.h"
#include "hostlink/webservices/CacheValues.h"
#include "hostlink/webservices/DOCIMAGINGParams.h"
#include "platform/PrivateFiles.h"
#include "registration/documents/DocPageCodec.h"
#include "registration/documents/DocPages.h"
#include "shell/ProfileIniFile.h"

namespace {
const QString DocumentIdKey = QStringLiteral("DocumentId");
const QString DocumentTypeKey = QStringLiteral("DocumentType");
const QString ImageInfoTextKey = QStringLiteral("ImageInfoText");
const QString BundleIdKey = QStringLiteral("BundleId");
const QString BundleDTKey = QStringLiteral("BundleDT");

// Splitting an empty text would give one empty entry, which would count as a page, so it gives an
// empty list instead. A trailing comma still adds an empty entry: "A,B," gives three.
QStringList SplitCommas(const QString& text) { return text.isEmpty() ? QStringList() : text.split(u','); }
} // namespace

// Names are joined to folder paths by plain concatenation, so a separator, "." or ".." would lead
// to another folder. An empty control number would make ControlFolder the image data folder
// itself, which DeleteDealDocuments would then remove with everything in it.
bool TDocBundleStore::IsPlainName(const QString& name) {
    return !name.trimmed().isEmpty() && name != u"." && name != u".." && !name.contains(u'/') &&
           !name.contains(u'\\') && !name.contains(QChar(0));
}

QString TDocBundleStore::UnsafeControlMessage(const QString& control) {
    return QStringLiteral("The control number \"%1\" cannot name a document folder.").arg(control);
}

// Without a hook the step runs on the calling thread and counts as done. Callers pass lambdas that
// capture locals by reference, so a hook must not return before the step has finished.
bool TDocBundleStore::OnUi(const std::function<void()>& step) {
    if (Ctx.OnUi)
        return Ctx.OnUi(step);
    step();
    return true;
}

void TDocBundleStore::Log(const QString& line) const {
    if (Ctx.Log)
        Ctx.Log(line);
}

QStringList TDocBundleStore::LocalFiles(const QString& control) const {
    const QString ext = TDocPageCodec::FileExt(Ctx.Format);
    if (ext.isEmpty() || !IsPlainName(control))
        return {};
    // Directory order, as the file system lists it; the "Img" plain copies are no page files.
    QStringList files;
    // An "Img" file is left out only when the file named by the rest of its name exists:
    // "ImgA.JPEG" beside "A.JPEG" is a copy, but alone it counts as a page. The count matters
    // because LocalCopyCurrent compares it with the service's.
    for (const QString& name : QDir(ControlFolder(control)).entryList({QLatin1Char('*') + ext}, QDir::Files, QDir::Unsorted))
        if (!(name.startsWith(QLatin1String("Img")) && QFile::exists(ControlFolder(control) + name.mid(3))))
            files << name;
    return files;
}

// Reads fixed positions of "yyyy-mm-ddThh:mm:ss" and ignores what follows the seconds, such as a
// fraction or zone. A part that is no number reads as 0, so a bad date gives an invalid result,
// while missing minutes or seconds count as zero.
QDateTime TDocBundleStore::ServiceTime(const QString& text) {
    const qsizetype t = text.indexOf(u'T');
    if (t < 0)
        return {};
    const QString time = text.mid(t + 1);
    const QDate date(text.mid(0, 4).toInt(), text.mid(5, 2).toInt(), text.mid(8, 2).toInt());
    const QTime clock(time.mid(0, 2).toInt(), time.mid(3, 2).toInt(), time.mid(6, 2).toInt());
    return QDateTime(date, clock);
}

bool TDocBundleStore::LocalCopyCurrent(const QString& serviceTime, const QString& serviceCount,
                                       const QDateTime& savedAt, int localFiles) {
    // Both times have whole seconds, so equal times cannot tell which came first; the local copy
    // then counts as outdated.
    const QDateTime service = ServiceTime(serviceTime);
    // No time from the service reads as the earliest time.
    if (service.isValid() && savedAt.isValid() && service >= savedAt)
        return false;
    if (!savedAt.isValid())
        return false;
    // A count that cannot be read is taken as 0 and so matches only a folder without page files.
    bool ok = false;
    const int count = serviceCount.trimmed().toInt(&ok);
    return (ok ? count : 0) == localFiles;
}

bool TDocBundleStore::IsLocalCopyCurrent(const QString& control, const QDateTime& savedAt) {
    TDOCIMAGINGParams request(CacheValues());
    request.ControlNo = control;
    request.GetBundleStatus();
    return LocalCopyCurrent(request.LastUpdateDateTime, request.NumberOfSavedDocuments, savedAt,
                            int(LocalFiles(control).size()));
}

// An empty result can mean an empty column, a closed table or a deal that is not in it; callers
// can't tell these apart.
QString TDocBundleStore::DealColumn(const QString& control, const QString& column) {
    if (!Ctx.RegTbl || !Ctx.RegTbl->Active() || !Ctx.RegTbl->Locate(QStringLiteral("Control"), control))
        return {};
    return Ctx.RegTbl->FieldByName(column).AsString();
}

bool TDocBundleStore::SetDealColumns(const QString& control, const QList<QPair<QString, QString>>& values) {
    TDataSet* table = Ctx.RegTbl;
    if (!table || !table->Active() || !table->Locate(QStringLiteral("Control"), control))
        return false;
    try {
        // A table without a database is posted without a transaction. With one, all the columns
        // are committed together after Post.
        std::unique_ptr<TTransaction> transaction =
            table->Database() ? std::make_unique<TTransaction>(*table->Database()) : nullptr;
        table->Edit();
        for (const auto& [column, value] : values)
            table->FieldByName(column).SetAsString(value);
        table->Post();
        if (transaction)
            transaction->Commit();
        return true;
    } catch (const std::exception& e) {
        // The transaction object is already destroyed, uncommitted, when this handler runs. The
        // row may still be in edit state if a field write or Post threw, and Cancel takes it back
        // to browsing. The error text goes to the log alone; the caller sees just false.
        if (table->State() != TDataSetState::Browse)
            table->Cancel();
        Log(QStringLiteral("Deal %1 could not be updated: %2").arg(control, QString::fromUtf8(e.what())));
        return false;
    }
}

// The stamp must keep the format LoadBundle parses, or savedAt becomes invalid and every load goes
// to the service. An empty bundle id is written too; the section then exists, and the next load
// asks the service for the id.
void TDocBundleStore::WriteBundleIni(const QString& control, const QString& bundleId) {
    TProfileIniFile ini(Ctx.ImageDataIniFile);
    ini.WriteString(control, BundleIdKey, bundleId);
    ini.WriteString(control, BundleDTKey, DateTimeText(QDateTime::currentDateTime()));
}

// Gives a null image alike for a file that cannot be opened, text that is not base64 and bytes
// that do not decode.
QImage TDocBundleStore::ReadPage(const QString& path) const {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return TDocPageCodec::Decode(TDocPageCodec::FromBase64Text(file.readAll()), Ctx.Format, Ctx.Dpi);
}

// Works in three stages: one OnUi step finds the bundle id and the list of names, the loop reads
// each file and hands the page over in its own OnUi step, and a last step stamps ImageData.Ini. A
// control number that is no plain name is logged and gives true with no pages.
bool TDocBundleStore::LoadBundle(const QString& control, TDocPages& pages, QString& bundleId) {
    bundleId.clear();
    OnUi([&pages] { pages.Clear(); });
    if (!IsPlainName(control)) {
        Log(UnsafeControlMessage(control));
        return true;
    }
    QDateTime savedAt;
    bool fromService = false;
    QStringList names, ids, types;
    bool stop = false;
    const bool ran = OnUi([&] {
        TProfileIniFile imageIni(Ctx.ImageDataIniFile);
        // The ini section takes precedence over the deal row. Only this branch sets savedAt, so an
        // id taken from the deal row leads to a fetch from the service.
        if (imageIni.SectionExists(control)) {
            bundleId = imageIni.ReadString(control, BundleIdKey);
            savedAt = QDateTime::fromString(imageIni.ReadString(control, BundleDTKey), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        } else {
            bundleId = DealColumn(control, QStringLiteral("MarlowL2")).trimmed();
        }
        // Also reached when the ini section exists but holds no id; the deal row is not consulted
        // in that case. If the service has none either, the load ends with no pages.
        if (bundleId.isEmpty()) {
            TDOCIMAGINGParams status(CacheValues());
            status.ControlNo = control;
            status.GetBundleStatus();
            bundleId = status.BundleId.trimmed();
            if (bundleId.isEmpty()) {
                stop = true;
                return;
            }
            SetDealColumns(control, {{QStringLiteral("MarlowL2"), bundleId}});
        }
        // An empty value may also mean the row was not found. SetDealColumns then fails and the
        // status hook is not called, so the display changes only together with the row.
        if (DealColumn(control, QStringLiteral("VehRecallInd")).isEmpty() &&
            SetDealColumns(control, {{QStringLiteral("VehRecallInd"), QStringLiteral("1")}}) && Ctx.UpdateDocumentStatus)
            Ctx.UpdateDocumentStatus(1);
        if (Closing()) {
            stop = true;
            return;
        }
        // Ids and types stay empty here because the loop takes them from the control's own ini
        // file.
        if (savedAt.isValid() && IsLocalCopyCurrent(control, savedAt)) {
            names = LocalFiles(control);
            return;
        }
        fromService = true;
        // The folder must exist before Get, which receives it as DocumentPath; the returned file
        // names are read from there.
        TPrivateFiles::MakeFolder(Ctx.ImageDataPath);
        TPrivateFiles::MakeFolder(ControlFolder(control));
        TDOCIMAGINGParams request(CacheValues());
        request.ControlNo = control;
        request.DocumentPath = ControlFolder(control);
        request.BundleId = bundleId;
        request.Get();
        // The three lists belong together by position, and the id and type lists may be shorter
        // than the names.
        names = SplitCommas(request.FileNames);
        ids = SplitCommas(request.DocumentIds);
        types = SplitCommas(request.DocumentTypes);
    });
    // A deal without a bundle is a completed load and gives true; a cancelled hand-over or a
    // closing form gives false.
    if (!ran || stop || Closing())
        return ran && !Closing();

    const QString folder = ControlFolder(control);
    const QString ext = TDocPageCodec::FileExt(Ctx.Format);
    for (int i = 0; i < names.size(); ++i) {
        if (Closing())
            return false;
        const QString name = names[i].trimmed();
        // Skipping keeps the index moving with the name: if the second of three names is refused,
        // the third still takes ids[2] and types[2].
        if (!IsPlainName(name)) {
            Log(QStringLiteral("Document file name \"%1\" of deal %2 skipped: not a plain name").arg(name, control));
            continue;
        }
        const QImage image = ReadPage(folder + name);
        if (image.isNull()) {
            Log(QStringLiteral("Document file %1 of deal %2 could not be read").arg(name, control));
            continue;
        }
        const bool added = OnUi([&] {
            TProfileIniFile pageIni(ControlIniFile(control));
            TDocImageInfo info;
            info.FileExt = ext;
            if (fromService) {
                info.DocumentId = i < ids.size() ? ids[i].trimmed() : QString();
                info.SetDocType(i < types.size() ? types[i].trimmed() : QString());
                // Storing the service's id and type here lets a later load from the local files
                // find them. The ini keeps the full type text, while DocType is cut to 10
                // characters.
                pageIni.WriteString(name, DocumentIdKey, info.DocumentId);
                pageIni.WriteString(name, DocumentTypeKey, info.InfoText);
                pageIni.WriteString(name, ImageInfoTextKey, info.InfoText);
            } else {
                info.DocumentId = pageIni.ReadString(name, DocumentIdKey, QStringLiteral("0"));
                info.DocType = pageIni.ReadString(name, DocumentTypeKey, QStringLiteral("Unknown")).left(TDocImageInfo::MaxDocType);
                info.InfoText = pageIni.ReadString(name, ImageInfoTextKey, QStringLiteral("Unknown"));
            }
            pages.Insert(pages.Count(), image, info);
        });
        if (!added)
            return false;
    }
    // Stamped only after the loop, so a load broken off by closing keeps the earlier stamp.
    return OnUi([&] { WriteBundleIni(control, bundleId); }) && !Closing();
}

// The names must be those Save gave the files, so both use FileName. That name comes from the type
// code, so types have to differ: two pages of type A would both be A.JPEG.
void TDocBundleStore::SaveRequest(const TDocPages& pages, QString& fileNames, QString& documentTypes) {
    QStringList names, types;
    for (int i = 0; i < pages.Count(); ++i) {
        names << pages.Page(i).Info.FileName();
        types << pages.Page(i).Info.DocType;
    }
    fileNames = names.join(u',');
    documentTypes = types.join(u',') + u',';
}

// The checks on pages, types and control number come before the first change to disk or service,
// so a refusal there leaves everything as it was.
bool TDocBundleStore::Save(const QString& control, TDocPages& pages, QString& bundleId, QString& error) {
    error.clear();
    if (pages.Count() == 0) {
        error = QStringLiteral("No documents found to save.");
        return false;
    }
    if (!pages.AllTyped()) {
        error = QStringLiteral("Some documents are not assigned with Doc Type\r\nFor saving images it is mandatory to have Doc type");
        return false;
    }
    if (!IsPlainName(control)) {
        error = UnsafeControlMessage(control);
        return false;
    }
    std::unique_ptr<TDOCIMAGINGParams> request;
    try {
        request = std::make_unique<TDOCIMAGINGParams>(CacheValues());
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
        return false;
    }
    const QString folder = ControlFolder(control);
    if (!TPrivateFiles::MakeFolder(Ctx.ImageDataPath) || !TPrivateFiles::MakeFolder(folder)) {
        error = QStringLiteral("Unable to create the folder %1").arg(folder);
        return false;
    }
    request->ControlNo = control;
    request->DocumentPath = folder;
    const bool hadBundle = !bundleId.isEmpty();
    if (hadBundle) {
        request->BundleId = bundleId;
        request->Delete();
    }
    TProfileIniFile pageIni(ControlIniFile(control));
    for (int i = 0; i < pages.Count(); ++i) {
        const TDocPages::TPage& page = pages.Page(i);
        const QByteArray encoded = TDocPageCodec::Encode(page.Image, Ctx.Format, Ctx.Quality, Ctx.Dpi);
        const QString name = page.Info.FileName();
        if (encoded.isEmpty() || !TPrivateFiles::Write(folder + name, TDocPageCodec::ToBase64Lines(encoded))) {
            error = QStringLiteral("Image save failed \r\nUnable to write %1").arg(name);
            return false;
        }
        // The copy holds the encoded bytes directly instead of base64 text. Its name is "Img" plus
        // the page's file name, which is how LocalFiles recognises it. A failed copy does not fail
        // the save.
        if (Ctx.SaveToFile)
            TPrivateFiles::Write(folder + QStringLiteral("Img") + page.Info.DocType.left(40) + page.Info.FileExt, encoded);
        pageIni.WriteString(name, DocumentTypeKey, page.Info.InfoText);
        pageIni.WriteString(name, ImageInfoTextKey, page.Info.InfoText);
    }
    SaveRequest(pages, request->FileNames, request->DocumentTypes);
    request->Save();
    // A text in Messages is the sign that the save failed.
    if (!request->Messages.isEmpty()) {
        error = QStringLiteral("Image save failed \r\n") + request->Messages;
        if (hadBundle) {
            // The old bundle is gone at the service: no id may point at it any more.
            bundleId.clear();
            TProfileIniFile(Ctx.ImageDataIniFile).EraseSection(control);
            SetDealColumns(control, {{QStringLiteral("MarlowL2"), QString()}});
            error += QStringLiteral("\r\nThe documents are kept on this station. Please save them again.");
        }
        return false;
    }
    // Ids arrive only with the service's reply, so they are added to the ini sections in this
    // second pass, by position and up to the shorter list.
    const QStringList ids = SplitCommas(request->DocumentIds);
    for (int i = 0; i < pages.Count() && i < ids.size(); ++i) {
        pages.Info(i).DocumentId = ids[i].trimmed();
        pageIni.WriteString(pages.Page(i).Info.FileName(), DocumentIdKey, pages.Info(i).DocumentId);
    }
    bundleId = request->BundleId.trimmed();
    // The stamp follows the service's save because LocalCopyCurrent treats a service time at or
    // after it as newer; an earlier stamp could make the next load fetch these same pages again.
    WriteBundleIni(control, bundleId);
    if (!bundleId.isEmpty()) {
        SetDealColumns(control, {{QStringLiteral("MarlowL2"), bundleId}, {QStringLiteral("VehRecallInd"), QStringLiteral("1")}});
        if (Ctx.UpdateDocumentStatus)
            Ctx.UpdateDocumentStatus(1);
    }
    return true;
}

// The service's bundle is left alone. If the counts matched before, the folder now has one file
// fewer than the service reports, so a load before the next save fetches the bundle again.
void TDocBundleStore::DeletePageFile(const QString& control, const QString& fileName) {
    if (!IsPlainName(control) || !IsPlainName(fileName))
        return;
    QFile::remove(ControlFolder(control) + fileName);
    if (QFile::exists(ControlIniFile(control)))
        TProfileIniFile(ControlIniFile(control)).EraseSection(fileName);
}

bool TDocBundleStore::DeleteDealDocuments(const QString& control, const QString& bundleId, QString& error) {
    error.clear();
    if (!IsPlainName(control)) {
        error = UnsafeControlMessage(control);
        return false;
    }
    std::unique_ptr<TDOCIMAGINGParams> request;
    try {
        request = std::make_unique<TDOCIMAGINGParams>(CacheValues());
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
        return false;
    }
    request->ControlNo = control;
    request->DocumentPath = ControlFolder(control);
    // Without a bundle id only the status column is emptied; the folder and the ini section are
    // not touched.
    if (!bundleId.isEmpty()) {
        request->BundleId = bundleId;
        request->Delete();
        QDir(ControlFolder(control)).removeRecursively();
        // LoadBundle looks in this section before the deal row, so the id has to go from both
        // places or the next load would ask for the deleted bundle.
        TProfileIniFile(Ctx.ImageDataIniFile).EraseSection(control);
        SetDealColumns(control, {{QStringLiteral("MarlowL2"), QString()}, {QStringLiteral("VehRecallInd"), QString()}});
    } else {
        SetDealColumns(control, {{QStringLiteral("VehRecallInd"), QString()}});
    }
    if (Ctx.UpdateDocumentStatus)
        Ctx.UpdateDocumentStatus(0);
    return true;
}
